#include "server/discovery/P3P_Settings.h"

#include "platform/module/Module.h"
#include "platform/profile/Profile.h"
#include "platform/root/Root.h"

#include <mutex>
#include <optional>
#include <string_view>

namespace {

// The directory is a leaf of the shared state: every path of the store is built on it, so it has
// a lock of its own that callers may take while they hold the shared one.
std::mutex g_directoryLock;
std::optional<std::string> g_moduleDirectory;

std::string ComputeModuleDirectory() {
    // The module is the one this code is linked into: Sentrane.dll, or a program that links the
    // logic directly.
    HMODULE module = nullptr;
    char path[2048];
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&ComputeModuleDirectory), &module)) {
        DWORD length = GetModuleFileNameA(module, path, sizeof path);
        if (length > 0 && length < sizeof path) {
            std::string_view file(path, length);
            size_t separator = file.rfind('/');
            return separator == std::string_view::npos ? std::string()
                                                       : std::string(file.substr(0, separator + 1));
        }
    }
    // Where the desktop platform fell back to the root of the system drive, this platform falls
    // back to its own root directory.
    return PlatformRoot() + "/";
}

std::string SettingsFile() {
    return ModuleDirectory() + "P3P.ini";
}

} // namespace

std::string ModuleDirectory() {
    std::lock_guard guard(g_directoryLock);
    if (!g_moduleDirectory) {
        g_moduleDirectory = ComputeModuleDirectory();
    }
    return *g_moduleDirectory;
}

void SetModuleDirectory(std::string directory) {
    std::lock_guard guard(g_directoryLock);
    g_moduleDirectory = std::move(directory);
}

std::string ReadSetting(const char* section, const char* key, const char* defaultValue) {
    char value[2047];
    DWORD length = GetPrivateProfileStringA(section, key, defaultValue, value, sizeof value,
                                            SettingsFile().c_str());
    return std::string(value, length);
}

bool WriteSetting(const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, SettingsFile().c_str()) != FALSE;
}
