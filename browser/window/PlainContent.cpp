#include "browser/window/PlainContent.h"

#include <cctype>

namespace {

constexpr LONG kMonospaceSize = 13;

// The media type without its parameters, in lower case; "" when the server named none.
std::string MediaType(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) {
        type.pop_back();
    }
    for (char& c : type) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return type;
}

} // namespace

PageContent PlainPageContent(const Page& page) {
    PageContent content;
    Block block;
    std::string type = MediaType(page.contentType);
    if (type.empty() || type.starts_with("text/")) {
        block.kind = BlockKind::Preformatted;
        TextStyle style;
        style.face = TextStyle::Face::Monospace;
        style.size = kMonospaceSize;
        block.runs.push_back(TextRun{page.body, style});
    } else {
        block.runs.push_back(
            TextRun{"This page is of the type " + type + ", which the browser does not show.",
                    TextStyle{}});
    }
    content.blocks.push_back(std::move(block));
    return content;
}
