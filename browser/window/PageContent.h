#pragma once

// What a page view lays out: the text of a page as blocks of styled runs, in reading order, and
// the frames it holds, each with content of its own. It holds copies of the page's texts, never
// pointers into the page: where a link leads and what background a text has are asked of the
// page when they are used (a click, a painting) through the numbers that the runs carry, since
// the page may change its backgrounds, or be left, while its content is shown.

#include "platform/gdi/Color.h"

#include <cstdint>
#include <functional>
#include <optional>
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

// A run, link or shade number that stands for none.
inline constexpr int kNoNumber = -1;

struct TextRun {
    std::string text;
    TextStyle style;
    // What PageContent::follow takes when the run is clicked.
    int link = kNoNumber;
    // What PageContent::shade takes to tell the run's background.
    int shade = kNoNumber;
};

enum class BlockKind {
    // Words that wrap at the view's width; blanks run together.
    Flow,
    // Lines as they are, blanks kept; a line wider than the view wraps where it must.
    Preformatted,
    // A horizontal line across the block's width.
    Rule,
    // A frame of the page, in a rectangle of its own.
    Frame,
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
    TextStyle markerStyle;
    std::vector<TextRun> runs;
    // A frame block: its position in PageContent::frames, and its size; 0 for the width takes
    // the block's whole width, 0 for the height a height of the layout's choosing.
    int frame = kNoNumber;
    LONG width = 0;
    LONG height = 0;
};

// The size of one row or column of a frameset.
struct FrameLength {
    enum class Unit { Pixels, Percent, Share };
    Unit unit = Unit::Share;
    LONG value = 1;
};

// A page of frames: the view divided into rows or columns, each showing one of the page's
// frames in the order given (a frame that is a frameset itself divides its part again).
struct FrameSet {
    bool columns = false;
    std::vector<FrameLength> lengths;
    std::vector<int> frames;
};

struct PageContent {
    std::vector<Block> blocks;
    // The frames, each showing a page of its own.
    std::vector<PageContent> frames;
    // A page of frames fills the place it is given with them, instead of showing blocks.
    std::optional<FrameSet> frameset;
    // The blocks stop before the page's end: the layout says so after them.
    bool cut = false;
    // The numbers are those of the whole content, its frames' included; the top's functions
    // answer for all of them. Either may be empty.
    std::function<void(int link)> follow;
    std::function<std::optional<COLORREF>(int shade)> shade;
};
