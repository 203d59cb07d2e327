#pragma once

// Conversion between the 8-bit texts of the platform (UTF-8 is its ANSI code page) and its wide
// texts (UTF-16). Bytes that are not UTF-8 and unpaired surrogates become U+FFFD, so a
// conversion never fails on content; the functions fail only for bad arguments or a buffer
// that is too small.

#include "platform/types/WinTypes.h"

#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// With a length of -1 the source is zero-terminated and the terminator is converted too. With
// a destination size of 0 the call returns the size needed. Returns the number of units
// written, or 0 with ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength,
                        LPWSTR destination, int destinationSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength,
                        LPSTR destination, int destinationSize, LPCSTR defaultChar,
                        BOOL* usedDefaultChar);

// The same conversions for whole strings.
std::u16string WideFromAnsi(std::string_view text);
std::string AnsiFromWide(std::u16string_view text);

// The text without the blanks, tabs and carriage returns around it, as line-based files of the
// platform (profiles, desktop entries) read their names and values.
std::string_view TrimBlanks(std::string_view text);
