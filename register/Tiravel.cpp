// Tiravel: makes the browser load the browser driver in every window and show its toolbar
// button "P3P" ("/open" anywhere in the command line), or stop doing so (anything else). It
// shows nothing and reports nothing; the server itself is expected beside the tool.

#include "platform/framework/WinApp.h"
#include "platform/registry/Registry.h"

#include <cstring>
#include <string>

namespace {

// Written exactly so, with lower case in "11d3".
constexpr LPCSTR kClassId = "{F2F9786A-C9DC-11d3-85D0-00004CCDD200}";
constexpr LPCSTR kHelperObjectsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\Browser Helper Objects";
constexpr LPCSTR kExtensionsKey = "Software\\Microsoft\\Internet Explorer\\Extensions";
// The browser's handler of toolbar buttons that run a COM object's command.
constexpr LPCSTR kButtonHandlerClass = "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}";
constexpr LPCSTR kServerFile = "Sentrane.dll";
constexpr LPCSTR kSwitch = "/open";
// Long enough for any path of this platform's file system.
constexpr DWORD kPathBuffer = 4096;

class CTiravelApp : public CWinApp {
public:
    // Does the registry work and answers FALSE, so that the program ends at once.
    BOOL InitInstance() override;
};

CTiravelApp theApp;

void SetString(HKEY key, LPCSTR name, const std::string& data) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
}

// The directory of the tool's own file, with its separator at the end; empty when the path
// cannot be had.
std::string ToolDirectory() {
    char path[kPathBuffer];
    DWORD length = GetModuleFileNameA(nullptr, path, kPathBuffer);
    if (length == 0 || length >= kPathBuffer) {
        return {};
    }
    std::string directory(path, length);
    directory.erase(directory.find_last_of('/') + 1);
    return directory;
}

// The parent keys belong to the browser: where one is missing, or cannot be opened with all
// rights, the work below it is skipped.
HKEY OpenParent(LPCSTR path) {
    HKEY key = nullptr;
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS
               ? key
               : nullptr;
}

HKEY CreateClassKey(HKEY parent) {
    char noClass[] = "";
    HKEY key = nullptr;
    RegCreateKeyExA(parent, kClassId, 0, noClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &key, nullptr);
    return key;
}

void RegisterButton(HKEY button) {
    SetString(button, "CLSID", kButtonHandlerClass);
    SetString(button, "ClsidExtension", kClassId);
    std::string directory = ToolDirectory();
    // Without its own path the tool cannot name the icons; the button keeps its text.
    if (!directory.empty()) {
        std::string server = directory + kServerFile;
        SetString(button, "HotIcon", server + ",4017");
        SetString(button, "Icon", server + ",4016");
    }
    SetString(button, "ButtonText", "P3P");
    SetString(button, "Default Visible", "Yes");
}

void Register() {
    if (HKEY helpers = OpenParent(kHelperObjectsKey)) {
        if (HKEY helper = CreateClassKey(helpers)) {
            RegCloseKey(helper);
        }
        RegCloseKey(helpers);
    }
    HKEY extensions = OpenParent(kExtensionsKey);
    if (extensions == nullptr) {
        return;
    }
    if (HKEY button = CreateClassKey(extensions)) {
        RegisterButton(button);
        RegCloseKey(button);
    }
    RegCloseKey(extensions);
}

void Unregister() {
    for (LPCSTR parentPath : {kHelperObjectsKey, kExtensionsKey}) {
        if (HKEY parent = OpenParent(parentPath)) {
            RegDeleteKeyA(parent, kClassId);
            RegCloseKey(parent);
        }
    }
}

BOOL CTiravelApp::InitInstance() {
    if (m_lpCmdLine != nullptr && std::strstr(m_lpCmdLine, kSwitch) != nullptr) {
        Register();
    } else {
        Unregister();
    }
    return FALSE;
}

} // namespace
