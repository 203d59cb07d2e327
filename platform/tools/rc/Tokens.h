#pragma once

// The tokens of a script after preprocessing: #include has pulled in the named files, #define
// names have been replaced by their tokens, comments are gone.
//
// The preprocessor knows #include "file", #define NAME tokens and #pragma once, which is what
// an ids header shared with C++ code needs. Any other directive stops the compiler, so that a
// header is never read differently here and in C++.

#include "platform/tools/rc/Diagnostics.h"
#include "platform/tools/rc/Files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Name, Number, String, Punctuation };

struct Token {
    TokenKind kind;
    // The name, the punctuation character, or the string's UTF-8 text without escapes.
    std::string text;
    std::int64_t number = 0;
    Location where;
    // The first token of its line, which is what makes '#' a directive.
    bool startsLine = false;
};

std::vector<Token> Preprocess(const std::string& scriptPath, Files& files);

} // namespace rc
