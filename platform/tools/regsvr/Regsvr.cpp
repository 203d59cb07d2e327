// regsvr [/s] FILE: registers the in-process server in FILE, as the desktop's registration
// utility does: loads the library, calls its DllRegisterServer and reports the outcome. /s
// reports nothing. Exit status: 0 registered, 1 bad arguments, 3 the library could not be
// loaded, 4 it has no DllRegisterServer, 5 DllRegisterServer failed.

#include "platform/com/Activation.h"
#include "platform/com/HResult.h"
#include "platform/module/Module.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kRegistered = 0;
constexpr int kUsage = 1;
constexpr int kNotLoaded = 3;
constexpr int kNoEntry = 4;
constexpr int kFailed = 5;

using RegisterServerProc = HRESULT (*)();

struct Arguments {
    bool silent = false;
    const char* file = nullptr;
};

// A switch is a slash or a dash and one letter; anything else, an absolute path too, is the file.
bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool isSwitch = argument.size() == 2 && (argument[0] == '/' || argument[0] == '-');
        if (isSwitch && (argument[1] == 's' || argument[1] == 'S')) {
            arguments.silent = true;
        } else if (isSwitch || arguments.file != nullptr) {
            return false;
        } else {
            arguments.file = argv[i];
        }
    }
    return arguments.file != nullptr;
}

std::string LoadFailure(DWORD error) {
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
        return "the file was not found";
    case ERROR_BAD_EXE_FORMAT:
        return "it is not a library that can be loaded";
    case ERROR_DLL_INIT_FAILED:
        return "its start-up failed";
    default:
        return "error " + std::to_string(error);
    }
}

int Register(const Arguments& arguments) {
    HMODULE module = LoadLibraryA(arguments.file);
    if (module == nullptr) {
        std::string reason = LoadFailure(GetLastError());
        if (!arguments.silent) {
            std::fprintf(stderr, "regsvr: %s could not be loaded: %s\n", arguments.file,
                         reason.c_str());
        }
        return kNotLoaded;
    }
    auto registerServer =
        reinterpret_cast<RegisterServerProc>(GetProcAddress(module, "DllRegisterServer"));
    if (registerServer == nullptr) {
        FreeLibrary(module);
        if (!arguments.silent) {
            std::fprintf(stderr, "regsvr: %s was loaded, but it has no DllRegisterServer\n",
                         arguments.file);
        }
        return kNoEntry;
    }
    HRESULT result = registerServer();
    FreeLibrary(module);
    if (FAILED(result)) {
        if (!arguments.silent) {
            std::fprintf(stderr, "regsvr: DllRegisterServer in %s failed: 0x%08X\n", arguments.file,
                         static_cast<unsigned>(result));
        }
        return kFailed;
    }
    if (!arguments.silent) {
        std::printf("DllRegisterServer in %s succeeded.\n", arguments.file);
    }
    return kRegistered;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: regsvr [/s] FILE\n");
        return kUsage;
    }
    CoInitialize(nullptr);
    int status = Register(arguments);
    CoUninitialize();
    return status;
}
