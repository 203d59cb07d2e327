#pragma once

// The registry: hives of keys, each key holding subkeys and named string values. Each hive is a
// text file under the platform root (<root>/registry/<HIVE NAME>.reg, its form described in
// HiveText.h); every change re-reads the file under an exclusive lock and replaces it
// atomically, so processes sharing a root see each other's changes and never lose them.
//
// Names of keys and values match without regard to the case of ASCII letters and keep the case
// they were created with. Subkeys enumerate in the order of their upper-cased names, values in
// the order they were created. A handle grants what it was opened with; asking for write access
// to a key of a hive file that the process may not write fails with ERROR_ACCESS_DENIED. A
// handle names its key by path: once that key is deleted, by this process or another, the
// handle's calls fail with ERROR_KEY_DELETED (until a key of that path exists again).

#include "platform/types/WinTypes.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_BADDB = 1009;
inline constexpr DWORD ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_SZ = 1;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Limits. A name, a path or a value beyond them is refused with ERROR_INVALID_PARAMETER; a hive
// file over its limit cannot be read, and a change that would make it so cannot be made, both
// with ERROR_FILE_TOO_LARGE. A hive file that is not in the form of one gives ERROR_BADDB to
// every call on that hive, and is never rewritten.
inline constexpr DWORD MAX_KEY_NAME_LENGTH = 255;     // UTF-16 units of one key name
inline constexpr DWORD MAX_VALUE_NAME_LENGTH = 16383; // UTF-16 units
inline constexpr DWORD MAX_VALUE_DATA_SIZE = 1 << 20; // bytes, terminating zero included
inline constexpr DWORD MAX_KEY_DEPTH = 512;           // levels below the hive's root
inline constexpr DWORD MAX_HIVE_FILE_SIZE = 16 << 20; // bytes

// Opens the subkey, creating every missing level of its path in one change; hKey needs
// KEY_CREATE_SUB_KEY. lpClass and the security attributes are accepted and not kept. Only
// non-volatile keys exist.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, LPVOID lpSecurityAttributes, PHKEY phkResult,
                        DWORD* lpdwDisposition);

// A null or empty subkey opens a new handle to hKey's own key.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);

// Closing a predefined key does nothing and succeeds.
LSTATUS RegCloseKey(HKEY hKey);

// Only REG_SZ. The data is the text up to its terminating zero, or all cbData bytes when they
// hold none; it is always stored, and read back, with one terminating zero. A null or empty
// name is the key's default value.
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);

// *lpcbData is the buffer's size on entry and the value's size (terminating zero included) on
// return. With null lpData the call only reports type and size; a buffer that is too short
// gets ERROR_MORE_DATA, the size needed, and no part of the data.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, DWORD* lpReserved, DWORD* lpType,
                         BYTE* lpData, DWORD* lpcbData);

// *lpcchName is the buffer's size in characters on entry and the name's length without its
// terminating zero on return; a buffer too short for the name gets ERROR_MORE_DATA. The
// registry keeps no class texts nor write times: they come back empty and zero.
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD* lpReserved,
                      LPSTR lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);

// The name as RegEnumKeyExA gives it, the data as RegQueryValueExA does.
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName,
                      DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// Deletes the subkey and its values; a key that has subkeys is refused with
// ERROR_ACCESS_DENIED. An empty subkey deletes hKey's own key.
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Deletes the subkey with everything below it in one change; with a null or empty subkey,
// every subkey and value of hKey's key, which itself stays. hKey needs DELETE,
// KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE.
LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);
