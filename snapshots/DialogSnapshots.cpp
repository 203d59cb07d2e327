// dialog_snapshots RULES POLICY DIR: pictures of the system's five dialogs as a person sees
// them, made by the server's own code with its own resources.
//
// The policy (a policy document of the demo site) is evaluated against the rules (a
// "pref.xml"); the warn and inform prompts, the status panel and the policy viewer are about
// that result, the no-policy prompt about nothing. Writes DIR/warn.png, DIR/no-policy.png,
// DIR/inform.png, DIR/status.png and DIR/viewer.png.

#include "platform/display/Snapshot.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"
#include "server/preferences/P3P_Pref.h"
#include "server/ui/P3P_DialogInform.h"
#include "server/ui/P3P_DialogStatus.h"
#include "server/ui/P3P_DialogUnknown.h"
#include "server/ui/P3P_DialogWarn.h"
#include "server/viewer/P3P_PolicyView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Where the demo site serves its policies; its documents name their base as "{base}".
constexpr const char* kDemoBase = "http://127.0.0.1:8080";

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string WithBase(std::string text) {
    for (size_t at; (at = text.find("{base}")) != std::string::npos;) {
        text.replace(at, 6, kDemoBase);
    }
    return text;
}

// Creates the dialog shown, as its opener would, writes its picture and destroys it.
bool Snapshot(CP3P_Dialog& dialog, const std::string& png) {
    dialog.Execute(false, true);
    bool written = dialog.HasWindow() && SnapshotWindowA(dialog.m_hWnd, png.c_str());
    if (!written) {
        std::fprintf(stderr, "dialog_snapshots: cannot write '%s'\n", png.c_str());
    }
    return written;
}

bool SnapshotAll(const std::unique_ptr<CP3P_Rule>& result, const std::string& out) {
    CP3P_DialogWarn warn;
    warn.SetRule(result->Clone());
    CP3P_DialogUnknown unknown;
    CP3P_DialogInform inform;
    inform.SetRule(result->Clone());
    CP3P_DialogStatus status;
    status.SetRule(result->Clone());
    CP3P_PolicyView viewer;
    viewer.SetRule(result->Clone());
    bool written = Snapshot(warn, out + "/warn.png");
    written = Snapshot(unknown, out + "/no-policy.png") && written;
    written = Snapshot(inform, out + "/inform.png") && written;
    written = Snapshot(status, out + "/status.png") && written;
    return Snapshot(viewer, out + "/viewer.png") && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dialog_snapshots RULES POLICY DIR\n");
        return 2;
    }
    // The data files of a module directory of its own: the rules and the policy's cached copy.
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("dialog_snapshots." + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "cache");
    std::filesystem::copy_file(argv[1], data / "pref.xml");
    SetModuleDirectory(data.string() + "/");
    std::string uri =
        std::string(kDemoBase) + "/policies/" + std::filesystem::path(argv[2]).filename().string();
    bool written = false;
    if (CP3P_PolicyStore::WriteCachedPolicy(uri, WithBase(ReadFile(argv[2])))) {
        CP3P_Policy* policy = CP3P_PolicyStore::GetStore().FindOrCreate(uri);
        std::unique_ptr<CP3P_Rule> result = GetPref().Evaluate(*policy);
        if (result == nullptr) {
            std::fprintf(stderr, "dialog_snapshots: no rule of '%s' matches '%s'\n", argv[1],
                         argv[2]);
        } else {
            written = SnapshotAll(result, argv[3]);
        }
    }
    DestroyPref();
    CP3P_PolicyStore::GetStore().KeepCacheUnchanged();
    std::filesystem::remove_all(data);
    return written ? 0 : 1;
}
