#pragma once

// Laying a page's content out at a width: lines of words broken between words (within a word
// only where it alone is wider than the line), each line as tall as its tallest font, with the
// words of one run on one line drawn as one box. The work is bounded: past kMaxLines lines or
// kMaxTextBoxes boxes the layout stops and ends with a note that says so.

#include "browser/window/PageFonts.h"

#include <string>
#include <vector>

inline constexpr int kMaxLines = 5000;
inline constexpr size_t kMaxTextBoxes = 50000;
// The page's margin on every side.
inline constexpr LONG kPageMargin = 10;

struct TextBox {
    // Where the text is drawn, in the page's coordinates: its top is the top of its font.
    RECT box{};
    // The line it is on, which paints and hit-tests by.
    LONG lineTop = 0;
    LONG lineBottom = 0;
    int font = 0;
    COLORREF colour = 0;
    std::string text;
};

struct PageLayout {
    LONG width = 0;
    LONG height = 0;
    // In the order of their lines.
    std::vector<TextBox> texts;
    std::vector<RECT> rules;
    // A bound was reached: what follows the last line is not laid out.
    bool cut = false;
};

PageLayout LayOutPage(const PageContent& content, LONG width, PageFonts& fonts);
