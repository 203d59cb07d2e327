#pragma once

// The few letters the pictures need, drawn as strokes of a round pen, so that every picture
// comes out the same on every machine whatever fonts it has.

#include <cairo.h>
#include <string_view>

struct Pen {
    double capHeight; // pixels from the baseline to the top of a capital
    double weight;    // stroke width in pixels
};

// The width that DrawText covers, from the left edge of the first stroke to the right edge of
// the last.
double TextWidth(std::string_view text, const Pen& pen);
// Draws in the context's current source; left is the left edge of the first stroke.
void DrawText(cairo_t* cr, std::string_view text, double left, double baseline, const Pen& pen);
