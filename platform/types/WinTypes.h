#pragma once

// The basic types and error codes of the desktop platform, with their documented values.

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using INTERNET_PORT = WORD;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
// Wide texts are UTF-16, as on the desktop platform.
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using HANDLE = void*;

// Handles are distinct pointer types, so that one kind cannot be passed for another.
#define SENTRANE_DECLARE_HANDLE(name)                                                              \
    struct name##__;                                                                               \
    using name = name##__*
SENTRANE_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
SENTRANE_DECLARE_HANDLE(HWND);
SENTRANE_DECLARE_HANDLE(HDC);
SENTRANE_DECLARE_HANDLE(HBITMAP);
SENTRANE_DECLARE_HANDLE(HBRUSH);
SENTRANE_DECLARE_HANDLE(HFONT);
SENTRANE_DECLARE_HANDLE(HICON);
using HCURSOR = HICON;
SENTRANE_DECLARE_HANDLE(HMENU);
SENTRANE_DECLARE_HANDLE(HKEY);
SENTRANE_DECLARE_HANDLE(HRSRC);
#undef SENTRANE_DECLARE_HANDLE
using HGDIOBJ = void*;
using HGLOBAL = void*;

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_CANCELLED = 1223;

// The calling thread's last error, as every platform function leaves it.
DWORD GetLastError();
void SetLastError(DWORD error);

// The calling thread's id: unique among the live threads of the process, never 0.
DWORD GetCurrentThreadId();
