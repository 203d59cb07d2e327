/*
 * Points fontconfig at a configuration file through the environment, from the constructor of a
 * global object that runs during static initialization; an empty directory from the lookup ends
 * the setup quietly.
 */
#include "platform/display/Fonts.h"

#include "platform/module/Module.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

std::string LibraryDirectory() {
    HMODULE self = nullptr;
    // The address of a function in this library identifies its module, and the unchanged reference
    // count leaves no handle to free.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&LibraryDirectory), &self)) {
        return {};
    }
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(self, path, sizeof path);
    // A length that fills the buffer means the path was cut off, so it is not used.
    if (length == 0 || length >= sizeof path) {
        return {};
    }
    std::string file(path, length);
    std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// setenv is only safe while the process has one thread: hence at load time, not at first use.
struct FontConfigSetup {
    FontConfigSetup() {
        if (std::getenv("FONTCONFIG_FILE") != nullptr) {
            return;
        }
        std::string directory = LibraryDirectory();
        if (directory.empty()) {
            return;
        }
        std::string file = directory + "/" + kFontConfigName;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::setenv("FONTCONFIG_FILE", file.c_str(), 0);
        }
    }
} g_fontConfigSetup;

} // namespace
