#pragma once

// Where a script said something, and the one way the compiler stops: a ScriptError carries the
// file, the line and the reason, and the program prints them as "FILE:LINE: reason".

#include <string>

namespace rc {

struct Location {
    std::string file;
    int line = 0;
};

struct ScriptError {
    Location where;
    std::string reason;
};

[[noreturn]] inline void Fail(const Location& where, std::string reason) {
    throw ScriptError{where, std::move(reason)};
}

} // namespace rc
