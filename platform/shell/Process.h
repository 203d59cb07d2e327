#pragma once

// Starting a program from a command line. The command line is split into arguments by the
// rules of CommandLine.h and the first one names the program (a path, or a name searched on
// PATH, see ProgramPath.h), which is executed directly with those arguments and the caller's
// environment: no shell is ever involved, so no character of an argument has a meaning beyond
// itself. A caller that builds the line from outside text writes each argument with
// QuoteCommandLineArgumentA (CommandLine.h), and each arrives whole.
//
// The program starts detached, in a session of its own, with standard input, output and error
// on /dev/null and no other descriptor of the caller. It is not a child of the caller, so it is
// never waited for and leaves no zombie.
//
// Only what the callers use is supported: no separate application name, no inherited handles,
// no other environment or current directory, no standard handles in the start-up information.
// Asking for one fails with ERROR_NOT_SUPPORTED. The creation flags may be 0 or
// DETACHED_PROCESS; either way the program starts detached, since there is no console to share.

#include "platform/types/Handle.h"

inline constexpr DWORD DETACHED_PROCESS = 0x00000008;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
inline constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// Documented limit of a command line, terminating zero included.
inline constexpr DWORD MAX_COMMAND_LINE = 32767;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// TRUE once the program runs: its image has replaced the new process. FALSE, with the last
// error, when it could not be started: ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a
// program that is not there, ERROR_ACCESS_DENIED for one that may not be run,
// ERROR_BAD_EXE_FORMAT for a file that is no program, ERROR_FILENAME_EXCED_RANGE for a command
// line over MAX_COMMAND_LINE, ERROR_INVALID_PARAMETER for one that names no program. The
// process information is zeroed first and on success holds a process and a thread handle for
// CloseHandle, and the process id (also the id of its first thread).
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPVOID processAttributes,
                    LPVOID threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
