// Any page: the tree must keep its shape (each subtree a run of the nodes after its root) and
// its limits, and reading its links, texts and frames must stay inside it.

#include "browser/document/Document.h"
#include "browser/navigation/ContentType.h"

#include <cstdlib>

namespace {

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)IsHtml(std::nullopt, bytes);
    (void)ParseContentType(bytes.substr(0, 200));
    Document document("http://h/a/b.html", ParseHtml(bytes, std::nullopt));
    const std::vector<HtmlNode>& nodes = document.Nodes();
    Check(nodes.size() <= kMaxHtmlNodes);
    for (NodeIndex i = 0; i < nodes.size(); ++i) {
        const HtmlNode& node = nodes[i];
        Check(node.end > i && node.end <= nodes.size() && node.depth <= kMaxHtmlDepth);
        if (node.parent != kNoNode) {
            const HtmlNode& parent = nodes[node.parent];
            Check(node.parent < i && node.end <= parent.end && node.depth == parent.depth + 1);
        } else {
            Check(node.depth == 0);
        }
    }
    for (NodeIndex anchor : document.Anchors()) {
        (void)document.Text(anchor);
        (void)document.Link(anchor, "href");
    }
    for (const Document::Frame& frame : document.Frames()) {
        Check(document.Node(frame.element).name == "frame" ||
              document.Node(frame.element).name == "iframe");
    }
    if (document.Body()) {
        document.SetBackground(*document.Body(), "RED");
        (void)document.Text(*document.Body());
    }
    return 0;
}
