/*
 * Builds small page contents by hand, runs them through LayOutPage with a fresh PageFonts, and
 * checks the boxes that come back. Positions are compared with each other or with font measures,
 * not with fixed pixel values, so the tests do not depend on how wide a font's letters are. The
 * first group covers wrapping, baselines, preformatted text, block spacing and the bounds at which
 * a page is cut; the second covers framesets and frames within the flow. Most checks read a layout
 * back as plain lines of text, which relies on the boxes of one line standing next to each other
 * in the list.
 */
#include "browser/window/PageLayout.h"

#include <gtest/gtest.h>
#include <set>

namespace {

Block Flow(std::vector<TextRun> runs) {
    Block block;
    block.runs = std::move(runs);
    return block;
}

TextRun Text(std::string text, LONG size = 16, bool bold = false) {
    TextStyle style;
    style.size = size;
    style.bold = bold;
    return TextRun{std::move(text), style};
}

// The lines of a layout, each its boxes' texts joined, from the top.
std::vector<std::string> Lines(const PageLayout& layout) {
    // A new line starts whenever lineTop differs from the box before, so -1 only has to differ
    // from the first box's top. A line without boxes, such as an empty preformatted one, does not
    // appear in the result, and a marker's text is joined to its line like any other box.
    std::vector<std::string> lines;
    LONG top = -1;
    for (const TextBox& box : layout.texts) {
        if (box.lineTop != top) {
            lines.emplace_back();
            top = box.lineTop;
        }
        lines.back() += box.text;
    }
    return lines;
}

void ExpectWithin(const PageLayout& layout, LONG width) {
    // Horizontally a box has to respect the page margin on both sides; vertically it may not reach
    // out of its own line, whatever font sizes the line mixes.
    for (const TextBox& box : layout.texts) {
        EXPECT_GE(box.box.left, kPageMargin) << box.text;
        EXPECT_LE(box.box.right, width - kPageMargin) << box.text;
        EXPECT_GE(box.box.top, box.lineTop) << box.text;
        EXPECT_LE(box.box.bottom, box.lineBottom) << box.text;
    }
}

TEST(PageLayout, WordsWrapWithinTheWidthAndKeepTheirOrder) {
    std::string words;
    for (int i = 0; i < 12; ++i) {
        // Double blanks, a tab and a line end stand between the words to show that flowing text
        // collapses each such stretch to one blank.
        words += "The quick  brown\tfox\njumps ";
    }
    PageContent content;
    // The leading blanks have to vanish. The words end in a blank, so one blank is due before
    // "bold end", and the blank that starts the last run has to survive the change of style.
    content.blocks.push_back(Flow({Text("  " + words), Text("bold end", 24, true), Text(" .")}));
    PageFonts fonts;
    // The widths rise, so each layout needs strictly fewer lines than the one before; SIZE_MAX
    // lets the first width pass.
    size_t previousLines = SIZE_MAX;
    for (LONG width : {220, 400, 900}) {
        SCOPED_TRACE(width);
        PageLayout layout = LayOutPage(content, SIZE{width, 600}, fonts);
        ExpectWithin(layout, width);
        std::vector<std::string> lines = Lines(layout);
        EXPECT_LT(lines.size(), previousLines);
        previousLines = lines.size();
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.starts_with(' ') || line.ends_with(' ')) << line;
            // The blank at which a line breaks belongs to neither line, so putting one blank back
            // between lines must restore the whole text.
            joined += (joined.empty() ? "" : " ") + line;
        }
        std::string expected;
        for (int i = 0; i < 12; ++i) {
            expected += "The quick brown fox jumps ";
        }
        EXPECT_EQ(joined, expected + "bold end .");
    }
    // Runs of two sizes on one line stand on one baseline.
    PageContent mixed;
    mixed.blocks.push_back(Flow({Text("small "), Text("BIG", 32, true), Text(" small")}));
    PageLayout layout = LayOutPage(mixed, SIZE{600, 600}, fonts);
    ASSERT_EQ(Lines(layout), (std::vector<std::string>{"small BIG small"}));
    const TextBox& small = layout.texts[0];
    const TextBox& big = layout.texts[1];
    // Top plus ascent is the baseline. The 32 high run is the tallest and touches the line's top,
    // so the 16 high run has to be moved down to meet it.
    EXPECT_EQ(small.box.top + fonts.Ascent(small.font), big.box.top + fonts.Ascent(big.font));
    EXPECT_EQ(big.box.top, big.lineTop);
    EXPECT_GT(small.box.top, small.lineTop);
}

TEST(PageLayout, AWordWiderThanTheLineIsCutWhereItMustAndLosesNothing) {
    std::string word;
    for (int i = 0; i < 400; ++i) {
        // The é falls on i = 0, 7, 14 up to 399, that is 58 of the 400 characters, and no blank
        // offers a place to break.
        word += i % 7 == 0 ? "é" : "x";
    }
    for (BlockKind kind : {BlockKind::Flow, BlockKind::Preformatted}) {
        PageContent content;
        content.blocks.push_back(Flow({Text(word)}));
        content.blocks.back().kind = kind;
        PageFonts fonts;
        PageLayout layout = LayOutPage(content, SIZE{250, 600}, fonts);
        ExpectWithin(layout, 250);
        std::vector<std::string> lines = Lines(layout);
        EXPECT_GT(lines.size(), 2u);
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
        }
        // Joined without a separator: a cut within a word may neither drop a character nor add a
        // blank or hyphen.
        EXPECT_EQ(joined, word);
        // The flag tells of content left out at the layout's bounds, not of a word broken over
        // lines.
        EXPECT_FALSE(layout.cut);
    }
}

TEST(PageLayout, PreformattedTextKeepsItsBlanksLineEndsAndTabStops) {
    PageContent content;
    // The tab after "a" runs on to column 8, which makes seven blanks. The \r\n counts as one line
    // end, and the \n after it leaves an empty line.
    content.blocks.push_back(Flow({Text("a\tbc\r\n\n  d  e")}));
    content.blocks.back().kind = BlockKind::Preformatted;
    PageFonts fonts;
    PageLayout layout = LayOutPage(content, SIZE{600, 600}, fonts);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"a       bc", "  d  e"}));
    // The empty line between them is as tall as a line of the font.
    ASSERT_EQ(layout.texts.size(), 2u);
    EXPECT_EQ(layout.texts[1].lineTop - layout.texts[0].lineTop,
              2 * fonts.Height(layout.texts[0].font));
}

TEST(PageLayout, BlocksKeepTheLargerSpacingAndMarkersStandLeftOfTheIndent) {
    PageContent content;
    content.blocks.push_back(Flow({Text("first")}));
    // Of the 10 after this block and the 25 before the next, the larger is used: the gap is 25,
    // not 35.
    content.blocks.back().spaceAfter = 10;
    content.blocks.push_back(Flow({Text("item")}));
    content.blocks.back().spaceBefore = 25;
    content.blocks.back().indent = 40;
    content.blocks.back().marker = "1.";
    Block rule;
    rule.kind = BlockKind::Rule;
    content.blocks.push_back(rule);
    PageFonts fonts;
    PageLayout layout = LayOutPage(content, SIZE{600, 600}, fonts);
    ASSERT_EQ(layout.texts.size(), 3u);
    const TextBox& first = layout.texts[0];
    const TextBox& item = layout.texts[1];
    // The marker's box comes after the text of its item in the list, though it stands to the left
    // of it.
    const TextBox& marker = layout.texts[2];
    EXPECT_EQ(item.lineTop - first.lineBottom, 25);
    EXPECT_EQ(item.box.left, kPageMargin + 40);
    EXPECT_EQ(marker.text, "1.");
    EXPECT_LT(marker.box.right, item.box.left);
    EXPECT_EQ(marker.lineTop, item.lineTop);
    ASSERT_EQ(layout.rules.size(), 1u);
    EXPECT_EQ(layout.rules[0].top, item.lineBottom);
    EXPECT_EQ(layout.height, layout.rules[0].bottom + kPageMargin);
}

// Hostile pages: more lines, or more runs, than the layout takes.
TEST(PageLayout, APageBeyondTheBoundsIsCutAndSaysSo) {
    PageContent lines;
    // Three ways to exceed the bounds: line ends within one run, runs within one block, and
    // blocks.
    lines.blocks.push_back(Flow({Text(std::string(200000, '\n') + "end")}));
    lines.blocks.back().kind = BlockKind::Preformatted;
    PageContent runs;
    runs.blocks.push_back(Flow({}));
    for (int i = 0; i < 200000; ++i) {
        runs.blocks.back().runs.push_back(Text("w" + std::to_string(i) + " "));
    }
    PageContent blocks;
    for (int i = 0; i < 100000; ++i) {
        blocks.blocks.push_back(Flow({Text("block")}));
    }
    // Pointers, because a braced list of the contents themselves would copy all three.
    for (const PageContent* content : {&lines, &runs, &blocks}) {
        PageFonts fonts;
        PageLayout layout = LayOutPage(*content, SIZE{800, 600}, fonts);
        EXPECT_TRUE(layout.cut);
        ASSERT_FALSE(layout.texts.empty());
        std::set<LONG> tops;
        for (const TextBox& box : layout.texts) {
            tops.insert(box.lineTop);
        }
        // The small allowances above both bounds leave room for the closing notice, which the next
        // check looks for in the last line.
        EXPECT_LE(tops.size(), static_cast<size_t>(kMaxLines) + 2);
        EXPECT_LE(layout.texts.size(), kMaxTextBoxes + 20);
        EXPECT_NE(Lines(layout).back().find("is not shown"), std::string::npos);
        EXPECT_GE(layout.height, layout.texts.back().lineBottom);
    }
}

} // namespace

namespace {

PageContent Page(const std::string& text) {
    PageContent content;
    content.blocks.push_back(Flow({Text(text)}));
    return content;
}

TEST(PageLayout, AFramesetDividesItsPlaceAndEachFrameLaysItsPageOutInside) {
    // The sizes are those along the divided side of an 800 by 600 place. 100 pixels and 25% of 800
    // = 200 leave 500 to the share; shares of 1 and 2 split 600 into 200 and 400; 600 + 1000 =
    // 1600 is twice the width, so both are halved.
    struct Case {
        const char* name;
        bool columns;
        std::vector<FrameLength> lengths;
        std::vector<LONG> sizes;
    } cases[] = {
        {"pixels, a share and a percentage",
         true,
         {{FrameLength::Unit::Pixels, 100},
          {FrameLength::Unit::Share, 1},
          {FrameLength::Unit::Percent, 25}},
         {100, 500, 200}},
        {"shares",
         false,
         {{FrameLength::Unit::Share, 1}, {FrameLength::Unit::Share, 2}},
         {200, 400}},
        {"too much for the place, scaled to it",
         true,
         {{FrameLength::Unit::Pixels, 600}, {FrameLength::Unit::Pixels, 1000}},
         {300, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageContent content;
        content.frameset = FrameSet{c.columns, c.lengths, {}};
        for (size_t i = 0; i < c.lengths.size(); ++i) {
            content.frames.push_back(Page("frame " + std::to_string(i)));
            // The frameset names its pages by their index in content.frames, so the page has to be
            // added at the same position.
            content.frameset->frames.push_back(static_cast<int>(i));
        }
        PageFonts fonts;
        PageLayout layout = LayOutPage(content, SIZE{800, 600}, fonts);
        // A frameset fills the height it is given, however little its pages hold.
        EXPECT_EQ(layout.height, 600);
        ASSERT_EQ(layout.frames.size(), c.sizes.size());
        // The edge where the next frame must begin: frames follow each other without a gap or an
        // overlap.
        LONG at = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const FrameBox& frame = layout.frames[i];
            RECT expected =
                c.columns ? RECT{at, 0, at + c.sizes[i], 600} : RECT{0, at, 800, at + c.sizes[i]};
            EXPECT_TRUE(EqualRect(&frame.box, &expected)) << i;
            EXPECT_EQ(frame.inner.left, frame.box.left + kFrameBorder);
            EXPECT_EQ(frame.inner.bottom, frame.box.bottom - kFrameBorder);
            ASSERT_EQ(Lines(frame.layout),
                      (std::vector<std::string>{"frame " + std::to_string(i)}));
            at += c.sizes[i];
        }
    }
}

TEST(PageLayout, AFrameBlockTakesItsSizeInTheFlowAndTheBoundsCoverTheFramesToo) {
    PageContent content = Page("above");
    Block frame;
    frame.kind = BlockKind::Frame;
    // An index into content.frames, where the tall page is added below as the first. The height
    // stays unset, so kDefaultFrameHeight applies.
    frame.frame = 0;
    frame.width = 300;
    content.blocks.push_back(frame);
    content.blocks.push_back(Flow({Text("below")}));
    PageContent tall;
    // As many line ends as the layout takes lines, so this page alone uses up the bound that it
    // shares with the page around it.
    tall.blocks.push_back(Flow({Text(std::string(kMaxLines, '\n'))}));
    tall.blocks.back().kind = BlockKind::Preformatted;
    content.frames.push_back(tall);
    PageFonts fonts;
    PageLayout layout = LayOutPage(content, SIZE{800, 600}, fonts);
    ASSERT_EQ(layout.frames.size(), 1u);
    const FrameBox& box = layout.frames[0];
    EXPECT_EQ(box.box.right - box.box.left, 300);
    EXPECT_EQ(box.box.bottom - box.box.top, kDefaultFrameHeight);
    EXPECT_EQ(box.box.top, layout.texts[0].lineBottom);
    // The frame spent the page's bounds: the rest of the page is cut, and says so.
    EXPECT_TRUE(box.layout.cut);
    EXPECT_TRUE(layout.cut);
    EXPECT_EQ(Lines(layout).front(), "above");
    EXPECT_NE(Lines(layout).back().find("is not shown"), std::string::npos);
}

} // namespace
