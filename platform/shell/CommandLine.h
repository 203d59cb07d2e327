#pragma once

// How a command line becomes the arguments of a program, by the rules the desktop platform's C
// runtime splits one with, and how one argument is written so that the split gives it back.
//
// Arguments are separated by blanks and tabs. A double quote starts or ends a quoted part, in
// which blanks and tabs are kept. 2n backslashes before a double quote give n backslashes and the
// quote starts or ends a quoted part; 2n+1 give n backslashes and a literal quote. Backslashes
// not followed by a double quote are literal.
//
// The first argument follows the same rules as the others; the desktop's C runtime reads it with
// every backslash literal, which differs only for names that end in a backslash or hold a double
// quote: no program of that platform has such a name, and on Linux one may.

#include "platform/types/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The argument in double quotes, its quotes and the backslashes before them escaped, so that it
// comes back from SplitCommandLine as exactly one argument, byte for byte, whatever it holds:
// blanks, quotes, backslashes, shell characters, line feeds, any bytes but zero. A null argument
// is written as the empty one.
std::string QuoteCommandLineArgumentA(LPCSTR argument);
