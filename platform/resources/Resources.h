#pragma once

// The resources that a module carries (dialog templates, bitmaps, icons, string tables), found
// by type and name as on the desktop platform. The resource compiler (platform/tools/rc) turns
// a script into a table that is linked into the module and registers itself when the module is
// loaded (ResourceTable.h). A null module means the program itself.

#include "platform/types/WinTypes.h"

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A resource type or name is a text or a 16-bit ordinal carried in the value of the pointer.
inline LPSTR MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(id));
}
inline BOOL IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0 ? TRUE : FALSE;
}

inline const LPSTR RT_BITMAP = MAKEINTRESOURCEA(2);
inline const LPSTR RT_ICON = MAKEINTRESOURCEA(3);
inline const LPSTR RT_DIALOG = MAKEINTRESOURCEA(5);
inline const LPSTR RT_STRING = MAKEINTRESOURCEA(6);
inline const LPSTR RT_GROUP_ICON = MAKEINTRESOURCEA(14);

// Resources are named by ordinals only: a name or type given as a text finds nothing.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The data stays valid, read-only, for as long as the module is loaded. A handle that is not a
// resource of that module yields null (LoadResource) or 0 (SizeofResource) with
// ERROR_INVALID_HANDLE.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string resource id, converted to UTF-8, into the buffer with a terminating zero and
// returns its length in bytes. A string that does not fit is cut at the last whole character
// that fits. Returns 0 and leaves the buffer empty for a string that does not exist or is empty
// (ERROR_RESOURCE_NAME_NOT_FOUND); returns 0 for a null buffer or a size below 1
// (ERROR_INVALID_PARAMETER), which write nothing.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
