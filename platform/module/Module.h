#pragma once

// Modules of the process: an instance handle is the address at which a module's image starts,
// as on the desktop platform. Libraries are loaded and unloaded at run time with LoadLibraryA and
// FreeLibrary, which run the library's entry point DllMain, when it exports one.

#include "platform/types/WinTypes.h"

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
inline constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// A library's entry point, exported under the name "DllMain".
using DllEntryPoint = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);
// An export, cast by the caller to its real type. The desktop platform's type returns INT_PTR;
// void is the one function type that the compiler lets a caller cast to any other unwarned.
using FARPROC = void (*)();

// Only FROM_ADDRESS lookups are supported: moduleName is then an address inside the module. The
// module's reference count is never changed, as with UNCHANGED_REFCOUNT.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);

// Loads the library file at the path (a name without '/' is looked up as the dynamic loader
// looks it up) and adds a reference to it. At its first load the library's static objects are
// constructed and then its DllMain runs with DLL_PROCESS_ATTACH; when that answers FALSE,
// DllMain runs again with DLL_PROCESS_DETACH, the library is unloaded and the call fails with
// ERROR_DLL_INIT_FAILED. Other failures: ERROR_MOD_NOT_FOUND for a file that is not there,
// ERROR_BAD_EXE_FORMAT for one that cannot be loaded.
HMODULE LoadLibraryA(LPCSTR fileName);

// Drops a reference taken by LoadLibraryA. The last one runs DllMain with DLL_PROCESS_DETACH and
// unloads the library, which destroys its static objects. A module that LoadLibraryA did not
// load is refused with ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module);

// An export of a library that LoadLibraryA loaded, by name; only the library's own exports are
// found, not those of the libraries it uses. Null with ERROR_PROC_NOT_FOUND, or
// ERROR_INVALID_HANDLE for a module that LoadLibraryA did not load.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// The program's own module for a null name; no other name is supported (ERROR_NOT_SUPPORTED).
HMODULE GetModuleHandleA(LPCSTR moduleName);

// The full path of the module's file; a null module means the program itself. Returns the
// number of characters copied without the terminating zero. A path that does not fit is cut to
// size - 1 characters and the call returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
