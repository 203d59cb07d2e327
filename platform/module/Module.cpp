/*
 * Finds modules by address and turns their handles into file paths, using what the dynamic loader
 * and /proc report. A handle is the address of an object's first mapped bytes: GetModuleHandleExA
 * gets it from dladdr, and GetModuleFileNameA turns it back into a path by walking the loader's
 * list for the object that starts there. The program is handled apart, because the loader lists it
 * without a name.
 */
#include "platform/module/Module.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace {

std::string ProgramPath() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty path, which GetModuleFileNameA reports as ERROR_MOD_NOT_FOUND.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

// Where an object's image starts: the mapping of its first bytes, which holds the ELF header.
const void* ImageStart(const dl_phdr_info* info) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && header.p_offset == 0) {
            // p_vaddr is relative to the load bias in dlpi_addr. A library with bias
            // 0x7f0000000000 and p_vaddr 0 starts at that bias; a program linked at the fixed
            // address 0x400000 has bias 0 and starts at 0x400000.
            return reinterpret_cast<const void*>(info->dlpi_addr + header.p_vaddr);
        }
    }
    return nullptr;
}

// Finds the loaded object whose image starts at the handle and gives its absolute path.
std::string ModulePath(HMODULE module) {
    struct Search {
        const void* start;
        bool found = false;
        bool isProgram = false;
        std::string name;
    } search{module, false, false, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (ImageStart(info) != s->start) {
                return 0;
            }
            s->found = true;
            s->isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
            s->name = s->isProgram ? "" : info->dlpi_name;
            return 1;
        },
        &search);
    if (!search.found) {
        return {};
    }
    if (search.isProgram) {
        return ProgramPath();
    }
    char resolved[PATH_MAX];
    // The loader may list a relative name, which realpath makes absolute; if that fails, the name
    // is returned as listed.
    return ::realpath(search.name.c_str(), resolved) != nullptr ? std::string(resolved)
                                                                : search.name;
}

} // namespace

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    Dl_info info{};
    if (::dladdr(moduleName, &info) == 0 || info.dli_fbase == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *module = static_cast<HMODULE>(info.dli_fbase);
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // The program is always the first object the dynamic loader lists.
    const void* start = nullptr;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            *static_cast<const void**>(data) = ImageStart(info);
            return 1;
        },
        &start);
    return static_cast<HMODULE>(const_cast<void*>(start));
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    std::string path = module == nullptr ? ProgramPath() : ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A 10-character path fits size 11 and returns 10; with size 10, 9 characters and the zero are
    // copied and 10 is returned. A result equal to size therefore means the path was cut.
    if (path.size() >= size) {
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}
