#pragma once

// The document of an HTML page that a window or one of its frames shows: the page's tree, where
// its links and frames lead, its title, and the background colours that editing commands set on
// its text. A page view lays it out from here; the system reaches it through the COM objects
// of the document model (Automation), which hold it by a handle that stops answering when the
// document is gone.
//
// Built on any thread; once shown it belongs to the window's thread.

#include "browser/document/HtmlParse.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Document;

// How the COM objects of the document model reach their document: through Get, which answers
// null once the document is gone, and on any thread but the one that made the handle.
class DocumentHandle {
public:
    DocumentHandle(Document* document, DWORD thread) : m_document(document), m_thread(thread) {}
    Document* Get() const;

private:
    friend class Document;
    Document* m_document;
    DWORD m_thread;
};

class Document {
public:
    // A frame element of the page with a source: each is a navigation of its own.
    struct Frame {
        NodeIndex element;
        // The frame's name attribute; empty when it has none.
        std::string name;
        std::string url;
    };

    Document(std::string url, ParsedHtml parsed);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    const std::string& Url() const { return m_url; }
    // What relative links resolve against: the first <base href>, else the page's URL.
    const std::string& Base() const { return m_base; }
    // The text of the first <title>; empty when there is none.
    const std::string& Title() const { return m_title; }
    PageCut Cut() const { return m_cut; }
    const std::vector<HtmlNode>& Nodes() const { return m_tree.nodes; }
    const HtmlNode& Node(NodeIndex index) const { return m_tree.nodes[index]; }

    // Every element, and the <a> elements, in document order.
    const std::shared_ptr<const std::vector<NodeIndex>>& Elements() const { return m_elements; }
    const std::vector<NodeIndex>& Anchors() const { return m_anchors; }
    // The first <body> or <frameset>: a page of frames has its body in its noframes, if at all.
    std::optional<NodeIndex> Body() const { return m_body; }
    const std::vector<Frame>& Frames() const { return m_frames; }

    // The absolute URL that the element's attribute (href, src) names, resolved against the
    // base; none when the element has no such attribute.
    std::optional<std::string> Link(NodeIndex element, std::string_view attribute) const;
    // The text of the node's subtree as a reader sees it: blanks run together, the contents of
    // scripts and style sheets left out.
    std::string Text(NodeIndex node) const;

    // The background colour value set on the node itself, as it was given; null when none.
    const std::string* Background(NodeIndex node) const;
    // The background its text is shown with: its own, or that of its nearest ancestor with one.
    const std::string* BackgroundShown(NodeIndex node) const;
    // Gives the text of the node's subtree that background, or none, replacing what was set on
    // the node and inside it.
    void SetBackground(NodeIndex node, std::optional<std::string> colour);

    // The document object (IHTMLDocument2) that the browser's get_Document answers, made at the
    // first call on the thread that then owns the document.
    IDispatch* Automation();
    std::shared_ptr<DocumentHandle> Handle();

private:
    void Index();
    void IndexFrames();
    std::optional<std::string> Resolve(const std::string& reference) const;

    std::string m_url;
    HtmlTree m_tree;
    PageCut m_cut;
    std::string m_base;
    std::string m_title;
    std::shared_ptr<const std::vector<NodeIndex>> m_elements;
    std::vector<NodeIndex> m_anchors;
    std::optional<NodeIndex> m_body;
    std::vector<Frame> m_frames;
    std::unordered_map<NodeIndex, std::string> m_backgrounds;
    std::shared_ptr<DocumentHandle> m_handle;
    ComPtr<IDispatch> m_automation;
};
