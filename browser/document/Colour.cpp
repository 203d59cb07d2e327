/*
 * Turns a colour value into a COLORREF: a leading '#' commits it to the six-digit form, and
 * anything else is looked up in a table of names. Blanks are not trimmed, so " red" gives none.
 */
#include "browser/document/Colour.h"

#include "browser/document/Letters.h"

#include <array>
#include <charconv>

namespace {

struct NamedColour {
    std::string_view name;
    COLORREF colour;
};

constexpr std::array kNamedColours{
    NamedColour{"black", RGB(0x00, 0x00, 0x00)},  NamedColour{"silver", RGB(0xC0, 0xC0, 0xC0)},
    NamedColour{"gray", RGB(0x80, 0x80, 0x80)},   NamedColour{"white", RGB(0xFF, 0xFF, 0xFF)},
    NamedColour{"maroon", RGB(0x80, 0x00, 0x00)}, NamedColour{"red", RGB(0xFF, 0x00, 0x00)},
    NamedColour{"purple", RGB(0x80, 0x00, 0x80)}, NamedColour{"fuchsia", RGB(0xFF, 0x00, 0xFF)},
    NamedColour{"green", RGB(0x00, 0x80, 0x00)},  NamedColour{"lime", RGB(0x00, 0xFF, 0x00)},
    NamedColour{"olive", RGB(0x80, 0x80, 0x00)},  NamedColour{"yellow", RGB(0xFF, 0xFF, 0x00)},
    NamedColour{"navy", RGB(0x00, 0x00, 0x80)},   NamedColour{"blue", RGB(0x00, 0x00, 0xFF)},
    NamedColour{"teal", RGB(0x00, 0x80, 0x80)},   NamedColour{"aqua", RGB(0x00, 0xFF, 0xFF)},
    NamedColour{"pink", RGB(0xFF, 0xC0, 0xCB)},
};

std::optional<COLORREF> Hexadecimal(std::string_view digits) {
    if (digits.size() != 6) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Parsing stops at the first character that is no hexadecimal digit, so "12345G" yields a
    // number but ends early and is refused.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // The cast to BYTE keeps the low eight bits: FFC0CB gives FF, C0 and CB. COLORREF holds red
    // lowest, so the result is 0x00CBC0FF.
    return RGB(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
               static_cast<BYTE>(value));
}

} // namespace

std::optional<COLORREF> ParseColour(std::string_view value) {
    if (value.starts_with('#')) {
        return Hexadecimal(value.substr(1));
    }
    for (const NamedColour& named : kNamedColours) {
        if (SameLetters(value, named.name)) {
            return named.colour;
        }
    }
    return std::nullopt;
}
