#pragma once

// Reading a page of HTML into its tree, with the parser's limits. Reaching a limit keeps what
// came before it and says where the page was cut.

#include "browser/document/HtmlAttributes.h"
#include "browser/document/HtmlTree.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxHtmlDepth = 200;
inline constexpr std::size_t kMaxHtmlNodes = 500000;
inline constexpr int kMaxHtmlParseSeconds = 10;

enum class PageCut {
    None,
    // Elements nested deeper than kMaxHtmlDepth.
    Depth,
    // More than kMaxHtmlNodes elements and texts.
    Nodes,
    // Reading the page took longer than kMaxHtmlParseSeconds.
    Time,
    // An element with more than kMaxHtmlAttributes attributes: the page ends before it.
    Attributes,
    // The parser itself stopped before the end of the page.
    Parser,
};

// Why the page was cut, as a clause: "it is nested deeper than 200 elements".
std::string PageCutText(PageCut cut);

struct ParsedHtml {
    HtmlTree tree;
    PageCut cut = PageCut::None;
};

// Parses the bytes of a page with libxml2's HTML parser, recovering from bad markup, without
// network access. The charset is the one the server named, if libxml2 knows it; without one,
// bytes that are valid UTF-8 are read as UTF-8, others as the page declares or as Latin-1. Comments
// and processing instructions are dropped. Any thread.
ParsedHtml ParseHtml(std::string_view bytes, const std::optional<std::string>& charset);

// libxml2 must be set up once before threads use it: the host calls this before its first
// window, and ParseHtml makes sure of it too.
void PrepareHtmlParser();
