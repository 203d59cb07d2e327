// browser_snapshot: a picture of the browser's window on a page, as the screen shows it.
//
//   browser_snapshot [--check-links] URL PNG
//
// Opens a browser window in the platform root that SENTRANE_PLATFORM_ROOT names, navigates to
// URL and writes the whole window to PNG. With --check-links it first presses the toolbar
// button "P3P" and then the status panel's "Check Links", as a person would, so that the
// picture shows the links coloured.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "platform/automation/Automation.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr const char* kPanelCaption = "P3P Status";

int Fail(const std::string& problem) {
    std::fprintf(stderr, "browser_snapshot: %s\n", problem.c_str());
    return 1;
}

// The panel is shown on the window's thread once the button's command has run there.
HWND WaitForPanel() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        HWND panel = automation::FindWindowByCaption(kPanelCaption);
        if (panel != nullptr && IsWindowVisible(panel)) {
            return panel;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

std::string CheckLinks(BrowserWindow& window) {
    Reply<ButtonPress> pressed = window.PressToolbarButton("P3P");
    if (pressed.status != WaitStatus::Done || !pressed.value.executed ||
        FAILED(pressed.value.result)) {
        return "the toolbar button P3P did not open the status panel";
    }
    HWND panel = WaitForPanel();
    if (panel == nullptr) {
        return "the status panel did not open";
    }
    automation::Outcome checked = automation::PressButton(panel, "Check Links");
    if (!checked.ok) {
        return "cannot check the links: " + checked.reason;
    }
    if (window.WaitUntilRested() != WaitStatus::Done) {
        return "the window did not come to rest";
    }
    // The browser's window in front again, as after a person's click on it.
    SetForegroundWindow(window.Frame());
    return "";
}

} // namespace

int main(int argc, char** argv) {
    bool checkLinks = argc == 4 && std::string(argv[1]) == "--check-links";
    if (argc != 3 && !checkLinks) {
        std::fprintf(stderr, "usage: browser_snapshot [--check-links] URL PNG\n");
        return 2;
    }
    std::string url = argv[argc - 2];
    std::string png = argv[argc - 1];
    if (EnsureBrowserKeys() != ERROR_SUCCESS) {
        return Fail("cannot create the browser's registry keys");
    }
    std::string error;
    std::unique_ptr<BrowserWindow> window = BrowserWindow::Open({}, error);
    if (!window) {
        return Fail("cannot open a window: " + error);
    }
    Reply<NavigationResult> opened = window->Navigate(url);
    if (opened.status != WaitStatus::Done || opened.value.outcome != NavigationOutcome::Loaded) {
        return Fail("cannot open " + url);
    }
    if (checkLinks) {
        if (std::string problem = CheckLinks(*window); !problem.empty()) {
            return Fail(problem);
        }
    }
    automation::Outcome written = automation::Snapshot(window->Frame(), png);
    if (!written.ok) {
        return Fail(written.reason);
    }
    return window->Close() == WaitStatus::Done ? 0 : Fail("the window did not close");
}
