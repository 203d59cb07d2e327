/*
 * Draws the tree images, status pictures, button icon, band logo and band buttons on a canvas
 * through its cairo context. Each drawing function paints the ground first and then layers shapes
 * over it, so the order of calls decides what stays visible. The helpers either add to the
 * context's current path or paint and use that path up, which lets the next shape start from an
 * empty one. Colour, line width, caps, joins and antialiasing stay set on the context after a
 * helper returns, so each shape sets what it depends on before painting.
 */
#include "Drawings.h"

#include "Letters.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The desktop's standard colours.
constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kSilver{0xC0, 0xC0, 0xC0};
constexpr Rgb kLight{0xDF, 0xDF, 0xDF};
constexpr Rgb kGrey{0x80, 0x80, 0x80};
constexpr Rgb kDarkGrey{0x40, 0x40, 0x40};
constexpr Rgb kYellow{0xFF, 0xFF, 0x00};
constexpr Rgb kPaleYellow{0xFF, 0xFF, 0x9C};
constexpr Rgb kOlive{0x80, 0x80, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xFF};
constexpr Rgb kNavy{0x00, 0x00, 0x80};
constexpr Rgb kCaptionBlue{0x10, 0x84, 0xD0};
constexpr Rgb kRed{0xFF, 0x00, 0x00};
constexpr Rgb kMaroon{0x80, 0x00, 0x00};
constexpr Rgb kGreen{0x00, 0x80, 0x00};

// Cairo takes channels from 0 to 1, so 0x80 becomes 128 / 255, about 0.502. The colour stays in
// force until the next source is set.
void Use(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

// The rectangle joins whatever path is pending and is filled with it, so callers come here with an
// empty path.
void Fill(cairo_t* cr, double x, double y, double w, double h, Rgb colour) {
    Use(cr, colour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// A one-pixel line along whole pixels, from (x0, y0) to (x1, y1) inclusive; one of the two
// directions must be constant.
void PixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, Rgb colour) {
    // Both ends count, hence the added 1: from (2, 5) to (13, 5) this fills 12 by 1 pixels. A
    // filled rectangle on whole coordinates has sharp edges, where a stroke on them would straddle
    // two pixel rows.
    Fill(cr, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1,
         colour);
}

// The two-pixel bevel of the desktop's controls: raised for a button, sunken for a well.
void Bevel(cairo_t* cr, int x, int y, int w, int h, bool raised) {
    // Light and dark here name sides rather than shades: the first colour of each pair goes to the
    // top and left, the second to the bottom and right. A sunken bevel therefore has grey above
    // and white below.
    Rgb outerLight = raised ? kLight : kGrey;
    Rgb outerDark = raised ? kBlack : kWhite;
    Rgb innerLight = raised ? kWhite : kBlack;
    Rgb innerDark = raised ? kGrey : kLight;
    int r = x + w - 1;
    int b = y + h - 1;
    // The top and left lines stop one pixel short, leaving the shared corners to the bottom and
    // right lines. With a 32-pixel square, r is 31, the outer top covers columns 0 to 30 and the
    // right side covers rows 0 to 31.
    PixelLine(cr, x, y, r - 1, y, outerLight);
    PixelLine(cr, x, y, x, b - 1, outerLight);
    PixelLine(cr, x, b, r, b, outerDark);
    PixelLine(cr, r, y, r, b, outerDark);
    PixelLine(cr, x + 1, y + 1, r - 2, y + 1, innerLight);
    PixelLine(cr, x + 1, y + 1, x + 1, b - 2, innerLight);
    PixelLine(cr, x + 1, b - 1, r - 1, b - 1, innerDark);
    PixelLine(cr, r - 1, y + 1, r - 1, b - 1, innerDark);
}

// Only adds a closed outline to the path; nothing shows until the caller fills or strokes it.
void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// The fill must preserve the path, or the stroke would have nothing to follow. The stroke comes
// second because it is centred on the edge and has to cover the rim of the fill; it also clears
// the path for the next shape.
void FillAndOutline(cairo_t* cr, Rgb fill, Rgb outline, double width) {
    Use(cr, fill);
    cairo_fill_preserve(cr);
    Use(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Tree images: crisp pixels, as small icons of the time were.

void ClosedFolder(cairo_t* cr) {
    // Corners lie on half pixels so that a stroke of width 1 covers whole ones: an edge at 1.5
    // runs from 1 to 2 and fills exactly pixel 1.
    Polygon(cr, {{1.5, 3.5}, {6.5, 3.5}, {7.5, 4.5}, {14.5, 4.5}, {14.5, 13.5}, {1.5, 13.5}});
    FillAndOutline(cr, kYellow, kBlack, 1);
    PixelLine(cr, 2, 5, 13, 5, kPaleYellow);
    PixelLine(cr, 2, 4, 6, 4, kPaleYellow);
    PixelLine(cr, 2, 12, 13, 12, kOlive);
    // Starts at row 6 to keep the highlight's last pixel at (13, 5).
    PixelLine(cr, 13, 6, 13, 12, kOlive);
}

void OpenFolder(cairo_t* cr) {
    Polygon(cr, {{1.5, 3.5}, {6.5, 3.5}, {7.5, 4.5}, {12.5, 4.5}, {12.5, 7.5}, {1.5, 13.5}});
    FillAndOutline(cr, kOlive, kBlack, 1);
    // The front flap is painted after the olive back and hides its lower part.
    Polygon(cr, {{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}});
    FillAndOutline(cr, kYellow, kBlack, 1);
    PixelLine(cr, 5, 8, 14, 8, kPaleYellow);
}

void Document(cairo_t* cr) {
    Polygon(cr, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}});
    FillAndOutline(cr, kWhite, kBlack, 1);
    Polygon(cr, {{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}});
    FillAndOutline(cr, kSilver, kBlack, 1);
    for (int y = 6; y <= 12; y += 2) {
        // Text lines fall on rows 6, 8, 10 and 12; the last ends at column 8 instead of 10, like
        // the end of a paragraph.
        PixelLine(cr, 5, y, y == 12 ? 8 : 10, y, kGrey);
    }
}

// The badge of a matched node: a yellow disc with a black exclamation mark, pixel by pixel,
// since no curve drawn at this size comes out round.
void Badge(cairo_t* cr) {
    static const char* const kRows[] = {
        "...XXXX...", ".XXYYYYXX.", ".XYYKKYYX.", "XYYYKKYYYX", "XYYYKKYYYX",
        "XYYYKKYYYX", "XYYYYYYYYX", ".XYYKKYYX.", ".XXYYYYXX.", "...XXXX...",
    };
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 10; ++column) {
            char c = kRows[row][column];
            if (c != '.') {
                // The disc takes columns 16 to 25 and rows 3 to 12, just right of the node
                // pictures, which end at column 15. Dots leave the ground as it is; X and K both
                // give black.
                Fill(cr, 16 + column, 3 + row, 1, 1, c == 'Y' ? kYellow : kBlack);
            }
        }
    }
}

// Status pictures: smooth shapes on a sunken grey square.

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

double Degrees(double angle) {
    return angle * kPi / 180;
}

void StatusGround(cairo_t* cr) {
    Fill(cr, 0, 0, 32, 32, kSilver);
    Bevel(cr, 0, 0, 32, 32, false);
}

// One outline around the bubble and its tail, which leaves the bubble at its lower left.
void SpeechBubble(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 16, 14);
    cairo_scale(cr, 12.5, 9.5);
    // The arc is a unit circle stretched to an ellipse. It sweeps 325 degrees clockwise, from 150
    // to 475, which is 115 again, and leaves a gap at the lower left for the tail.
    cairo_arc(cr, 0, 0, 1, Degrees(150), Degrees(475));
    // The path keeps its shape after the restore, while the outline is then stroked unscaled and
    // has the same width all round.
    cairo_restore(cr);
    cairo_line_to(cr, 5, 28);
    cairo_close_path(cr);
    FillAndOutline(cr, kWhite, kBlack, 1);
}

void WarningTriangle(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Polygon(cr, {{16, 3.5}, {29, 27.5}, {3, 27.5}});
    FillAndOutline(cr, kYellow, kBlack, 1.5);
    Use(cr, kBlack);
    DrawText(cr, "!", 14.5, 25, Pen{13, 3});
}

void RedDisc(cairo_t* cr) {
    cairo_arc(cr, 16, 16, 12, 0, 2 * kPi);
    FillAndOutline(cr, kRed, kMaroon, 1.5);
    Use(cr, kWhite);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both strokes of the cross go into one path, centred on the disc's own centre at (16, 16),
    // and are painted together.
    Line(cr, 11, 11, 21, 21);
    Line(cr, 21, 11, 11, 21);
    cairo_stroke(cr);
}

// Text centred on x.
void CentredText(cairo_t* cr, std::string_view text, double x, double baseline, const Pen& pen) {
    // Half the width is taken off the left: a text 10 wide centred on 16 starts at 11.
    DrawText(cr, text, x - TextWidth(text, pen) / 2, baseline, pen);
}

// Band buttons.

void Magnifier(cairo_t* cr, double x, double y) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Use(cr, kDarkGrey);
    cairo_set_line_width(cr, 4);
    // The handle starts inside the lens, about 5.7 from its centre against a radius of 6.5, so the
    // white disc drawn next covers the joint.
    Line(cr, x + 11, y + 11, x + 17, y + 17);
    cairo_stroke(cr);
    cairo_arc(cr, x + 7, y + 7, 6.5, 0, 2 * kPi);
    FillAndOutline(cr, kWhite, kBlack, 1.5);
    // With y pointing down, 180 degrees is left and 270 is up, so this short arc is a glint at the
    // lens's upper left.
    cairo_arc(cr, x + 7, y + 7, 4.5, Degrees(190), Degrees(260));
    Use(cr, kCaptionBlue);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void Tick(cairo_t* cr, double x, double y) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Use(cr, kGreen);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, x + 2, y + 10);
    cairo_line_to(cr, x + 7, y + 16);
    cairo_line_to(cr, x + 18, y + 2);
    cairo_stroke(cr);
}

} // namespace

void DrawTreeImage(Canvas& canvas, TreeNode node, bool matched) {
    cairo_t* cr = canvas.Context();
    Fill(cr, 0, 0, canvas.Width(), canvas.Height(), kWhite);
    // Without antialiasing the slanted edges also come out in pure colours. The setting remains on
    // the canvas's context afterwards.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    switch (node) {
    case TreeNode::ClosedFolder:
        ClosedFolder(cr);
        break;
    case TreeNode::OpenFolder:
        OpenFolder(cr);
        break;
    case TreeNode::Document:
        Document(cr);
        break;
    }
    // The badge comes last and lies beside the node picture, so the canvas must be at least 26
    // pixels wide to show it whole.
    if (matched) {
        Badge(cr);
    }
}

void DrawStatus(Canvas& canvas, Status status) {
    cairo_t* cr = canvas.Context();
    // The ground has a fixed size of 32 by 32 and does not follow the canvas, as the shapes'
    // coordinates do not either.
    StatusGround(cr);
    switch (status) {
    case Status::Accept:
        SpeechBubble(cr);
        Use(cr, kBlue);
        CentredText(cr, "i", 16, 20, Pen{14, 3.4});
        break;
    case Status::Prompt:
        WarningTriangle(cr);
        break;
    case Status::Reject:
        RedDisc(cr);
        break;
    case Status::Unknown:
        SpeechBubble(cr);
        Use(cr, kBlue);
        CentredText(cr, "?", 16, 20.5, Pen{13, 3});
        break;
    }
}

void DrawButtonIcon(Canvas& canvas, bool hot) {
    cairo_t* cr = canvas.Context();
    Fill(cr, 0, 0, canvas.Width(), canvas.Height(), kSilver);
    Use(cr, hot ? kNavy : kBlack);
    CentredText(cr, "P3P", 16, 21.5, Pen{11, 2.8});
}

void DrawBandLogo(Canvas& canvas) {
    cairo_t* cr = canvas.Context();
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, canvas.Width(), 0);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kNavy.r / 255.0, kNavy.g / 255.0,
                                     kNavy.b / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kCaptionBlue.r / 255.0, kCaptionBlue.g / 255.0,
                                     kCaptionBlue.b / 255.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to the gradient, so this one can be dropped at once.
    cairo_pattern_destroy(gradient);
    // The bevel follows the gradient, which covers the whole canvas and would otherwise paint over
    // it.
    Bevel(cr, 0, 0, canvas.Width(), canvas.Height(), true);
    Use(cr, kWhite);
    CentredText(cr, "P3P", canvas.Width() / 2.0, 25, Pen{18, 4});
}

void DrawBandButton(Canvas& canvas, BandButton button) {
    cairo_t* cr = canvas.Context();
    Fill(cr, 0, 0, canvas.Width(), canvas.Height(), kSilver);
    Bevel(cr, 0, 0, canvas.Width(), canvas.Height(), true);
    bool view = button == BandButton::View;
    // Either symbol stays left of the label at 38: the handle ends at 27 and the tick at 28, plus
    // 2 for half the line width.
    view ? Magnifier(cr, 10, 6) : Tick(cr, 10, 7);
    Use(cr, kBlack);
    DrawText(cr, view ? "View" : "Check", 38, 22, Pen{12, 2.2});
}
