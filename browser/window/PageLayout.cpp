/*
 * Turns page content into positioned boxes of text, rules and frames, with coordinates relative to
 * the page or frame laid out. LayOut sends a frameset to be divided among its frames and other
 * content through its blocks from top to bottom; frames come back to LayOut with their own size.
 * For a text block, a feeder splits the runs into words and blanks, and Lines gathers these into a
 * line and turns it into boxes when it ends. One Budget is passed by reference through the whole
 * recursion, so all frames draw on the same bounds.
 */
#include "browser/window/PageLayout.h"

#include "platform/controls/ControlText.h"

#include <algorithm>
#include <optional>

namespace {

// The most bytes of a word measured at once: a longer word is taken in parts, which may break.
constexpr size_t kMaxPiece = 256;
constexpr LONG kMarkerGap = 6;
constexpr LONG kRuleHeight = 2;
constexpr int kTabStop = 8;
// Narrower views are laid out at this width and show its left part.
constexpr LONG kMinLayoutWidth = 200;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// What the whole page, its frames included, has used of the bounds.
struct Budget {
    // Rules and frame blocks count as a line too, so a page without text is bounded as well.
    int lines = 0;
    size_t boxes = 0;
    // This is asked before work is added, so a line that has been started can still carry the
    // counts a little past the limits.
    bool Spent() const { return lines >= kMaxLines || boxes >= kMaxTextBoxes; }
};

struct Piece {
    std::string text;
    size_t run = 0;
    LONG width = 0;
    bool blank = false;
};

// The lines of one block.
class Lines {
public:
    // The references are kept, so the block and its run fonts must outlive this object. y is the
    // caller's own position: each finished line moves it down, and the next block goes on from
    // there.
    Lines(PageLayout& out, PageFonts& fonts, const Block& block, const std::vector<int>& runFonts,
          LONG left, LONG right, LONG& y, Budget& budget)
        : m_out(out), m_fonts(fonts), m_block(block), m_runFonts(runFonts), m_left(left),
          m_right(right), m_y(y), m_budget(budget) {}

    bool Full() const { return m_budget.Spent(); }
    bool LineEmpty() const { return m_line.empty(); }
    // The block has more than the bounds let it lay out.
    void Cut() { m_out.cut = true; }

    void Add(size_t run, std::string_view text, bool blank);
    // Ends the line; an empty line still takes the height of the run's font.
    void Break(size_t run);
    // With no run given, an empty last line takes no height, so a block without text adds no line.
    void Finish() { Flush(std::nullopt); }

private:
    int FontOf(size_t run) const { return m_runFonts[run]; }
    void Push(size_t run, std::string_view text, LONG width, bool blank);
    void AddTooWide(size_t run, std::string_view text);
    void Flush(std::optional<size_t> emptyRun);
    void PlaceMarker(LONG lineTop, LONG lineBottom, LONG ascent);

    PageLayout& m_out;
    PageFonts& m_fonts;
    const Block& m_block;
    const std::vector<int>& m_runFonts;
    LONG m_left;
    LONG m_right;
    LONG& m_y;
    Budget& m_budget;
    std::vector<Piece> m_line;
    LONG m_x = 0;
    // The line began where the one before it was too full, not at a line end.
    bool m_wrapped = false;
    bool m_markerPlaced = false;
};

// Places one piece, a word or a blank, ending the current line first when the piece does not fit.
void Lines::Add(size_t run, std::string_view text, bool blank) {
    if (Full()) {
        Cut();
        return;
    }
    LONG room = m_right - m_left;
    LONG width = m_fonts.Width(FontOf(run), text);
    if (blank) {
        // Blanks at the start of a line are dropped in flowing text and after a wrap. In
        // preformatted text they are kept after a real line end, where they are the indentation.
        bool atStart = m_line.empty() && (m_wrapped || m_block.kind == BlockKind::Flow);
        if (atStart) {
            return;
        }
        // A blank that does not fit ends the line and disappears. With room for 100 pixels and 96
        // used, a blank of 8 starts a new line that is still empty, and blanks that follow it are
        // dropped as well.
        if (m_x + width > room) {
            Flush(std::nullopt);
            m_wrapped = true;
            return;
        }
        Push(run, text, width, true);
        return;
    }
    if (m_x + width > room && !m_line.empty()) {
        Flush(std::nullopt);
        m_wrapped = true;
    }
    if (width > room) {
        AddTooWide(run, text);
        return;
    }
    Push(run, text, width, false);
}

void Lines::Push(size_t run, std::string_view text, LONG width, bool blank) {
    m_line.push_back(Piece{std::string(text), run, width, blank});
    m_x += width;
}

// A word wider than the whole line: as many of its characters as fit go on each line, at
// least one.
void Lines::AddTooWide(size_t run, std::string_view text) {
    int font = FontOf(run);
    LONG room = m_right - m_left;
    while (!text.empty() && !Full()) {
        // The first character is taken even when it is wider than the room; otherwise the loop
        // would not advance in a very narrow column.
        size_t cut = NextCharacter(text, 0);
        LONG used = m_fonts.Width(font, text.substr(0, cut));
        while (cut < text.size()) {
            size_t next = NextCharacter(text, cut);
            LONG more = m_fonts.Width(font, text.substr(cut, next - cut));
            // With room for 50 pixels and characters of 20 each, two are taken (40), since a third
            // would make 60.
            if (used + more > room) {
                break;
            }
            used += more;
            cut = next;
        }
        std::string_view part = text.substr(0, cut);
        text.remove_prefix(cut);
        Push(run, part, m_fonts.Width(font, part), false);
        // The last part stays on the open line, so the text after it can follow on the same line.
        if (!text.empty()) {
            Flush(std::nullopt);
            m_wrapped = true;
        }
    }
    if (!text.empty()) {
        Cut();
    }
}

void Lines::Break(size_t run) {
    if (Full()) {
        Cut();
        return;
    }
    Flush(run);
    // The next line starts at a real line end, so its leading blanks count as indentation again.
    m_wrapped = false;
}

// Turns the gathered pieces into boxes on a common baseline and moves y below them. emptyRun names
// the run whose font gives the height when nothing is left on the line; without it such a line is
// discarded.
void Lines::Flush(std::optional<size_t> emptyRun) {
    // Blanks at the end would widen the last box, and show in an underlined run.
    while (!m_line.empty() && m_line.back().blank) {
        m_line.pop_back();
    }
    if (m_line.empty() && !emptyRun) {
        // Blanks just removed may have advanced the position, so it is reset even though no line
        // was made.
        m_x = 0;
        return;
    }
    LONG ascent = 0;
    LONG descent = 0;
    // Ascent and descent are maximised apart, because fonts share the baseline and not the top.
    // Fonts with ascent 14 and height 18, and ascent 20 and height 23, need 20 + 4 = 24 pixels;
    // the first font's box then starts 6 below the line's top.
    for (const Piece& piece : m_line) {
        int font = FontOf(piece.run);
        ascent = std::max(ascent, m_fonts.Ascent(font));
        descent = std::max(descent, m_fonts.Height(font) - m_fonts.Ascent(font));
    }
    if (m_line.empty()) {
        ascent = m_fonts.Ascent(FontOf(*emptyRun));
        descent = m_fonts.Height(FontOf(*emptyRun)) - ascent;
    }
    LONG top = m_y;
    LONG bottom = m_y + ascent + descent;
    LONG x = m_left;
    for (size_t i = 0; i < m_line.size();) {
        size_t run = m_line[i].run;
        int font = FontOf(run);
        TextBox box;
        box.font = font;
        box.colour = m_block.runs[run].style.colour;
        box.lineTop = top;
        box.lineBottom = bottom;
        box.link = m_block.runs[run].link;
        box.shade = m_block.runs[run].shade;
        LONG width = 0;
        // Neighbouring pieces of one run become one box, which saves boxes and keeps the blanks
        // between its words inside the run's link and background.
        for (; i < m_line.size() && m_line[i].run == run; ++i) {
            box.text += m_line[i].text;
            width += m_line[i].width;
        }
        LONG fontTop = top + ascent - m_fonts.Ascent(font);
        box.box = RECT{x, fontTop, x + width, fontTop + m_fonts.Height(font)};
        x += width;
        m_out.texts.push_back(std::move(box));
        ++m_budget.boxes;
    }
    // The marker goes with the first line that is really made, so it lines up with that line's
    // baseline.
    PlaceMarker(top, bottom, ascent);
    m_y = bottom;
    ++m_budget.lines;
    m_line.clear();
    m_x = 0;
}

void Lines::PlaceMarker(LONG lineTop, LONG lineBottom, LONG ascent) {
    if (m_markerPlaced || m_block.marker.empty()) {
        return;
    }
    m_markerPlaced = true;
    int font = m_fonts.FontOf(m_block.markerStyle);
    LONG width = m_fonts.Width(font, m_block.marker);
    LONG top = lineTop + ascent - m_fonts.Ascent(font);
    TextBox box;
    box.font = font;
    box.colour = m_block.markerStyle.colour;
    box.lineTop = lineTop;
    box.lineBottom = lineBottom;
    // The marker ends at the gap and grows to the left: with the text at 48 and a marker 10 wide,
    // it covers 32 to 42.
    box.box =
        RECT{m_left - kMarkerGap - width, top, m_left - kMarkerGap, top + m_fonts.Height(font)};
    box.text = m_block.marker;
    m_out.texts.push_back(std::move(box));
}

// A word at the start of text, at most kMaxPiece bytes of it, cut at a character's start.
size_t WordLength(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && !IsBlank(text[length])) {
        ++length;
    }
    if (length > kMaxPiece) {
        // At least one whole character is taken, since a length of 0 would keep the caller's loop
        // from advancing.
        length = std::max<size_t>(CharacterStart(text, kMaxPiece), NextCharacter(text, 0));
    }
    return length;
}

// Hands each run's text to take, which consumes some of it at each call, until it is used up
// or the lines are full.
template <class Take>
void Feed(Lines& lines, const Block& block, Take take) {
    for (size_t run = 0; run < block.runs.size(); ++run) {
        std::string_view text = block.runs[run].text;
        while (!text.empty()) {
            // Text is still left here, so stopping now means that the block is cut.
            if (lines.Full()) {
                lines.Cut();
                return;
            }
            // take must remove at least one byte from text, or this loop does not end.
            take(run, text);
        }
    }
}

// Blanks run together into one, which goes before the next word unless a line starts there.
void FeedFlow(Lines& lines, const Block& block) {
    constexpr size_t kNone = SIZE_MAX;
    // The run of the latest blank seen since the last word. The single space made from them takes
    // that run's font, link and background.
    size_t blank = kNone;
    Feed(lines, block, [&](size_t run, std::string_view& text) {
        if (IsBlank(text.front())) {
            blank = run;
            text.remove_prefix(1);
            return;
        }
        size_t length = WordLength(text);
        // Without a blank between them, the end of one run and the start of the next stay
        // adjacent, as in "un" followed by a bold "likely", though the line may still wrap there.
        if (blank != kNone && !lines.LineEmpty()) {
            lines.Add(blank, " ", true);
        }
        blank = kNone;
        lines.Add(run, text.substr(0, length), false);
        text.remove_prefix(length);
    });
}

void FeedPreformatted(Lines& lines, const Block& block) {
    // Counts characters since the last '\n', across runs. A wrap does not reset it, so tab stops
    // follow the source line and not the line shown.
    int column = 0;
    Feed(lines, block, [&](size_t run, std::string_view& text) {
        char c = text.front();
        size_t length = 1;
        if (c == '\n') {
            lines.Break(run);
            column = 0;
        } else if (c == '\t' || c == ' ') {
            // A tab fills up to the next multiple of 8: at column 10 it becomes 6 spaces and leads
            // to column 16.
            int spaces = c == '\t' ? kTabStop - column % kTabStop : 1;
            lines.Add(run, std::string(static_cast<size_t>(spaces), ' '), true);
            column += spaces;
        } else if (c != '\r' && c != '\f') {
            length = WordLength(text);
            lines.Add(run, text.substr(0, length), false);
            column += static_cast<int>(CountCharacters(text.substr(0, length)));
        }
        // A '\r' or '\f' reaches this with length 1, so it is consumed without adding text or
        // moving the column.
        text.remove_prefix(length);
    });
}

void AddNotice(PageLayout& out, PageFonts& fonts, LONG& y) {
    TextStyle style;
    style.italic = true;
    style.colour = RGB(128, 128, 128);
    Block notice;
    notice.runs.push_back(TextRun{"The rest of this page is not shown: it is longer than the "
                                  "browser lays out (" +
                                      std::to_string(kMaxLines) + " lines).",
                                  style});
    // Lines refers to this vector and to the block above, so both are named locals that live until
    // Finish is done.
    std::vector<int> fontsOfRuns{fonts.FontOf(style)};
    // The note is laid out past the bounds that it reports.
    Budget unbounded;
    Lines noteLines(out, fonts, notice, fontsOfRuns, kPageMargin, out.width - kPageMargin, y,
                    unbounded);
    FeedFlow(noteLines, notice);
    noteLines.Finish();
}

// Declared ahead because LayOutFrame and LayOut call each other for nested frames.
PageLayout LayOut(const PageContent& content, SIZE view, PageFonts& fonts, Budget& budget);

FrameBox LayOutFrame(const PageContent& frame, const RECT& box, PageFonts& fonts, Budget& budget) {
    FrameBox laidOut;
    laidOut.box = box;
    laidOut.inner = box;
    // The frames of a frameset inside a frameset have the borders.
    if (!frame.frameset) {
        InflateRect(&laidOut.inner, -kFrameBorder, -kFrameBorder);
    }
    // A frame smaller than its two borders gets a size of 0 and not a negative one.
    SIZE size{std::max<LONG>(0, laidOut.inner.right - laidOut.inner.left),
              std::max<LONG>(0, laidOut.inner.bottom - laidOut.inner.top)};
    laidOut.layout = LayOut(frame, size, fonts, budget);
    return laidOut;
}

// Pixels and percentages of the whole first, then the shares of what is left; sizes that do
// not fill the whole, or overfill it, are scaled to it.
std::vector<LONG> Divide(const std::vector<FrameLength>& lengths, LONG whole) {
    // For a whole of 800, the lengths 100 pixels, 25 percent, 1 share and 4 shares give 100, 200,
    // 100 and 400: the shares split the 500 that remain.
    std::vector<LONG> sizes(lengths.size(), 0);
    LONG fixed = 0;
    LONG shares = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        LONG value = std::max<LONG>(0, lengths[i].value);
        switch (lengths[i].unit) {
        case FrameLength::Unit::Pixels:
            sizes[i] = value;
            break;
        case FrameLength::Unit::Percent:
            // The product is taken in 64 bits, as a large whole times the percentage could
            // overflow a LONG.
            sizes[i] =
                static_cast<LONG>(static_cast<long long>(whole) * std::min<LONG>(value, 100) / 100);
            break;
        case FrameLength::Unit::Share:
            // A share of 0 or less counts as 1; the division below uses the same floor, so the
            // parts agree with this sum.
            shares += std::max<LONG>(1, value);
            continue;
        }
        fixed += sizes[i];
    }
    LONG rest = std::max<LONG>(0, whole - fixed);
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i].unit == FrameLength::Unit::Share && shares > 0) {
            sizes[i] = static_cast<LONG>(static_cast<long long>(rest) *
                                         std::max<LONG>(1, lengths[i].value) / shares);
        }
    }
    long long total = 0;
    for (LONG size : sizes) {
        total += size;
    }
    // Two lengths of 600 pixels in a whole of 800 become 400 each. If all sizes are 0 they stay
    // so, which avoids dividing by zero. Rounding down can leave a few pixels unfilled: three
    // equal lengths in 100 get 33 each.
    if (total > 0 && total != whole) {
        for (LONG& size : sizes) {
            size = static_cast<LONG>(size * whole / total);
        }
    }
    return sizes;
}

void LayOutFrameset(const PageContent& content, PageLayout& out, PageFonts& fonts, Budget& budget) {
    const FrameSet& set = *content.frameset;
    LONG whole = set.columns ? out.width : out.height;
    std::vector<LONG> sizes = Divide(set.lengths, whole);
    LONG at = 0;
    for (size_t i = 0; i < sizes.size() && i < set.frames.size(); ++i) {
        RECT box = set.columns ? RECT{at, 0, at + sizes[i], out.height}
                               : RECT{0, at, out.width, at + sizes[i]};
        // The position advances before the frame number is checked, so a number outside the
        // content's frames leaves its place empty and the others where they belong.
        at += sizes[i];
        int frame = set.frames[i];
        if (frame >= 0 && static_cast<size_t>(frame) < content.frames.size()) {
            out.frames.push_back(
                LayOutFrame(content.frames[static_cast<size_t>(frame)], box, fonts, budget));
        }
    }
}

void LayOutBlocks(const PageContent& content, PageLayout& out, PageFonts& fonts, Budget& budget) {
    LONG y = kPageMargin;
    LONG spaceAfter = 0;
    bool first = true;
    for (const Block& block : content.blocks) {
        // Blocks remain but the bounds are used up. A frame reached after that point comes here
        // with its first block and shows just the note.
        if (budget.Spent()) {
            out.cut = true;
            break;
        }
        // Space between blocks is not added up: 16 after one block and 10 before the next give 16.
        // The first block's space is added to the page margin.
        y += first ? block.spaceBefore : std::max(spaceAfter, block.spaceBefore);
        first = false;
        spaceAfter = block.spaceAfter;
        LONG left = kPageMargin + block.indent;
        // An indent deeper than the page is wide would give a negative width; one pixel is kept,
        // and words are then split by character.
        LONG right = std::max(left + 1, out.width - kPageMargin);
        if (block.kind == BlockKind::Rule) {
            out.rules.push_back(RECT{left, y, right, y + kRuleHeight});
            y += kRuleHeight;
            ++budget.lines;
            continue;
        }
        if (block.kind == BlockKind::Frame) {
            // A frame wider than the space right of the indent is narrowed to it, while a given
            // height is used as it is.
            LONG width = block.width > 0 ? std::min(block.width, right - left) : right - left;
            LONG height = block.height > 0 ? block.height : kDefaultFrameHeight;
            if (block.frame >= 0 && static_cast<size_t>(block.frame) < content.frames.size()) {
                out.frames.push_back(LayOutFrame(content.frames[static_cast<size_t>(block.frame)],
                                                 RECT{left, y, left + width, y + height}, fonts,
                                                 budget));
            }
            // The height is taken even when the frame number is out of range, so the blocks below
            // keep their place.
            y += height;
            ++budget.lines;
            continue;
        }
        // Holds one font index for each run, in the same order, because Lines looks fonts up by
        // run number.
        std::vector<int> runFonts;
        for (const TextRun& run : block.runs) {
            runFonts.push_back(fonts.FontOf(run.style));
        }
        Lines blockLines(out, fonts, block, runFonts, left, right, y, budget);
        if (block.kind == BlockKind::Preformatted) {
            FeedPreformatted(blockLines, block);
        } else {
            FeedFlow(blockLines, block);
        }
        blockLines.Finish();
    }
    y += spaceAfter;
    // The content may have arrived already shortened, and that earns the same note as reaching the
    // bounds here.
    out.cut = out.cut || content.cut;
    if (out.cut) {
        AddNotice(out, fonts, y);
    }
    // Replaces the view's height set by LayOut with that of the content, which may be smaller or
    // larger than the view.
    out.height = y + kPageMargin;
}

PageLayout LayOut(const PageContent& content, SIZE view, PageFonts& fonts, Budget& budget) {
    PageLayout out;
    // A frameset must fit the exact width it divides, so the minimum width applies to blocks
    // alone.
    out.width = content.frameset ? view.cx : std::max(view.cx, kMinLayoutWidth);
    out.height = view.cy;
    if (content.frameset) {
        LayOutFrameset(content, out, fonts, budget);
    } else {
        LayOutBlocks(content, out, fonts, budget);
    }
    return out;
}

} // namespace

PageLayout LayOutPage(const PageContent& content, SIZE view, PageFonts& fonts) {
    // Each call starts with fresh counts, which the page and all its nested frames then share.
    Budget budget;
    return LayOut(content, view, fonts, budget);
}
