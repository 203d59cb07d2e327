#pragma once

// Modules of the process: an instance handle is the address at which a module's image starts,
// as on the desktop platform.

#include "platform/types/WinTypes.h"

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Only FROM_ADDRESS lookups are supported: moduleName is then an address inside the module.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module);

// The full path of the module's file; a null module means the program itself. Returns the
// number of characters copied without the terminating zero. A path that does not fit is cut to
// size - 1 characters and the call returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
