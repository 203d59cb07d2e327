#include "browser/document/HtmlParse.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlstring.h>
#include <mutex>

namespace {

constexpr int kOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
// How often, in callbacks, the clock is read.
constexpr unsigned kClockEvery = 256;

// Builds the tree from the parser's callbacks. The parser closes elements itself, implied ones
// included, so every end it reports is that of the innermost open element.
class Builder {
public:
    explicit Builder(htmlParserCtxtPtr parser)
        : m_parser(parser), m_deadline(std::chrono::steady_clock::now() +
                                       std::chrono::seconds(kMaxHtmlParseSeconds)) {}

    void Start(const xmlChar* name, const xmlChar** attributes) {
        if (!Continues()) {
            return;
        }
        if (m_open.size() >= kMaxHtmlDepth) {
            Stop(PageCut::Depth);
            return;
        }
        HtmlNode& node = Append(HtmlNode::Kind::Element);
        node.name = reinterpret_cast<const char*>(name);
        for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
            const char* value = a[1] != nullptr ? reinterpret_cast<const char*>(a[1]) : "";
            node.attributes.push_back({reinterpret_cast<const char*>(a[0]), value});
        }
        m_open.push_back(static_cast<NodeIndex>(m_tree.nodes.size() - 1));
    }

    void End() {
        if (!m_open.empty() && m_cut == PageCut::None) {
            Close();
        }
    }

    void Text(const xmlChar* characters, int length) {
        if (!Continues()) {
            return;
        }
        std::string_view text(reinterpret_cast<const char*>(characters),
                              static_cast<size_t>(length));
        // Blanks outside every element (before the first tag) carry nothing.
        if (m_open.empty() && text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            return;
        }
        // The parser hands a text over in pieces: they make one node.
        if (!m_tree.nodes.empty() && m_tree.nodes.back().kind == HtmlNode::Kind::Text &&
            m_tree.nodes.back().parent == Parent()) {
            m_tree.nodes.back().text += text;
            return;
        }
        Append(HtmlNode::Kind::Text).text = text;
    }

    ParsedHtml Finish() {
        while (!m_open.empty()) {
            Close();
        }
        if (m_cut == PageCut::None && m_parser->disableSAX != 0) {
            m_cut = PageCut::Parser;
        }
        return {std::move(m_tree), m_cut};
    }

private:
    bool Continues() {
        if (m_cut != PageCut::None) {
            return false;
        }
        if (++m_calls % kClockEvery == 0 && std::chrono::steady_clock::now() > m_deadline) {
            Stop(PageCut::Time);
            return false;
        }
        if (m_tree.nodes.size() >= kMaxHtmlNodes) {
            Stop(PageCut::Nodes);
            return false;
        }
        return true;
    }

    void Stop(PageCut cut) {
        m_cut = cut;
        xmlStopParser(m_parser);
    }

    NodeIndex Parent() const { return m_open.empty() ? kNoNode : m_open.back(); }

    HtmlNode& Append(HtmlNode::Kind kind) {
        HtmlNode& node = m_tree.nodes.emplace_back();
        node.kind = kind;
        node.parent = Parent();
        node.depth = static_cast<std::uint16_t>(m_open.size());
        node.end = static_cast<NodeIndex>(m_tree.nodes.size());
        return node;
    }

    void Close() {
        m_tree.nodes[m_open.back()].end = static_cast<NodeIndex>(m_tree.nodes.size());
        m_open.pop_back();
    }

    htmlParserCtxtPtr m_parser;
    std::chrono::steady_clock::time_point m_deadline;
    HtmlTree m_tree;
    std::vector<NodeIndex> m_open;
    PageCut m_cut = PageCut::None;
    unsigned m_calls = 0;
};

Builder& BuilderOf(void* context) {
    return *static_cast<Builder*>(context);
}

void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
    BuilderOf(context).Start(name, attributes);
}

void OnEnd(void* context, const xmlChar*) {
    BuilderOf(context).End();
}

void OnText(void* context, const xmlChar* characters, int length) {
    BuilderOf(context).Text(characters, length);
}

// Script and style contents come as character data too; comments and the rest are not set and
// so are dropped.
htmlSAXHandler Callbacks() {
    htmlSAXHandler callbacks{};
    callbacks.startElement = OnStart;
    callbacks.endElement = OnEnd;
    callbacks.characters = OnText;
    callbacks.ignorableWhitespace = OnText;
    callbacks.cdataBlock = OnText;
    callbacks.initialized = 1;
    return callbacks;
}

bool IsUtf8(std::string_view bytes) {
    const auto* next = reinterpret_cast<const xmlChar*>(bytes.data());
    for (size_t left = bytes.size(); left > 0;) {
        int length = static_cast<int>(std::min<size_t>(left, 4));
        if (xmlGetUTF8Char(next, &length) < 0) {
            return false;
        }
        next += length;
        left -= static_cast<size_t>(length);
    }
    return true;
}

// A charset that libxml2 does not know counts as none.
void ChooseEncoding(htmlParserCtxtPtr parser, std::string_view bytes,
                    const std::optional<std::string>& charset) {
    xmlCharEncodingHandlerPtr encoding =
        charset ? xmlFindCharEncodingHandler(charset->c_str()) : nullptr;
    if (encoding == nullptr && IsUtf8(bytes)) {
        encoding = xmlFindCharEncodingHandler("UTF-8");
    }
    if (encoding != nullptr) {
        (void)xmlSwitchToEncoding(parser, encoding);
    }
}

} // namespace

void PrepareHtmlParser() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::string PageCutText(PageCut cut) {
    switch (cut) {
    case PageCut::None:
        return "not cut";
    case PageCut::Depth:
        return "it is nested deeper than " + std::to_string(kMaxHtmlDepth) + " elements";
    case PageCut::Nodes:
        return "it has more than " + std::to_string(kMaxHtmlNodes) + " elements and texts";
    case PageCut::Time:
        return "it took longer than " + std::to_string(kMaxHtmlParseSeconds) + " s to read";
    case PageCut::Attributes:
        return "an element has more than " + std::to_string(kMaxHtmlAttributes) + " attributes";
    case PageCut::Parser:
        return "the parser stopped before its end";
    }
    return "cut";
}

ParsedHtml ParseHtml(std::string_view bytes, const std::optional<std::string>& charset) {
    PrepareHtmlParser();
    if (bytes.empty()) {
        return {};
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return {{}, PageCut::Parser};
    }
    const size_t readable = EndBeforeCrowdedTag(bytes);
    if (readable == 0) {
        return {{}, PageCut::Attributes};
    }
    htmlParserCtxtPtr parser = htmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(readable));
    if (parser == nullptr) {
        return {{}, PageCut::Parser};
    }
    const htmlSAXHandler callbacks = Callbacks();
    std::memcpy(parser->sax, &callbacks, sizeof callbacks);
    Builder builder(parser);
    parser->userData = &builder;
    (void)htmlCtxtUseOptions(parser, kOptions);
    ChooseEncoding(parser, bytes, charset);
    (void)htmlParseDocument(parser);
    ParsedHtml parsed = builder.Finish();
    htmlFreeParserCtxt(parser);
    if (parsed.cut == PageCut::None && readable < bytes.size()) {
        parsed.cut = PageCut::Attributes;
    }
    return parsed;
}
