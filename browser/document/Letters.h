#pragma once

// HTML and HTTP names are matched without regard to the case of ASCII letters.

#include <string>
#include <string_view>

bool SameLetters(std::string_view a, std::string_view b);
// A wide text against an ASCII name, without converting the text.
bool SameLetters(std::u16string_view a, std::string_view b);
std::string LowerCase(std::string_view text);
