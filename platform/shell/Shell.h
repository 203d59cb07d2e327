#pragma once

// The shell's file associations: which program opens a file. A file's media type comes from
// its name through the shared MIME database (MimeGlobs.h) and its program from the desktop's
// default applications (MimeApps.h). For HTML files (text/html) the BROWSER variable comes
// first: a colon-separated list of commands, the first of whose programs is found wins. A
// command names its program whole (a path may hold blanks) or else by its first word, so
// "browser %s" names "browser".

#include "platform/types/WinTypes.h"

inline constexpr INT_PTR SE_ERR_FNF = 2;
inline constexpr INT_PTR SE_ERR_OOM = 8;
inline constexpr INT_PTR SE_ERR_NOASSOC = 31;

// The size of the result buffer FindExecutableA writes at most, terminating zero included. The
// desktop platform asks for MAX_PATH (260) characters, too few for the paths of Linux; callers
// here give FIND_EXECUTABLE_RESULT_SIZE.
inline constexpr DWORD FIND_EXECUTABLE_RESULT_SIZE = 2048;

// Writes the absolute path of the program that opens the file into result and returns a value
// greater than 32. A relative file name is taken in directory (the current directory when
// directory is null or empty). Otherwise result holds the empty text and the value is
// SE_ERR_FNF when the file does not exist, SE_ERR_NOASSOC when no program opens its type, or
// SE_ERR_OOM when the program's path does not fit the result (ERROR_INSUFFICIENT_BUFFER) or
// result is null (ERROR_INVALID_PARAMETER).
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
