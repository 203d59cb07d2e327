/*
 * Turns a tree of frames into the blocks, runs and nested contents that a page view lays out.
 * ContentOf starts at the top frame, and ContentOfFrame gives each frame an empty content, its
 * page's plain text or a Walker for its document. The Walker goes down the elements with a Context
 * of inherited style, gathers text runs, and turns them into a block whenever a line or block
 * ends. Frames lead back into ContentOfFrame, so the recursion follows their nesting. One Numbers
 * is passed through it all, which keeps link and shade numbers unique across the frames; the two
 * callbacks made at the end look those numbers up.
 */
#include "browser/window/DocumentContent.h"

#include "browser/document/Colour.h"
#include "browser/document/Letters.h"
#include "browser/window/PageLayout.h"
#include "browser/window/PlainContent.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>
#include <utility>

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 238);
constexpr COLORREF kNoteColour = RGB(128, 128, 128);
constexpr LONG kMonospaceSize = 13;
constexpr LONG kSmallest = 8;
constexpr LONG kRuleSpace = 8;
// An iframe that gives no size, as browsers size it.
constexpr LONG kFrameWidth = 300;
constexpr LONG kFrameHeight = 150;

// What a link number stands for. The handle lets a later click find out whether the document still
// exists; the frame pointer is handed on to the follower and not dereferenced here.
struct LinkTarget {
    std::shared_ptr<DocumentHandle> document;
    const FrameNode* frame;
    NodeIndex anchor;
};

// The text node whose background a shade number asks for. The node is kept instead of a colour,
// because the colour is looked up anew on each request.
struct ShadeSource {
    std::shared_ptr<DocumentHandle> document;
    NodeIndex node;
};

// The links and texts of the whole content, its frames' included.
struct Numbers {
    // A number is the position in its vector, so entries may be appended but not removed or
    // reordered once a run carries them.
    std::vector<LinkTarget> links;
    std::vector<ShadeSource> shades;
    // Runs with text to show: no more can be laid out than the layout's boxes.
    size_t runs = 0;
};

// How a block element changes what is inside it: space is asked for both before and after the
// block, indent adds to the indent around it, and bold and italic add to the inherited style.
struct BlockLook {
    std::string_view tag;
    LONG space = 0;
    LONG indent = 0;
    // 0: the size of the text around it.
    LONG size = 0;
    bool bold = false;
    bool italic = false;
    bool preformatted = false;
    bool list = false;
};

// An entry with a tag alone still matters: it makes the element start and end a block. An element
// that is neither here, nor hidden, nor handled by name in Element runs on inline with the text
// around it.
constexpr BlockLook kBlocks[] = {
    {.tag = "html"},
    {.tag = "body"},
    {.tag = "div"},
    {.tag = "center"},
    {.tag = "form"},
    {.tag = "table"},
    {.tag = "tr"},
    {.tag = "caption"},
    {.tag = "fieldset"},
    {.tag = "noscript"},
    {.tag = "section"},
    {.tag = "article"},
    {.tag = "header"},
    {.tag = "footer"},
    {.tag = "nav"},
    {.tag = "main"},
    {.tag = "aside"},
    {.tag = "dt"},
    {.tag = "p", .space = 16},
    {.tag = "dl", .space = 16},
    {.tag = "dd", .indent = 40},
    {.tag = "h1", .space = 21, .size = 32, .bold = true},
    {.tag = "h2", .space = 20, .size = 24, .bold = true},
    {.tag = "h3", .space = 19, .size = 19, .bold = true},
    {.tag = "h4", .space = 21, .size = 16, .bold = true},
    {.tag = "h5", .space = 22, .size = 13, .bold = true},
    {.tag = "h6", .space = 25, .size = 11, .bold = true},
    {.tag = "ul", .space = 16, .indent = 40, .list = true},
    {.tag = "ol", .space = 16, .indent = 40, .list = true},
    {.tag = "dir", .space = 16, .indent = 40, .list = true},
    {.tag = "menu", .space = 16, .indent = 40, .list = true},
    {.tag = "blockquote", .space = 16, .indent = 40},
    {.tag = "address", .italic = true},
    {.tag = "pre", .space = 16, .size = kMonospaceSize, .preformatted = true},
};

// What a reader never sees of a page; a browser that shows frames skips noframes.
constexpr std::string_view kHidden[] = {"head",   "title",  "script",  "style",  "template",
                                        "object", "applet", "select",  "option", "noframes",
                                        "map",    "frame",  "frameset"};

// The result points into the constant table, so it stays valid; null means that the tag is no
// block. The comparison is exact, case included.
const BlockLook* BlockLookOf(std::string_view tag) {
    for (const BlockLook& look : kBlocks) {
        if (look.tag == tag) {
            return &look;
        }
    }
    return nullptr;
}

bool IsHidden(std::string_view tag) {
    return std::find(std::begin(kHidden), std::end(kHidden), tag) != std::end(kHidden);
}

// A no-break space is not among these blanks, so the gap that Cell adds counts as text.
bool HasText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f") != std::string_view::npos;
}

// A number at the start of the text, after blanks; none when there is none.
std::optional<LONG> LeadingNumber(std::string_view text) {
    // For a text of blanks only the search gives npos; the minimum turns that into the whole
    // length, as remove_prefix must not go past the end.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    LONG value = 0;
    // Parsing stops at the first character that is no digit, so "25%" gives 25 and "2*" gives 2. A
    // number too large for a LONG reports an error and counts as none.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// A frameset's rows or cols: "100", "25%", "*" or "2*", separated by commas.
std::vector<FrameLength> Lengths(std::string_view list) {
    // For example, "100,25%,2*,*" gives 100 pixels, 25 percent, 2 shares and 1 share. An empty
    // item between two commas becomes 1 share, a comma at the end adds nothing, and an empty list
    // gives no lengths.
    std::vector<FrameLength> lengths;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // Without a comma this was the last item, and emptying the list ends the loop.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
        std::optional<LONG> number = LeadingNumber(item);
        // The star is looked for first because it may stand without a number, in which case it
        // means one share.
        if (item.find('*') != std::string_view::npos) {
            lengths.push_back({FrameLength::Unit::Share, number.value_or(1)});
        } else if (item.find('%') != std::string_view::npos && number) {
            lengths.push_back({FrameLength::Unit::Percent, *number});
        } else if (number) {
            lengths.push_back({FrameLength::Unit::Pixels, *number});
        } else {
            lengths.push_back({FrameLength::Unit::Share, 1});
        }
    }
    return lengths;
}

// Declared ahead because the Walker calls it for the frames inside a document, while it makes a
// Walker itself.
PageContent ContentOfFrame(const FrameNode& frame, Numbers& numbers);

// One document's elements, in document order, into blocks of runs.
class Walker {
public:
    Walker(const FrameNode& frame, const ShownPage& page, Document& document, PageContent& out,
           Numbers& numbers)
        : m_frame(frame), m_page(page), m_document(document), m_handle(document.Handle()),
          m_out(out), m_numbers(numbers) {}

    void Walk();

private:
    // What an element hands down to its children. Functions that change it take it by value, so
    // the changes end with the element and its siblings do not see them.
    struct Context {
        TextStyle style;
        LONG indent = 0;
        bool preformatted = false;
        int link = kNoNumber;
        int lists = 0;
    };
    // Kept on a stack in the Walker instead of in Context, because the count has to carry on from
    // one item to the next.
    struct List {
        bool ordered = false;
        LONG next = 1;
    };

    // Nodes are numbered in document order: the first child of a node is node + 1, and end is the
    // number just past its last descendant. Going from a node to its end therefore skips its whole
    // subtree.
    const HtmlNode& Node(NodeIndex node) const { return m_document.Node(node); }
    void Visit(NodeIndex node, const Context& context);
    void Children(NodeIndex node, const Context& context);
    void Element(NodeIndex node, Context context);
    void BlockElement(NodeIndex node, const BlockLook& look, Context context);
    void Item(NodeIndex node, const Context& context);
    void Cell(NodeIndex node, Context context);
    void Break(const Context& context);
    void Rule();
    void Image(NodeIndex node, const Context& context);
    void InlineFrame(NodeIndex node, const Context& context);
    Context Inline(NodeIndex node, Context context);
    void Text(NodeIndex node, const Context& context);
    void Add(std::string text, const TextStyle& style, int link, int shade, const Context& context);
    void Flush();
    // Spaces that meet do not add up, the larger one wins: a paragraph's 16 followed by the 21 of
    // an h1 leaves 21.
    void Space(LONG space) { m_space = std::max(m_space, space); }
    FrameSet Frameset(NodeIndex node, PageContent& into);
    int FrameOf(NodeIndex element, PageContent& into);

    const FrameNode& m_frame;
    const ShownPage& m_page;
    Document& m_document;
    std::shared_ptr<DocumentHandle> m_handle;
    PageContent& m_out;
    Numbers& m_numbers;
    // The block being gathered.
    std::vector<TextRun> m_runs;
    // Kind and indent belong to the first run of the block being gathered; Add sets them when
    // m_runs is empty.
    BlockKind m_kind = BlockKind::Flow;
    LONG m_indent = 0;
    // Space owed to the next block, which takes it and sets it back to 0.
    LONG m_space = 0;
    // Waits for the first block of a list item that shows something.
    std::string m_marker;
    TextStyle m_markerStyle;
    std::vector<List> m_lists;
    // Set once the limit on runs is passed; every loop over nodes checks it, so the walk runs out
    // quickly without skipping the clean-up of the elements still open.
    bool m_stopped = false;
};

void Walker::Walk() {
    std::optional<NodeIndex> body = m_document.Body();
    // A frameset page has no blocks of its own: its content is the division into frames and the
    // frames themselves.
    if (body && Node(*body).IsElement("frameset")) {
        m_out.frameset = Frameset(*body, m_out);
        return;
    }
    Context context;
    if (body) {
        Visit(*body, context);
    } else {
        // Without a body the top-level nodes are walked one after the other, each with its
        // subtree.
        for (NodeIndex node = 0; node < m_document.Nodes().size() && !m_stopped;
             node = Node(node).end) {
            Visit(node, context);
        }
    }
    // Text at the end may have no closing block element to flush it.
    Flush();
    // The note tells of a document that was cut before it came here. A walk that stopped at the
    // run limit says so through m_out.cut, and Add would refuse the note anyway.
    if (m_document.Cut() != PageCut::None && !m_stopped) {
        TextStyle note;
        note.italic = true;
        note.colour = kNoteColour;
        Space(16);
        Add("Only the start of this page is shown: " + PageCutText(m_document.Cut()) + ".", note,
            kNoNumber, kNoNumber, Context{});
        Flush();
    }
}

void Walker::Visit(NodeIndex node, const Context& context) {
    if (m_stopped) {
        return;
    }
    if (Node(node).kind == HtmlNode::Kind::Text) {
        Text(node, context);
    } else {
        Element(node, context);
    }
}

void Walker::Children(NodeIndex node, const Context& context) {
    // Jumping to each child's end visits direct children only; deeper nodes are reached through
    // Visit.
    for (NodeIndex child = node + 1; child < Node(node).end && !m_stopped;
         child = Node(child).end) {
        Visit(child, context);
    }
}

// The order of the tests matters: hidden elements drop out with everything inside them, then come
// the tags with a handling of their own, then the table of blocks. What is left counts as inline,
// so the text of an unknown element still shows.
void Walker::Element(NodeIndex node, Context context) {
    const std::string& tag = Node(node).name;
    if (IsHidden(tag)) {
        return;
    }
    if (tag == "br") {
        Break(context);
    } else if (tag == "hr") {
        Rule();
    } else if (tag == "img") {
        Image(node, context);
    } else if (tag == "iframe") {
        InlineFrame(node, context);
    } else if (tag == "li") {
        Item(node, context);
    } else if (tag == "td" || tag == "th") {
        Cell(node, context);
    } else if (const BlockLook* look = BlockLookOf(tag)) {
        BlockElement(node, *look, context);
    } else {
        Children(node, Inline(node, context));
    }
}

void Walker::BlockElement(NodeIndex node, const BlockLook& look, Context context) {
    // A list inside another list gets no space of its own. context.lists still counts just the
    // lists around this one, as it is raised further down.
    LONG space = look.list && context.lists > 0 ? 0 : look.space;
    // Text gathered before the element belongs to the block around it, so it has to go out before
    // the space and indent of this one apply.
    Flush();
    Space(space);
    // Indents add up: a blockquote inside a dd stands at 40 + 40 = 80.
    context.indent += look.indent;
    if (look.size > 0) {
        context.style.size = look.size;
    }
    context.style.bold = context.style.bold || look.bold;
    context.style.italic = context.style.italic || look.italic;
    if (look.preformatted) {
        context.preformatted = true;
        context.style.face = TextStyle::Face::Monospace;
    }
    if (look.list) {
        ++context.lists;
        std::optional<LONG> start;
        if (const std::string* value = Node(node).Attribute("start")) {
            start = LeadingNumber(*value);
        }
        // A missing or unreadable start attribute begins the count at 1. The push is matched by
        // the pop below, so no return may come between them.
        m_lists.push_back(List{look.tag == "ol", start.value_or(1)});
    }
    Children(node, context);
    // The last text inside must become a block with this element's indent before the text after
    // the element is gathered.
    Flush();
    Space(space);
    if (look.list) {
        m_lists.pop_back();
    }
}

void Walker::Item(NodeIndex node, const Context& context) {
    Flush();
    List* list = m_lists.empty() ? nullptr : &m_lists.back();
    // The innermost list decides: with start="3" its items get "3." and "4.". An item outside any
    // list gets a bullet.
    m_marker = list != nullptr && list->ordered ? std::to_string(list->next++) + "." : "\u2022";
    m_markerStyle = context.style;
    Children(node, context);
    Flush();
    // An item that showed nothing still has its marker; left in place, it would end up on the next
    // block after the item.
    m_marker.clear();
}

// Cells stand side by side in their row, a little apart (spaces that do not run together with
// the blanks around them); a header cell is bold.
void Walker::Cell(NodeIndex node, Context context) {
    if (!m_runs.empty()) {
        Add("\u00A0\u00A0\u00A0", context.style, kNoNumber, kNoNumber, context);
    }
    context.style.bold = context.style.bold || Node(node).IsElement("th");
    Children(node, context);
}

void Walker::Break(const Context& context) {
    // In preformatted text the line break becomes part of the block, which goes on after it.
    if (context.preformatted) {
        Add("\n", context.style, kNoNumber, kNoNumber, context);
        return;
    }
    // With runs gathered, the break ends their block; what follows starts a new one, with no space
    // asked for in between.
    if (!m_runs.empty()) {
        Flush();
        return;
    }
    // A break on a line of its own leaves that line empty.
    Block empty;
    // Pushed directly, because Flush would drop a block that holds nothing but a line break.
    empty.kind = BlockKind::Preformatted;
    empty.indent = context.indent;
    empty.spaceBefore = std::exchange(m_space, 0);
    empty.runs.push_back(TextRun{"\n", context.style});
    m_out.blocks.push_back(std::move(empty));
}

void Walker::Rule() {
    Flush();
    // A larger space still owed is kept: after a paragraph the rule stands 16 below it, not 8.
    // Once the rule has taken that, the call at the end asks for 8 below it.
    Space(kRuleSpace);
    Block rule;
    rule.kind = BlockKind::Rule;
    rule.spaceBefore = std::exchange(m_space, 0);
    m_out.blocks.push_back(std::move(rule));
    Space(kRuleSpace);
}

// A picture is not shown: its alternative text stands in its place.
void Walker::Image(NodeIndex node, const Context& context) {
    const std::string* alternative = Node(node).Attribute("alt");
    if (alternative != nullptr && HasText(*alternative)) {
        TextStyle style = context.style;
        style.colour = kNoteColour;
        // The text keeps the link around it, so a picture used as a link can still be clicked,
        // though it shows in the note colour. It has no shade number and so asks for no
        // background.
        Add("[" + *alternative + "]", style, context.link, kNoNumber, context);
    }
}

void Walker::InlineFrame(NodeIndex node, const Context& context) {
    // The frame is a block of its own: text before it must go out first to stand above it.
    Flush();
    Block frame;
    frame.kind = BlockKind::Frame;
    frame.indent = context.indent;
    frame.spaceBefore = std::exchange(m_space, 0);
    const HtmlNode& element = Node(node);
    const std::string* width = element.Attribute("width");
    const std::string* height = element.Attribute("height");
    // An attribute that is missing or does not start with a number falls back to the default size.
    frame.width = width != nullptr ? LeadingNumber(*width).value_or(kFrameWidth) : kFrameWidth;
    frame.height = height != nullptr ? LeadingNumber(*height).value_or(kFrameHeight) : kFrameHeight;
    // The block holds the position of the frame's content in m_out.frames, not the content itself.
    frame.frame = FrameOf(node, m_out);
    m_out.blocks.push_back(std::move(frame));
}

// Returns the context for the element's children. A tag not listed here gives it back unchanged,
// as does an anchor without href, which is no link.
Walker::Context Walker::Inline(NodeIndex node, Context context) {
    const HtmlNode& element = Node(node);
    const std::string& tag = element.name;
    TextStyle& style = context.style;
    if (tag == "a" && element.Attribute("href") != nullptr) {
        // The size before the push is the position that the new entry gets.
        context.link = static_cast<int>(m_numbers.links.size());
        m_numbers.links.push_back({m_handle, &m_frame, node});
        style.colour = kLinkColour;
        style.underline = true;
    } else if (tag == "b" || tag == "strong") {
        style.bold = true;
    } else if (tag == "i" || tag == "em" || tag == "cite" || tag == "var" || tag == "dfn") {
        style.italic = true;
    } else if (tag == "u" || tag == "ins") {
        style.underline = true;
    } else if (tag == "tt" || tag == "code" || tag == "kbd" || tag == "samp") {
        style.face = TextStyle::Face::Monospace;
        // Lowers the size but does not raise it: code in an h1 goes from 32 to 13, while code in
        // an h6 stays at 11.
        style.size = std::min(style.size, kMonospaceSize);
    } else if (tag == "big") {
        style.size += 3;
    } else if (tag == "small" || tag == "sub" || tag == "sup") {
        // Nested small elements stop at kSmallest: 13 becomes 10, and then 8 instead of 7.
        style.size = std::max(kSmallest, style.size - 3);
    } else if (tag == "font") {
        const std::string* colour = element.Attribute("color");
        // A colour that cannot be read leaves the inherited one, which inside a link is the link
        // colour.
        if (std::optional<COLORREF> parsed = colour ? ParseColour(*colour) : std::nullopt) {
            style.colour = *parsed;
        }
    }
    return context;
}

// Each text node gets a shade number of its own, so that its background can be asked for, and can
// change, separately from its neighbours'.
void Walker::Text(NodeIndex node, const Context& context) {
    const std::string& text = Node(node).text;
    int shade = static_cast<int>(m_numbers.shades.size());
    m_numbers.shades.push_back({m_handle, node});
    Add(text, context.style, context.link, shade, context);
}

void Walker::Add(std::string text, const TextStyle& style, int link, int shade,
                 const Context& context) {
    // Runs of blanks are not counted. The count lives in Numbers, so all frames together share the
    // limit; the run that goes over it is dropped, and what was gathered before it can still be
    // flushed.
    if (HasText(text) && ++m_numbers.runs > kMaxTextBoxes) {
        m_stopped = true;
        m_out.cut = true;
        return;
    }
    // The first run decides for the whole block. Block elements flush before they change the
    // indent or the preformatting, so later runs agree with it.
    if (m_runs.empty()) {
        m_kind = context.preformatted ? BlockKind::Preformatted : BlockKind::Flow;
        m_indent = context.indent;
    }
    m_runs.push_back(TextRun{std::move(text), style, link, shade});
}

// A block of blanks only would take a place without showing anything: it is left out, and the
// space before it stays for the next.
void Walker::Flush() {
    bool shows = std::any_of(m_runs.begin(), m_runs.end(),
                             [](const TextRun& run) { return HasText(run.text); });
    if (shows) {
        Block block;
        block.kind = m_kind;
        block.indent = m_indent;
        block.spaceBefore = std::exchange(m_space, 0);
        // Taking the marker away leaves it on the first block of an item; further paragraphs in
        // the same item get none.
        block.marker = std::exchange(m_marker, std::string());
        block.markerStyle = m_markerStyle;
        block.runs = std::move(m_runs);
        m_out.blocks.push_back(std::move(block));
    }
    // Needed for a block of blanks that was left out, and it gives the vector a known state after
    // the move above.
    m_runs.clear();
}

// As many parts as its rows (or columns) give sizes, each taking the next frame or frameset.
FrameSet Walker::Frameset(NodeIndex node, PageContent& into) {
    const HtmlNode& element = Node(node);
    const std::string* columns = element.Attribute("cols");
    const std::string* rows = element.Attribute("rows");
    FrameSet set;
    // One direction is used. Columns win when there are no rows, or when cols names more than one
    // part: cols="*" with rows="30,*" is split into rows, while cols="50%,50%" is split into
    // columns whatever rows says.
    set.columns = columns != nullptr && (rows == nullptr || Lengths(*columns).size() > 1);
    // With neither attribute, "*" makes a single part that takes everything.
    set.lengths = Lengths(set.columns ? *columns : rows != nullptr ? *rows : "*");
    // Frames beyond the number of lengths are ignored. With too few, the set has fewer frames than
    // lengths.
    for (NodeIndex child = node + 1; child < element.end && set.frames.size() < set.lengths.size();
         child = Node(child).end) {
        if (Node(child).IsElement("frame")) {
            set.frames.push_back(FrameOf(child, into));
        } else if (Node(child).IsElement("frameset")) {
            // A nested frameset becomes a content of its own, so that the positions in its set
            // refer to its own frames and not to those of the outer content.
            PageContent nested;
            nested.frameset = Frameset(child, nested);
            set.frames.push_back(static_cast<int>(into.frames.size()));
            into.frames.push_back(std::move(nested));
        }
    }
    return set;
}

// The frame that the element shows, as the page's frames follow its frame elements; a frame
// that shows nothing is an empty one.
int Walker::FrameOf(NodeIndex element, PageContent& into) {
    const std::vector<Document::Frame>& frames = m_document.Frames();
    PageContent content;
    // The two lists are paired by position; the double bound guards against one being longer than
    // the other.
    for (size_t i = 0; i < frames.size() && i < m_page.frames.size(); ++i) {
        if (frames[i].element == element) {
            content = ContentOfFrame(*m_page.frames[i], m_numbers);
        }
    }
    into.frames.push_back(std::move(content));
    return static_cast<int>(into.frames.size() - 1);
}

PageContent ContentOfFrame(const FrameNode& frame, Numbers& numbers) {
    const ShownPage* page = frame.Page();
    if (page == nullptr) {
        return {};
    }
    // A page without a parsed document is shown as its text.
    if (!page->document) {
        return PlainPageContent(page->page);
    }
    PageContent content;
    Walker(frame, *page, *page->document, content, numbers).Walk();
    return content;
}

} // namespace

// Both callbacks share the ownership of the numbers, which therefore live as long as either of
// them or a copy. They are made after the walk has filled the vectors, and they answer for frames
// at any depth.
PageContent ContentOf(const FrameNode& top, LinkFollower follow) {
    auto numbers = std::make_shared<Numbers>();
    PageContent content = ContentOfFrame(top, *numbers);
    content.follow = [numbers, follow = std::move(follow)](int link) {
        // A number that names no link does nothing, nor does a click when no follower was given.
        if (link < 0 || static_cast<size_t>(link) >= numbers->links.size() || !follow) {
            return;
        }
        const LinkTarget& target = numbers->links[static_cast<size_t>(link)];
        // The handle gives null once the document is gone; its node number would then mean
        // nothing.
        if (target.document->Get() != nullptr) {
            follow(target.frame, target.anchor);
        }
    };
    content.shade = [numbers](int shade) -> std::optional<COLORREF> {
        if (shade < 0 || static_cast<size_t>(shade) >= numbers->shades.size()) {
            return std::nullopt;
        }
        const ShadeSource& source = numbers->shades[static_cast<size_t>(shade)];
        const Document* document = source.document->Get();
        // No colour comes back for a document that is gone, a node without a background, or a
        // colour that cannot be read.
        const std::string* colour =
            document != nullptr ? document->BackgroundShown(source.node) : nullptr;
        return colour != nullptr ? ParseColour(*colour) : std::nullopt;
    };
    return content;
}
