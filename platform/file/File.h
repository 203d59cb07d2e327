#pragma once

// The file and directory functions of the platform that the system calls, plus two helpers of
// the stand-in's own: reading a whole file, and replacing a file's contents atomically.

#include "platform/types/Handle.h"

#include <optional>
#include <string>

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD OPEN_EXISTING = 3;

DWORD GetFileAttributesA(LPCSTR path);
BOOL CreateDirectoryA(LPCSTR path, LPVOID securityAttributes);

// Only opening an existing file for reading is supported; other modes fail with
// ERROR_NOT_SUPPORTED. Writing goes through WriteFileAtomicallyA.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPVOID securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, LPVOID overlapped);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// The whole content of the file; nothing when it cannot be read whole or holds more than maxSize
// bytes (the last error then says why: ERROR_FILE_NOT_FOUND for a file that is not there,
// ERROR_FILE_TOO_LARGE for one over the size).
std::optional<std::string> ReadFileContentsA(LPCSTR path, DWORD maxSize);

// Replaces the file at path with exactly these bytes: a temporary file in the same directory is
// written, flushed to disk and renamed over the old one, so a crash or a full disk leaves either
// the old file or the new one, never a torn one. An existing file's permissions are kept.
// On failure the old file is untouched, the temporary is gone, and the last error says why.
// The temporary is a hidden file, "." + name + ".tmp" and six random characters; those that a
// killed writer left behind are removed by the next replacement of the same file, once nobody
// has written to them for ten minutes. Any name that the file system takes can be written.
BOOL WriteFileAtomicallyA(LPCSTR path, LPCVOID data, DWORD size);
