#pragma once

// Colour values as a page's text takes them ("BackColor"): "#RRGGBB", or the name of one of
// HTML's sixteen colours or pink, matched without regard to case.

#include "platform/gdi/Color.h"

#include <optional>
#include <string_view>

// None for a value that names no colour.
std::optional<COLORREF> ParseColour(std::string_view value);
