#pragma once

// Laying a page's content out in a view: lines of words broken between words (within a word
// only where it alone is wider than the line), each line as tall as its tallest font, with the
// words of one run on one line drawn as one box; frames in rectangles of their own, laid out
// inside them; a frameset divides the view. The work is bounded for the whole page, its frames
// included: past kMaxLines lines or kMaxTextBoxes boxes the layout stops, and each part that
// was cut ends with a note that says so.

#include "browser/window/PageFonts.h"

#include <string>
#include <vector>

inline constexpr int kMaxLines = 5000;
inline constexpr size_t kMaxTextBoxes = 50000;
// The page's margin on every side.
inline constexpr LONG kPageMargin = 10;
// A frame's sunken border, and the height of a frame block that gives none.
inline constexpr LONG kFrameBorder = 2;
inline constexpr LONG kDefaultFrameHeight = 200;

struct TextBox {
    // Where the text is drawn, in the page's coordinates: its top is the top of its font.
    RECT box{};
    // The line it is on, which paints and hit-tests by.
    LONG lineTop = 0;
    LONG lineBottom = 0;
    int font = 0;
    COLORREF colour = 0;
    std::string text;
    int link = kNoNumber;
    int shade = kNoNumber;
};

struct FrameBox;

struct PageLayout {
    LONG width = 0;
    LONG height = 0;
    // In the order of their lines.
    std::vector<TextBox> texts;
    std::vector<RECT> rules;
    std::vector<FrameBox> frames;
    // A bound was reached: what follows the last line is not laid out.
    bool cut = false;
};

struct FrameBox {
    // The frame with its border, in the coordinates of the page that holds it.
    RECT box{};
    // Where its content shows: its layout's coordinates start at this rectangle's corner.
    RECT inner{};
    PageLayout layout;
};

PageLayout LayOutPage(const PageContent& content, SIZE view, PageFonts& fonts);
