#pragma once

// Private profile (INI) files: "[section]" lines start sections, "key=value" lines hold keys.
// Section and key names match without regard to case; values come back as stored, without the
// blanks around them. Only reading and writing one named key are provided.

#include "platform/types/WinTypes.h"

// Copies the key's value, or the default when the file, the section or the key is missing,
// into the buffer, cut to size - 1 characters. Returns the number of characters copied.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName);

// Sets the key, creating the file, the section and the key as needed; every other line stays as
// it is. The file is replaced atomically. Values and names that would break the line structure
// (a line break, or "=" or "]" in a name) are refused with ERROR_INVALID_PARAMETER.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
