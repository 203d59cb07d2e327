#pragma once

// What a page view lays out: the text of a page as blocks of styled runs, in reading order.
// It holds copies of the page's texts, never pointers into the page.

#include "platform/gdi/Color.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextStyle {
    enum class Face : std::uint8_t { Serif, Monospace };

    Face face = Face::Serif;
    // The character height in pixels.
    LONG size = 16;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    COLORREF colour = RGB(0, 0, 0);

    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::string text;
    TextStyle style;
};

enum class BlockKind {
    // Words that wrap at the view's width; blanks run together.
    Flow,
    // Lines as they are, blanks kept; a line wider than the view wraps where it must.
    Preformatted,
    // A horizontal line across the block's width.
    Rule,
};

struct Block {
    BlockKind kind = BlockKind::Flow;
    // From the left of the page, in pixels.
    LONG indent = 0;
    // The space above and below; that between two blocks is the larger of the two.
    LONG spaceBefore = 0;
    LONG spaceAfter = 0;
    // Set left of the indent, level with the first line: a list item's bullet or number.
    std::string marker;
    std::vector<TextRun> runs;
};

struct PageContent {
    std::vector<Block> blocks;
};
