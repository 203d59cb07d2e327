#pragma once

// Where a program named on a command line or in the desktop's files is: a name with a slash is
// a path (relative ones to the current directory), a bare name is searched on PATH, never in the
// current directory, so a file dropped there cannot stand in for a program.

#include "platform/types/WinTypes.h"

#include <string>
#include <string_view>
#include <variant>

// The program's path, or the error that says why there is none: ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, or ERROR_ACCESS_DENIED for a file that is there but cannot be run.
[[nodiscard]] std::variant<std::string, DWORD> FindProgram(std::string_view name);
