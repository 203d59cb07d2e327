// What the page view is given to lay out of the pages that a window's frames show.

#include "browser/window/DocumentContent.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ShownPage> HtmlPage(const std::string& html,
                                    const std::string& url = "http://site.example/page.html") {
    auto page = std::make_unique<ShownPage>();
    // The body stays empty because the text is taken from the parsed document below. No child
    // frames are made either: a test that wants them adds the nodes itself.
    page->page = Page{url, 200, "text/html", ""};
    page->document = std::make_unique<Document>(url, ParseHtml(html, std::nullopt));
    return page;
}

// A run as its text with what it looks like: {b} bold, {i} italic, {u} underlined, {m}
// monospace, {l} a link, and its size when it is not the body's.
std::string Described(const TextRun& run) {
    // The marks come in a fixed order with the size last, so a bold, underlined link reads {bul}
    // and a level-one heading {b32}.
    std::string marks;
    marks += run.style.bold ? "b" : "";
    marks += run.style.italic ? "i" : "";
    marks += run.style.underline ? "u" : "";
    marks += run.style.face == TextStyle::Face::Monospace ? "m" : "";
    marks += run.link != kNoNumber ? "l" : "";
    marks += run.style.size != 16 ? std::to_string(run.style.size) : "";
    return run.text + (marks.empty() ? "" : "{" + marks + "}");
}

// Each block as "kind indent space marker|run|run...".
std::vector<std::string> Described(const PageContent& content) {
    std::vector<std::string> blocks;
    for (const Block& block : content.blocks) {
        // Indexed by the numeric value of the block's kind, so the names must stay in the order of
        // that enumeration.
        const char* kinds[] = {"flow", "pre", "rule", "frame"};
        // A first list item thus reads "flow 40 16", its bullet and "|a": indented by 40, with 16
        // of space before it.
        std::string line = std::string(kinds[static_cast<int>(block.kind)]) + " " +
                           std::to_string(block.indent) + " " + std::to_string(block.spaceBefore) +
                           (block.marker.empty() ? "" : " " + block.marker);
        for (const TextRun& run : block.runs) {
            line += "|" + Described(run);
        }
        blocks.push_back(line);
    }
    return blocks;
}

// The frame is gone when this returns, so callers look at the blocks and leave the content's
// follow and shade alone.
PageContent ContentOfHtml(const std::string& html) {
    FrameNode top(nullptr);
    top.Show(HtmlPage(html));
    return ContentOf(top, {});
}

// The space between two blocks is the larger of their margins and not the sum: a paragraph has 16
// of its own, but after a heading with 21 it gets 21. Each list level indents by 40, and a nested
// list adds no space. One br starts a new block; a second one in a row makes a block of its own
// that holds just a newline. A picture shows as its alt text in brackets, or not at all without
// one, and three no-break spaces part the cells of a row.
TEST(DocumentContent, ElementsBecomeBlocksAndRunsAsABrowserShowsThem) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> blocks;
    } cases[] = {
        {"headings and paragraphs",
         "<h1>Title</h1><p>One <b>two</b> <i>three</i></p>",
         {"flow 0 21|Title{b32}", "flow 0 21|One |two{b}| |three{i}"}},
        {"lists, nested, with bullets and numbers",
         "<ul><li>a</li><li>b<ol start=3><li>c</li><li>d</li></ol></li></ul>",
         {"flow 40 16 \u2022|a", "flow 40 0 \u2022|b", "flow 80 0 3.|c", "flow 80 0 4.|d"}},
        {"preformatted text, breaks and a rule",
         "<pre>x  y\nz</pre>a<br>b<br><br>c<hr>d",
         {"pre 0 16|x  y\nz{m13}", "flow 0 16|a", "flow 0 0|b", "pre 0 0|\n", "flow 0 0|c",
          "rule 0 8", "flow 0 8|d"}},
        {"links, named anchors, pictures and what a reader never sees",
         "<title>T</title><script>x()</script><style>p{}</style><p>see <a href=x.html>go "
         "<b>on</b></a> <a name=here>here</a> <img alt=map><img src=p.png></p>",
         {"flow 0 16|see |go {ul}|on{bul}| |here| |[map]"}},
        {"a table's cells side by side, header cells bold",
         "<table><tr><th>A</th><td>1</td></tr><tr><td>2</td></tr></table>",
         {"flow 0 0|A{b}|\u00A0\u00A0\u00A0|1", "flow 0 0|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Described(ContentOfHtml("<html><body>" + c.html + "</body></html>")), c.blocks);
    }
}

TEST(DocumentContent, APageCutByTheParserEndsWithANoteThatSaysWhy) {
    std::string deep;
    // The count has to exceed the parser's depth limit, so it must grow if that limit is ever
    // raised past it. The elements are left open, which puts "end" below the cut.
    for (int i = 0; i < 300; ++i) {
        deep += "<div>";
    }
    PageContent content = ContentOfHtml("<body><p>start</p>" + deep + "end</body>");
    std::vector<std::string> blocks = Described(content);
    // Calling front or back on an empty vector is undefined, so the test must stop here if there
    // are no blocks.
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), "flow 0 16|start");
    // Matches just the beginning of the note, which leaves the words after "deeper" free to
    // change.
    EXPECT_NE(blocks.back().find("Only the start of this page is shown: it is nested deeper"),
              std::string::npos)
        << blocks.back();
}

TEST(DocumentContent, APageThatIsNotHtmlShowsAsItsTextOrSaysWhatItIs) {
    struct Case {
        const char* type;
        std::vector<std::string> blocks;
    } cases[] = {
        {"text/plain; charset=utf-8", {"pre 0 0|line one\n  line two{m13}"}},
        {"", {"pre 0 0|line one\n  line two{m13}"}},
        {"image/png",
         {"flow 0 0|This page is of the type image/png, which the browser does not show."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FrameNode top(nullptr);
        auto page = std::make_unique<ShownPage>();
        // No document is set, so the text has to come from this body. A parameter after the type,
        // such as the charset, does not matter, and an empty type is treated as plain text.
        page->page = Page{"http://site.example/file", 200, c.type, "line one\n  line two"};
        top.Show(std::move(page));
        EXPECT_EQ(Described(ContentOf(top, {})), c.blocks);
    }
}

// The run whose text is that one.
const TextRun& RunOf(const PageContent& content, const std::string& text) {
    // Takes the first run whose whole text is equal, trailing spaces included. The result points
    // into the content, which must outlive it.
    for (const Block& block : content.blocks) {
        for (const TextRun& run : block.runs) {
            if (run.text == text) {
                return run;
            }
        }
    }
    // A reference must be returned even when nothing matches. Being static, this run is still
    // there after the return, and the test can go on to report its other failures.
    static const TextRun none;
    ADD_FAILURE() << "no run " << text;
    return none;
}

TEST(DocumentContent, LinksAndBackgroundsAreAnsweredByTheDocumentWhileItIsShown) {
    FrameNode top(nullptr);
    top.Show(HtmlPage("<p>text <a href=next.html>next</a></p>"));
    Document& document = *top.Page()->document;
    NodeIndex anchor = document.Anchors().front();
    std::vector<std::pair<const FrameNode*, NodeIndex>> followed;
    PageContent content = ContentOf(
        top, [&](const FrameNode* frame, NodeIndex at) { followed.emplace_back(frame, at); });
    const TextRun& link = RunOf(content, "next");
    const TextRun& text = RunOf(content, "text ");
    content.follow(link.link);
    // Plain text carries no link number, so this call must add nothing: one entry is expected
    // after two calls.
    content.follow(text.link);
    EXPECT_EQ(followed, (std::vector<std::pair<const FrameNode*, NodeIndex>>{{&top, anchor}}));

    struct Step {
        std::optional<std::string> colour;
        // The hexadecimal digits are in the order red, green, blue: FF, C0 and CB are 255, 192 and
        // 203. The last step takes the colour away again.
        std::optional<COLORREF> shown;
    } steps[] = {{"yellow", RGB(255, 255, 0)}, {"#FFC0CB", RGB(255, 192, 203)}, {{}, {}}};
    for (const Step& step : steps) {
        document.SetBackground(anchor, step.colour);
        // The content was built before any colour was set, so shade has to ask the document at
        // each call and not keep an earlier answer.
        EXPECT_EQ(content.shade(link.shade), step.shown);
        EXPECT_EQ(content.shade(text.shade), std::nullopt);
    }

    // Once the page is left, the content's numbers answer nothing.
    document.SetBackground(anchor, "red");
    // Red was set just before, so an empty answer below can only come from the page having been
    // left. The reference to its document must not be used from here on.
    top.Show(HtmlPage("<p>another</p>"));
    content.follow(link.link);
    EXPECT_EQ(followed.size(), 1u);
    EXPECT_EQ(content.shade(link.shade), std::nullopt);
}

// Child frame nodes need a site. This one has no window and refuses each navigation, so the test
// gives the frames their pages by hand.
class NoSite final : public FrameSite {
public:
    HWND FrameWindow() const override { return nullptr; }
    bool NavigateFrom(FrameNode&, const std::string&, const std::optional<std::string>&) override {
        return false;
    }
};

TEST(DocumentContent, FramesAndFramesetsHoldTheContentOfTheirFramesPages) {
    // Declared before the frame, and so destroyed after it, because the child nodes are given a
    // reference to this site.
    NoSite site;
    FrameNode top(nullptr);
    std::unique_ptr<ShownPage> page =
        HtmlPage("<frameset cols='30%,*'><frame src=a.html><frameset rows='100,*'>"
                 "<frame src=b.html><frame src=c.html></frameset></frameset>");
    const std::vector<Document::Frame>& elements = page->document->Frames();
    // The frames of the nested frameset are listed with the outer one's, in document order: a, b,
    // c.
    ASSERT_EQ(elements.size(), 3u);
    for (size_t i = 0; i < elements.size(); ++i) {
        page->frames.push_back(std::make_unique<FrameNode>(site, top, elements[i]));
    }
    // The third frame's navigation was cancelled: it shows nothing.
    page->frames[0]->Show(HtmlPage("<p>left</p>"));
    page->frames[1]->Show(HtmlPage("<p>top right <iframe src=i.html width=120></iframe></p>"));
    // The children are filled first, because this move leaves the page pointer empty.
    top.Show(std::move(page));

    PageContent content = ContentOf(top, {});
    ASSERT_TRUE(content.frameset);
    EXPECT_TRUE(content.frameset->columns);
    ASSERT_EQ(content.frameset->lengths.size(), 2u);
    EXPECT_EQ(content.frameset->lengths[0].unit, FrameLength::Unit::Percent);
    EXPECT_EQ(content.frameset->lengths[0].value, 30);
    EXPECT_EQ(content.frameset->lengths[1].unit, FrameLength::Unit::Share);
    // These index the content's own frames: 0 is the left page and 1 the nested frameset, which
    // has content and rows of its own.
    ASSERT_EQ(content.frameset->frames, (std::vector<int>{0, 1}));
    EXPECT_EQ(Described(content.frames[0]), (std::vector<std::string>{"flow 0 16|left"}));
    const PageContent& right = content.frames[1];
    ASSERT_TRUE(right.frameset);
    EXPECT_FALSE(right.frameset->columns);
    ASSERT_EQ(right.frames.size(), 2u);
    EXPECT_EQ(Described(right.frames[0]),
              (std::vector<std::string>{"flow 0 16|top right ", "frame 0 0"}));
    EXPECT_EQ(right.frames[0].blocks[1].width, 120);
    // The iframe gives a width but no height, so it gets 150, the usual default in HTML.
    EXPECT_EQ(right.frames[0].blocks[1].height, 150);
    EXPECT_TRUE(right.frames[1].blocks.empty());
}

} // namespace
