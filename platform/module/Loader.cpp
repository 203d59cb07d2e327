#include "platform/module/Module.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

struct Library {
    void* handle;        // the one dynamic-loader reference the loader keeps
    unsigned references; // LoadLibraryA calls not yet matched by FreeLibrary
    DllEntryPoint entry; // null when the library has none, or was loaded before
};

// Held across the whole of a load or unload, the entry point's calls included, so that no
// thread sees a library whose start-up has not finished. Recursive, as an entry point or a
// static object may load or free libraries itself.
std::recursive_mutex& LoaderLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::map<HMODULE, Library>& Libraries() {
    static std::map<HMODULE, Library> libraries;
    return libraries;
}

HMODULE BaseOf(void* handle) {
    link_map* map = nullptr;
    Dl_info info{};
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || ::dladdr(map->l_ld, &info) == 0) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.dli_fbase);
}

// The dynamic loader also finds symbols of the libraries a library uses; only the library's
// own count as its exports.
void* OwnSymbol(void* handle, HMODULE module, LPCSTR name) {
    void* symbol = ::dlsym(handle, name);
    Dl_info info{};
    if (symbol == nullptr || ::dladdr(symbol, &info) == 0 || info.dli_fbase != module) {
        return nullptr;
    }
    return symbol;
}

DWORD LoadError(LPCSTR fileName) {
    struct stat status {};
    bool isPath = std::strchr(fileName, '/') != nullptr;
    return isPath && ::stat(fileName, &status) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND;
}

// Registers a library just opened; runs its start-up when nothing had loaded it before.
HMODULE Register(void* handle, HMODULE module, bool loadedBefore) {
    Library library{handle, 1, nullptr};
    if (!loadedBefore) {
        library.entry = reinterpret_cast<DllEntryPoint>(OwnSymbol(handle, module, "DllMain"));
    }
    Libraries().emplace(module, library);
    if (library.entry != nullptr && !library.entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        library.entry(module, DLL_PROCESS_DETACH, nullptr);
        Libraries().erase(module);
        ::dlclose(handle);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return module;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(LoaderLock());
    void* before = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    void* handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (before != nullptr) {
        ::dlclose(before);
    }
    if (handle == nullptr) {
        SetLastError(LoadError(fileName));
        return nullptr;
    }
    HMODULE module = BaseOf(handle);
    auto known = Libraries().find(module);
    if (known != Libraries().end()) {
        ++known->second.references;
        ::dlclose(handle);
        return module;
    }
    return Register(handle, module, before != nullptr);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard lock(LoaderLock());
    auto known = Libraries().find(module);
    if (known == Libraries().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--known->second.references > 0) {
        return TRUE;
    }
    Library library = known->second;
    if (library.entry != nullptr) {
        library.entry(module, DLL_PROCESS_DETACH, nullptr);
    }
    Libraries().erase(module);
    // Unloading destroys the library's static objects.
    ::dlclose(library.handle);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    // Exports by ordinal do not exist here.
    if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard lock(LoaderLock());
    auto known = Libraries().find(module);
    if (known == Libraries().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = OwnSymbol(known->second.handle, module, procName);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}
