/*
 * Indexes a parsed page once, at construction, and answers questions about its links, text, frames
 * and background colours. The tree is a flat array in which a node's subtree runs from its own
 * index up to its end, so walks are plain loops that skip a subtree by jumping. Addresses are
 * resolved against m_base, which Index settles before it collects the frames. Scripting reaches
 * the document through a handle that the destructor empties.
 */
#include "browser/document/Document.h"

#include "browser/document/DocumentObjects.h"
#include "browser/document/ResolveUrl.h"

namespace {

constexpr std::string_view kHtmlBlanks = " \t\n\f\r";

std::string_view Trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(kHtmlBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(kHtmlBlanks) - start + 1);
}

bool HidesItsText(const HtmlNode& node) {
    return node.IsElement("script") || node.IsElement("style");
}

// Blanks run together into one space, as a page shows them.
void AppendCollapsed(std::string& out, std::string_view text) {
    for (char c : text) {
        if (kHtmlBlanks.find(c) == std::string_view::npos) {
            // Looking at what is already in out also joins blanks across calls: "a " followed by "
            // b" gives "a b". A leading blank is dropped, while a trailing one stays for Text to
            // trim.
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
}

} // namespace

Document* DocumentHandle::Get() const {
    // Null on any thread but the handle's own, and once the document is gone, so callers must test
    // it each time.
    return GetCurrentThreadId() == m_thread ? m_document : nullptr;
}

Document::Document(std::string url, ParsedHtml parsed)
    : m_url(std::move(url)), m_tree(std::move(parsed.tree)), m_cut(parsed.cut), m_base(m_url) {
    Index();
}

Document::~Document() {
    if (m_handle) {
        m_handle->m_document = nullptr;
    }
}

void Document::Index() {
    auto elements = std::make_shared<std::vector<NodeIndex>>();
    bool based = false;
    for (NodeIndex i = 0; i < m_tree.nodes.size(); ++i) {
        const HtmlNode& node = m_tree.nodes[i];
        if (node.kind != HtmlNode::Kind::Element) {
            continue;
        }
        elements->push_back(i);
        if (node.name == "a") {
            m_anchors.push_back(i);
        } else if (node.name == "title" && m_title.empty()) {
            // A title without text leaves m_title empty, so a later title may still fill it.
            m_title = Text(i);
        } else if ((node.name == "body" || node.name == "frameset") && !m_body) {
            m_body = i;
        } else if (const std::string* href = node.Attribute("href");
                   node.name == "base" && href != nullptr && !based) {
            // The first base with an href counts, even when it cannot be resolved and the page's
            // own address stays.
            m_base = Resolve(*href).value_or(m_url);
            based = true;
        }
    }
    m_elements = std::move(elements);
    // Frame addresses go through m_base, so they wait until the whole tree has been searched for a
    // base.
    IndexFrames();
}

// A browser that shows frames skips what an iframe or noframes holds for one that does not.
void Document::IndexFrames() {
    for (NodeIndex i = 0; i < m_tree.nodes.size(); ++i) {
        const HtmlNode& node = m_tree.nodes[i];
        const std::string* source = node.Attribute("src");
        if ((node.IsElement("frame") || node.IsElement("iframe")) && source != nullptr &&
            !Trimmed(*source).empty()) {
            const std::string* name = node.Attribute("name");
            // Link has a value here, since src is known to be present.
            m_frames.push_back({i, name != nullptr ? *name : std::string(), *Link(i, "src")});
        }
        if (node.IsElement("iframe") || node.IsElement("noframes")) {
            // The loop's own step adds one: an iframe at 10 whose end is 14 sets i to 13, and the
            // walk goes on at 14. This holds for an iframe without a source too.
            i = node.end - 1;
        }
    }
}

std::optional<std::string> Document::Resolve(const std::string& reference) const {
    return ResolveUrl(m_base, std::string(Trimmed(reference)));
}

std::optional<std::string> Document::Link(NodeIndex element, std::string_view attribute) const {
    const std::string* value = Node(element).Attribute(attribute);
    if (value == nullptr) {
        return std::nullopt;
    }
    // A reference that cannot be resolved comes back trimmed but otherwise as written; none means
    // only that the attribute is missing.
    return Resolve(*value).value_or(std::string(Trimmed(*value)));
}

std::string Document::Text(NodeIndex node) const {
    std::string text;
    const NodeIndex end = Node(node).end;
    for (NodeIndex i = node; i < end; ++i) {
        const HtmlNode& inner = m_tree.nodes[i];
        if (inner.kind == HtmlNode::Kind::Text) {
            AppendCollapsed(text, inner.text);
        } else if (inner.name == "br") {
            // A line break separates words, so "one<br>two" reads "one two".
            AppendCollapsed(text, " ");
        } else if (HidesItsText(inner) && i != node) {
            i = inner.end - 1;
        }
    }
    return std::string(Trimmed(text));
}

const std::string* Document::Background(NodeIndex node) const {
    auto found = m_backgrounds.find(node);
    return found != m_backgrounds.end() ? &found->second : nullptr;
}

const std::string* Document::BackgroundShown(NodeIndex node) const {
    // The nearest colour wins, beginning with the node's own and climbing to the root.
    for (NodeIndex at = node; at != kNoNode; at = Node(at).parent) {
        if (const std::string* colour = Background(at)) {
            return colour;
        }
    }
    return nullptr;
}

void Document::SetBackground(NodeIndex node, std::optional<std::string> colour) {
    if (!m_backgrounds.empty()) {
        // Colours set earlier inside the subtree go, so the new one shows throughout it: a red
        // cell in a table turns blue with the table. With no colour given, the subtree falls back
        // to what its ancestors show.
        for (NodeIndex i = node; i < Node(node).end; ++i) {
            m_backgrounds.erase(i);
        }
    }
    if (colour) {
        m_backgrounds[node] = std::move(*colour);
    }
}

std::shared_ptr<DocumentHandle> Document::Handle() {
    if (!m_handle) {
        // The handle is bound to the thread that first asks for it.
        m_handle = std::make_shared<DocumentHandle>(this, GetCurrentThreadId());
    }
    return m_handle;
}

IDispatch* Document::Automation() {
    if (!m_automation) {
        // Made at the first request and kept, so later calls return the same object; the document
        // holds the reference.
        m_automation = NewDocumentObject(Handle());
    }
    return m_automation.Get();
}
