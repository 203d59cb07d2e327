// The document model without a window: pages parsed into their trees, and the COM objects that
// the system calls on them.

#include "browser/document/Document.h"

#include "browser/document/Bstr.h"
#include "platform/browser/Html.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/com/Variants.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kPageUrl = "http://site.example/dir/page.html";

std::unique_ptr<Document> Parse(const std::string& html, std::string url = kPageUrl) {
    return std::make_unique<Document>(std::move(url), ParseHtml(html, std::nullopt));
}

// What the system does with a document: the elements of the tag, each as its anchor.
struct Anchors {
    // Takes the path from the automation object to the document interface, to the collection of
    // all elements, and to those with the tag. The tag is asked for in upper case although the
    // tree keeps names in lower case, so the match must ignore case.
    explicit Anchors(Document& document) {
        EXPECT_HR(S_OK, document.Automation()->QueryInterface(IID_IHTMLDocument2, html.PutVoid()));
        EXPECT_HR(S_OK, html->get_all(all.Put()));
        BSTR a = SysAllocString(u"A");
        ComPtr<IDispatch> tagged;
        EXPECT_HR(S_OK, all->tags(BstrVariant(a), tagged.Put()));
        // A string passed into a COM call stays the caller's, so it is freed here once the call is
        // done.
        SysFreeString(a);
        EXPECT_HR(S_OK, tagged->QueryInterface(IID_IHTMLElementCollection, anchors.PutVoid()));
    }

    // A text range comes from the body element's own interface, so the plain element has to be
    // asked for that first.
    ComPtr<IHTMLTxtRange> BodyRange() {
        ComPtr<IHTMLElement> body;
        EXPECT_HR(S_OK, html->get_body(body.Put()));
        ComPtr<IHTMLBodyElement> bodyElement;
        EXPECT_HR(S_OK, body->QueryInterface(IID_IHTMLBodyElement, bodyElement.PutVoid()));
        ComPtr<IHTMLTxtRange> range;
        EXPECT_HR(S_OK, bodyElement->createTextRange(range.Put()));
        return range;
    }
    LONG Length() {
        // Starts at a value that no collection has, so a call that succeeds without writing the
        // length shows up.
        LONG length = -1;
        EXPECT_HR(S_OK, anchors->get_length(&length));
        return length;
    }
    ComPtr<IDispatch> Item(LONG position) {
        ComPtr<IDispatch> element;
        // The second variant matters for lookups by name and is zero here. A position outside the
        // collection also succeeds but gives a null element, so Href must be called with a valid
        // position.
        EXPECT_HR(S_OK, anchors->item(LongVariant(position), LongVariant(0), element.Put()));
        return element;
    }
    std::string Href(LONG position) {
        ComPtr<IHTMLAnchorElement> anchor;
        EXPECT_HR(S_OK, Item(position)->QueryInterface(IID_IHTMLAnchorElement, anchor.PutVoid()));
        BSTR href = nullptr;
        EXPECT_HR(S_OK, anchor->get_href(&href));
        // The text is copied out before the string, which the caller of get_href owns, is freed.
        std::string text = TextOfBstr(href);
        SysFreeString(href);
        return text;
    }

    // These references keep the COM objects alive after the document itself is destroyed, which
    // the test of a document that is gone relies on.
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElementCollection> all;
    ComPtr<IHTMLElementCollection> anchors;
};

// The input leaves out html, head and body, does not close its paragraphs and closes b before i.
// The parser has to supply or repair all of that, decode the entity in the title and keep the
// script's text raw, with its closing p tag inside a string.
TEST(Html, ParseKeepsElementsAndTextsInDocumentOrder) {
    ParsedHtml parsed = ParseHtml("<title>T &amp; U</title><p>one<p>two <A HREF=x NAME=n>link</A>"
                                  "<script>if (a<b) x='</p>';</script><b>bold<i>it</b>after",
                                  std::nullopt);
    EXPECT_EQ(parsed.cut, PageCut::None);
    std::string shape;
    // Writes the nodes as a flat list, elements in angle brackets and texts in square ones.
    // Nesting does not show here, so the parent and end of a node are checked separately below.
    for (const HtmlNode& node : parsed.tree.nodes) {
        shape +=
            node.kind == HtmlNode::Kind::Element ? "<" + node.name + ">" : "[" + node.text + "]";
    }
    EXPECT_EQ(shape, "<html><head><title>[T & U]<body><p>[one]<p>[two ]<a>[link]<script>"
                     "[if (a<b) x='</p>';]<b>[bold]<i>[it][after]");
    // Each subtree is the run of nodes after its root, and names are in lower case.
    const HtmlNode& anchor = parsed.tree.nodes[9];
    ASSERT_TRUE(anchor.IsElement("a"));
    // The end is one past the last node of the subtree: the anchor is node 9 and its text node 10,
    // so the end is 11.
    EXPECT_EQ(anchor.end, 11u);
    EXPECT_EQ(parsed.tree.nodes[10].parent, 9u);
    ASSERT_NE(anchor.Attribute("name"), nullptr);
    EXPECT_EQ(*anchor.Attribute("href"), "x");
}

// A charset from the server wins even over bytes that are valid UTF-8: C3 A9 read as ISO-8859-1
// becomes two characters, written as C3 83 C2 A9. An unknown name counts as none. A lone E9 or 80
// is not valid UTF-8, so the page's own charset or a single-byte default decides; 80 is the euro
// sign in windows-1252.
TEST(Html, CharsetComesFromTheServerElseUtf8ElseThePage) {
    struct Case {
        const char* bytes;
        std::optional<std::string> charset;
        const char* text;
    } cases[] = {
        {"<p>caf\xC3\xA9", std::nullopt, "caf\xC3\xA9"},
        {"<p>caf\xE9", std::nullopt, "caf\xC3\xA9"},
        {"<p>caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
        {"<p>caf\xC3\xA9", "ISO-8859-1", "caf\xC3\x83\xC2\xA9"},
        {"<p>caf\xC3\xA9", "no-such-charset", "caf\xC3\xA9"},
        {"<meta charset=windows-1252><p>\x80", std::nullopt, "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto document = std::make_unique<Document>(kPageUrl, ParseHtml(c.bytes, c.charset));
        EXPECT_EQ(document->Text(*document->Body()), c.text);
    }
}

TEST(Html, LimitsCutThePageWhereTheyAreReached) {
    std::string deep;
    for (size_t i = 0; i < kMaxHtmlDepth + 50; ++i) {
        deep += "<div>";
    }
    std::string many = "<body>";
    // The html and body elements count as well, so this many br elements go past the limit.
    for (size_t i = 0; i < kMaxHtmlNodes; ++i) {
        many += "<br>";
    }
    // Attributes whose values hide the tag's end from a reader that ignores quotes.
    auto crowded = [](size_t count) {
        std::string tag = "<p";
        for (size_t i = 0; i < count; ++i) {
            // Each name is different, because HTML parsers drop an attribute that repeats an
            // earlier name. The quoted value holds a closing bracket, which must not be taken for
            // the end of the tag.
            tag += " a" + std::to_string(i) + "='<b>'";
        }
        return tag + ">";
    };
    // The attribute limit is inclusive: exactly kMaxHtmlAttributes pass and one more cuts the
    // page. Text that looks like attributes inside a comment or a script does not count towards
    // it.
    struct Case {
        const char* name;
        std::string html;
        PageCut cut;
    } cases[] = {
        {"deep", deep + "deepest<p>after", PageCut::Depth},
        {"many", many, PageCut::Nodes},
        // So many that the parser alone would take hours over them.
        {"crowded", "<p>before</p>" + crowded(400000) + "after", PageCut::Attributes},
        {"crowded past the limit", "<p>before</p>" + crowded(kMaxHtmlAttributes + 1),
         PageCut::Attributes},
        {"crowded at the limit", crowded(kMaxHtmlAttributes) + "x", PageCut::None},
        {"crowded in a comment and a script",
         "<!--" + crowded(40000) + "--><script>" + crowded(40000) + "</script>", PageCut::None},
        {"within", "<p>x</p>", PageCut::None},
        {"empty", "", PageCut::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedHtml parsed = ParseHtml(c.html, std::nullopt);
        EXPECT_EQ(parsed.cut, c.cut);
        // What comes before the cut is kept.
        if (c.cut == PageCut::Attributes) {
            // The four nodes are html, body, p and its text, so "before" has index 3. Neither the
            // crowded tag nor what follows it may leave a node. The test must stop here if there
            // are fewer, since the next line reads that index.
            ASSERT_GE(parsed.tree.nodes.size(), 4u);
            EXPECT_EQ(parsed.tree.nodes[3].text, "before");
            EXPECT_EQ(parsed.tree.nodes.size(), 4u);
        }
        // Both limits hold for every case, so a page that was cut still gives a tree within them.
        EXPECT_LE(parsed.tree.nodes.size(), kMaxHtmlNodes);
        for (const HtmlNode& node : parsed.tree.nodes) {
            EXPECT_LE(node.depth, kMaxHtmlDepth);
        }
    }
}

// An anchor with no href answers with an empty string, but one with an empty href answers with the
// page's own URL. Spaces around a reference are dropped. Only the first base element counts, and
// it is itself resolved against the page: "../up/" from /dir/ gives /up/, so "x" becomes /up/x.
TEST(Document, AnchorsInDocumentOrderWithHrefsResolvedAgainstTheBase) {
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> hrefs;
    } cases[] = {
        {"page url",
         "<a href='b.html'>1</a><a name=top>2</a><p><a href=' /c?q=1#frag '>3</a>"
         "<a href=''>4</a><a href='http://other.example/'>5</a><a href='#here'>6</a>",
         {"http://site.example/dir/b.html", "", "http://site.example/c?q=1#frag",
          "http://site.example/dir/page.html", "http://other.example/",
          "http://site.example/dir/page.html#here"}},
        {"base element",
         "<head><base href='../up/'><base href='http://ignored/'></head><a href=x>x</a>",
         {"http://site.example/up/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Parse(c.html);
        Anchors anchors(*document);
        // The positions below must exist, so a wrong count ends the test here.
        ASSERT_EQ(anchors.Length(), static_cast<LONG>(c.hrefs.size()));
        for (size_t i = 0; i < c.hrefs.size(); ++i) {
            EXPECT_EQ(anchors.Href(static_cast<LONG>(i)), c.hrefs[i]) << i;
        }
        // Past either end there is no element.
        for (LONG outside : {LONG{-1}, anchors.Length()}) {
            ComPtr<IDispatch> none;
            EXPECT_HR(S_OK,
                      anchors.anchors->item(LongVariant(outside), LongVariant(0), none.Put()));
            EXPECT_FALSE(none);
        }
    }
}

TEST(Document, ObjectsAnswerTheirInterfacesAndRefuseBadArguments) {
    auto document = Parse("<body><p>text <a href=x>link</a></p></body>");
    Anchors anchors(*document);
    LONG all = 0;
    EXPECT_HR(S_OK, anchors.all->get_length(&all));
    // Texts are not part of the collection, so paragraph and anchor are at positions 2 and 3.
    EXPECT_EQ(all, 4); // html, body, p, a

    // An anchor is an element too; a paragraph is no anchor and no body.
    ComPtr<IDispatch> paragraph;
    ASSERT_HR(S_OK, anchors.all->item(LongVariant(2), LongVariant(0), paragraph.Put()));
    // Starts as a bad address, to prove that a refused call sets its result to null, as COM asks
    // of QueryInterface. The calls below are checked in the same way.
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_HR(E_NOINTERFACE, paragraph->QueryInterface(IID_IHTMLAnchorElement, &out));
    EXPECT_EQ(out, nullptr);
    ComPtr<IHTMLElement> element;
    EXPECT_HR(S_OK, anchors.Item(0)->QueryInterface(IID_IHTMLElement, element.PutVoid()));

    ComPtr<IHTMLElement> body;
    ASSERT_HR(S_OK, anchors.html->get_body(body.Put()));
    ComPtr<IHTMLBodyElement> bodyElement;
    EXPECT_HR(S_OK, body->QueryInterface(IID_IHTMLBodyElement, bodyElement.PutVoid()));

    IDispatch* poisoned = reinterpret_cast<IDispatch*>(0xdeadbeef);
    // A tag has to be given as a string, so a number is refused.
    EXPECT_HR(E_INVALIDARG, anchors.all->tags(LongVariant(1), &poisoned));
    EXPECT_EQ(poisoned, nullptr);
    poisoned = reinterpret_cast<IDispatch*>(0xdeadbeef);
    EXPECT_HR(E_INVALIDARG, anchors.all->item(MakeVariant(VT_EMPTY), LongVariant(0), &poisoned));
    EXPECT_EQ(poisoned, nullptr);
    EXPECT_HR(E_POINTER, anchors.anchors->get_length(nullptr));
}

TEST(Document, BackColorColoursTheTextOfTheRange) {
    auto document = Parse("<body><p>before <a href=x>one <b>bold</b></a> <a href=y>two</a></p>");
    Anchors anchors(*document);
    ComPtr<IHTMLTxtRange> range = anchors.BodyRange();
    ASSERT_TRUE(range);

    // Does what the system does to colour an anchor: moves the range to the element, then runs the
    // command on the range. Returns the command's result so that refusals can be tested too.
    auto run = [&](LONG anchor, const char16_t* command, const char16_t* colour) {
        ComPtr<IHTMLElement> element;
        EXPECT_HR(S_OK, anchors.Item(anchor)->QueryInterface(IID_IHTMLElement, element.PutVoid()));
        EXPECT_HR(S_OK, range->moveToElementText(element.Get()));
        BSTR name = SysAllocString(command);
        BSTR value = SysAllocString(colour);
        VARIANT_BOOL done = VARIANT_FALSE;
        HRESULT result = range->execCommand(name, VARIANT_FALSE, BstrVariant(value), &done);
        SysFreeString(name);
        SysFreeString(value);
        // The flag has to agree with the result. It is compared with VARIANT_FALSE because
        // VARIANT_TRUE is -1 and not 1.
        EXPECT_EQ(done != VARIANT_FALSE, SUCCEEDED(result));
        return result;
    };
    auto shown = [&](size_t anchor) {
        const std::string* colour = document->BackgroundShown(document->Anchors()[anchor]);
        return colour != nullptr ? *colour : std::string("(none)");
    };
    // Nodes are numbered in document order: the anchor, then its text "one ", then the b element,
    // hence two further on.
    const NodeIndex bold = document->Anchors()[0] + 2;
    ASSERT_TRUE(document->Node(bold).IsElement("b"));

    EXPECT_HR(S_OK, run(0, u"BackColor", u"YELLOW"));
    // The command's name is matched without regard to case, while the colour is kept just as it
    // was written.
    EXPECT_HR(S_OK, run(1, u"backcolor", u"#ffc0cb"));
    EXPECT_EQ(shown(0), "YELLOW");
    // The b element has no colour of its own and shows that of the anchor around it.
    EXPECT_EQ(*document->BackgroundShown(bold), "YELLOW");
    EXPECT_EQ(shown(1), "#ffc0cb");
    // The node before the first anchor is the text "before ", which lies outside the range and so
    // stays uncoloured.
    EXPECT_EQ(document->BackgroundShown(document->Anchors()[0] - 1), nullptr);

    // A colour that names none, and another command, change nothing.
    EXPECT_HR(E_INVALIDARG, run(0, u"BackColor", u"YELLOWISH"));
    EXPECT_HR(E_NOTIMPL, run(0, u"ForeColor", u"RED"));
    EXPECT_EQ(shown(0), "YELLOW");

    // NONE takes the colour away instead of setting one. The nested b element loses it too, while
    // the second anchor keeps its own.
    EXPECT_HR(S_OK, run(0, u"BackColor", u"NONE"));
    EXPECT_EQ(shown(0), "(none)");
    EXPECT_EQ(document->BackgroundShown(bold), nullptr);
    EXPECT_EQ(shown(1), "#ffc0cb");

    // An element of another document is not this range's to move to.
    auto other = Parse("<a href=z>z</a>");
    Anchors elsewhere(*other);
    ComPtr<IHTMLElement> foreign;
    ASSERT_HR(S_OK, elsewhere.Item(0)->QueryInterface(IID_IHTMLElement, foreign.PutVoid()));
    EXPECT_HR(E_INVALIDARG, range->moveToElementText(foreign.Get()));
    EXPECT_HR(E_INVALIDARG, range->moveToElementText(nullptr));
}

TEST(Document, ObjectsOfADocumentThatIsGoneFailCleanly) {
    auto document = Parse("<body><a href=x>x</a></body>");
    Anchors anchors(*document);
    // The objects are gathered while the document lives, and then used after it is gone.
    ComPtr<IDispatch> item = anchors.Item(0);
    ComPtr<IHTMLAnchorElement> anchor;
    ASSERT_HR(S_OK, item->QueryInterface(IID_IHTMLAnchorElement, anchor.PutVoid()));
    ComPtr<IHTMLTxtRange> range = anchors.BodyRange();
    ASSERT_TRUE(range);
    ComPtr<IHTMLDocument2> html = anchors.html;

    // Destroys the document while references to its COM objects are still held, so each of them
    // must notice that and not touch the freed tree.
    document.reset();

    BSTR href = reinterpret_cast<BSTR>(0xdeadbeef);
    EXPECT_HR(E_FAIL, anchor->get_href(&href));
    // The bad address must have been replaced by null, since a caller would otherwise free it as a
    // string.
    EXPECT_EQ(href, nullptr);
    LONG length = -1;
    EXPECT_HR(E_FAIL, anchors.anchors->get_length(&length));
    // The length is reset from -1 to 0, so a caller that ignores the error loops over nothing.
    EXPECT_EQ(length, 0);
    ComPtr<IHTMLElementCollection> all;
    EXPECT_HR(E_FAIL, html->get_all(all.Put()));
    EXPECT_FALSE(all);
    ComPtr<IHTMLElement> element;
    // Asking for another interface needs no document, so it still succeeds. What fails is the use
    // of the element in the next call.
    ASSERT_HR(S_OK, item->QueryInterface(IID_IHTMLElement, element.PutVoid()));
    EXPECT_HR(E_FAIL, range->moveToElementText(element.Get()));
    BSTR name = SysAllocString(u"BackColor");
    BSTR value = SysAllocString(u"RED");
    EXPECT_HR(E_FAIL, range->execCommand(name, VARIANT_FALSE, BstrVariant(value), nullptr));
    SysFreeString(name);
    SysFreeString(value);
}

TEST(Document, TitleBodyFramesAndTexts) {
    // Runs of spaces in the title become one and those at its ends go. A frame whose src is
    // missing or blank is left out, as is the iframe inside noframes; a frame with no name has an
    // empty one.
    auto frames = Parse("<title> The   page </title><frameset><frame src=left.html name=left>"
                        "<frame src=' '><frame name=nosrc><frame src=/right.html>"
                        "<noframes><iframe src=hidden.html></iframe></noframes></frameset>");
    EXPECT_EQ(frames->Title(), "The page");
    ASSERT_TRUE(frames->Body());
    // A page made of frames has no body element, so its frameset stands in for one.
    EXPECT_TRUE(frames->Node(*frames->Body()).IsElement("frameset"));
    std::vector<std::string> found;
    for (const Document::Frame& frame : frames->Frames()) {
        found.push_back(frame.name + "=" + frame.url);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"left=http://site.example/dir/left.html",
                                               "=http://site.example/right.html"}));

    auto inline_ = Parse("<body><iframe src=a.html name=a><iframe src=b.html></iframe></iframe>"
                         "<a href=x> one\n two<br>three <script>no</script></a>");
    // What stands inside an iframe is not read as elements, so the nested one is not found.
    ASSERT_EQ(inline_->Frames().size(), 1u);
    EXPECT_EQ(inline_->Frames()[0].name, "a");
    // A line break in the source and a br each count as one space, the spaces at both ends are
    // dropped and the script's text is skipped.
    EXPECT_EQ(inline_->Text(inline_->Anchors()[0]), "one two three");
    EXPECT_EQ(inline_->Title(), "");
}

} // namespace
