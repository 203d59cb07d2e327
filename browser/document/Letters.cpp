#include "browser/document/Letters.h"

#include <algorithm>

namespace {

// ASCII only: the names are, and the C library's would ask the locale at every letter.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SameLetters(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

bool SameLetters(std::u16string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char16_t x, char y) {
        return x < 0x80 && Lower(static_cast<char>(x)) == Lower(y);
    });
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), Lower);
    return lower;
}
