/*
 * Measures and draws short texts as strokes of one pen, from a table of letter shapes. DrawText
 * adds each letter's shape, scaled from units of the capital height to pixels, to the context's
 * current path and strokes the whole path once at the end. TextWidth sums widths, pen weights and
 * gaps without needing a context. A character can be drawn only if the table has an entry for it.
 */
#include "Letters.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// cairo takes radians, and with y growing downwards its angles turn clockwise: 0 points right, 90
// down and -90 up.
double Degrees(double angle) {
    return angle * kPi / 180;
}

// One letter in units of the capital height: x grows to the right from the letter's first
// stroke, y grows downwards from the top of a capital (0) to the baseline (1). Small letters
// rise to 0.42.
struct Letter {
    char c;
    // Measured between the centre lines of the outer strokes, without the pen's weight, so a
    // single upright such as 'i' has 0.
    double width;
    // Only adds to the current path; DrawText does the stroking.
    void (*path)(cairo_t*);
};

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// A zero-length stroke, which the round pen draws as a dot.
void Dot(cairo_t* cr, double x, double y) {
    Line(cr, x, y, x, y);
}

constexpr Letter kLetters[] = {
    {'P', 0.58,
     [](cairo_t* cr) {
         cairo_move_to(cr, 0, 1);
         cairo_line_to(cr, 0, 0);
         cairo_line_to(cr, 0.31, 0);
         cairo_arc(cr, 0.31, 0.27, 0.27, Degrees(-90), Degrees(90));
         cairo_line_to(cr, 0, 0.54);
     }},
    {'3', 0.52,
     [](cairo_t* cr) {
         // Without a new sub-path, cairo_arc would draw a line from the current point, here the
         // end of the letter before, to the start of the arc.
         cairo_new_sub_path(cr);
         cairo_arc(cr, 0.26, 0.25, 0.25, Degrees(-160), Degrees(90));
         cairo_new_sub_path(cr);
         cairo_arc(cr, 0.26, 0.755, 0.255, Degrees(-90), Degrees(160));
     }},
    {'i', 0,
     [](cairo_t* cr) {
         Line(cr, 0, 0.44, 0, 1);
         Dot(cr, 0, 0.14);
     }},
    {'!', 0,
     [](cairo_t* cr) {
         Line(cr, 0, 0, 0, 0.64);
         Dot(cr, 0, 0.97);
     }},
    {'?', 0.54,
     [](cairo_t* cr) {
         cairo_new_sub_path(cr);
         cairo_arc(cr, 0.27, 0.27, 0.27, Degrees(195), Degrees(400));
         cairo_line_to(cr, 0.27, 0.58);
         cairo_line_to(cr, 0.27, 0.68);
         Dot(cr, 0.27, 0.97);
     }},
    {'V', 0.66,
     [](cairo_t* cr) {
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 0.33, 1);
         cairo_line_to(cr, 0.66, 0);
     }},
    {'C', 0.78,
     [](cairo_t* cr) {
         cairo_new_sub_path(cr);
         cairo_arc_negative(cr, 0.5, 0.5, 0.5, Degrees(-42), Degrees(42));
     }},
    {'e', 0.56,
     [](cairo_t* cr) {
         cairo_move_to(cr, 0, 0.71);
         cairo_line_to(cr, 0.56, 0.71);
         // Runs anticlockwise from the bar's right end over the top. cairo lowers the end angle by
         // full turns until it is below the start, so 45 becomes -315 and the arc covers 315
         // degrees.
         cairo_arc_negative(cr, 0.28, 0.71, 0.28, 0, Degrees(45));
     }},
    {'w', 0.74,
     [](cairo_t* cr) {
         cairo_move_to(cr, 0, 0.42);
         cairo_line_to(cr, 0.18, 1);
         cairo_line_to(cr, 0.37, 0.5);
         cairo_line_to(cr, 0.56, 1);
         cairo_line_to(cr, 0.74, 0.42);
     }},
    {'c', 0.5,
     [](cairo_t* cr) {
         cairo_new_sub_path(cr);
         cairo_arc_negative(cr, 0.29, 0.71, 0.29, Degrees(-45), Degrees(45));
     }},
    {'h', 0.5,
     [](cairo_t* cr) {
         Line(cr, 0, 0, 0, 1);
         cairo_move_to(cr, 0, 0.68);
         cairo_arc(cr, 0.25, 0.68, 0.25, Degrees(180), Degrees(360));
         cairo_line_to(cr, 0.5, 1);
     }},
    {'k', 0.48,
     [](cairo_t* cr) {
         Line(cr, 0, 0, 0, 1);
         Line(cr, 0.46, 0.42, 0.02, 0.78);
         Line(cr, 0.16, 0.66, 0.48, 1);
     }},
};

const Letter* Find(char c) {
    for (const Letter& letter : kLetters) {
        if (letter.c == c) {
            return &letter;
        }
    }
    return nullptr;
}

// The space between two letters, from the edge of one stroke to the edge of the next.
double Gap(const Pen& pen) {
    return 0.14 * pen.capHeight;
}

} // namespace

double TextWidth(std::string_view text, const Pen& pen) {
    double width = 0;
    for (char c : text) {
        const Letter* letter = Find(c);
        width += (letter != nullptr ? letter->width * pen.capHeight : 0) + pen.weight;
    }
    // The empty text is handled apart because size() - 1 is unsigned and would wrap to a huge
    // count. "P3P" at capital height 10 and weight 2 gives 16.8 + 6, plus two gaps of 1.4: 25.6.
    return text.empty() ? 0 : width + Gap(pen) * static_cast<double>(text.size() - 1);
}

void DrawText(cairo_t* cr, std::string_view text, double left, double baseline, const Pen& pen) {
    double x = left + pen.weight / 2;
    for (char c : text) {
        const Letter* letter = Find(c);
        if (letter == nullptr) {
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, x, baseline - pen.capHeight);
        cairo_scale(cr, pen.capHeight, pen.capHeight);
        letter->path(cr);
        // Restoring undoes the scale but keeps the path, which is not part of cairo's saved state.
        // The weight set below therefore counts in pixels, not in capital heights.
        cairo_restore(cr);
        x += letter->width * pen.capHeight + pen.weight + Gap(pen);
    }
    cairo_save(cr);
    cairo_set_line_width(cr, pen.weight);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Strokes and clears the whole current path, including anything the caller had left in it.
    cairo_stroke(cr);
    cairo_restore(cr);
}
