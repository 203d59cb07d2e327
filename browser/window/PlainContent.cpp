/*
 * Turns a fetched page into a single block: the body in a monospace face for text, or a sentence
 * naming the type for anything else.
 */
#include "browser/window/PlainContent.h"

#include "browser/navigation/ContentType.h"

namespace {

constexpr LONG kMonospaceSize = 13;

} // namespace

PageContent PlainPageContent(const Page& page) {
    PageContent content;
    Block block;
    std::string type = ParseContentType(page.contentType).type;
    // A page that names no type is shown as text too.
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
