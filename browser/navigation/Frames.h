#pragma once

// What a window shows: a tree of frames. The window itself is the top frame; each page shown
// holds the frames of its document, each showing a page of its own (or none). Every frame but
// the top has its own automation object, a small browser object answering IWebBrowser2, which
// the frame's navigation events carry as their first argument; it stops answering when its
// frame is gone. Only on the window's thread.
//
// A page view lays the tree out from WindowSession::Content(): each frame's Page(), and within it
// the Document of an HTML page and the frames in the order of its frame elements.

#include "browser/document/Document.h"
#include "browser/navigation/Navigation.h"
#include "platform/browser/WebBrowser.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FrameNode;
class FrameObject;

// A frame nested deeper than this is not navigated, so that a page that frames itself ends.
inline constexpr int kMaxFrameDepth = 4;
// The most frames that one navigation loads, whatever their depth.
inline constexpr int kMaxFrames = 32;

// How a frame's automation object reaches its window.
class FrameSite {
public:
    virtual HWND FrameWindow() const = 0;
    // Navigates the frame, or the one that target names as a link's target does. False when
    // the frame cannot navigate (it belongs to a page that is not shown yet).
    virtual bool NavigateFrom(FrameNode& frame, const std::string& url,
                              const std::optional<std::string>& target) = 0;

protected:
    ~FrameSite() = default;
};

// A page that a frame shows.
struct ShownPage {
    // The body is kept only for a page without a document.
    Page page;
    // HTML pages only.
    std::unique_ptr<Document> document;
    // The frames of the document, in the order of their elements.
    std::vector<std::unique_ptr<FrameNode>> frames;
};

// The target frame name given to a browser object's Navigate; none for a missing or empty one.
std::optional<std::string> TargetFrameName(const VARIANT* target);

// get_Document of a frame's or the window's browser object: the document object of the page's
// document, or S_FALSE and null for a page without one (not HTML) and for none at all.
HRESULT AnswerDocument(const ShownPage* page, IDispatch** document);

class FrameNode {
public:
    enum class State {
        // Shows a page, or will once its navigation has come to rest.
        Navigated,
        // Its navigation was cancelled: it shows nothing.
        Cancelled,
        // Not navigated: nested deeper than kMaxFrameDepth.
        TooDeep,
        // Not navigated: its page's navigation had kMaxFrames frames already.
        TooMany,
    };

    // The window itself, whose object is the window's browser object.
    explicit FrameNode(IDispatch* browser);
    // A frame of a page that parent shows.
    FrameNode(FrameSite& site, FrameNode& parent, const Document::Frame& element);
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    ~FrameNode();

    bool IsTop() const { return m_parent == nullptr; }
    FrameNode* Parent() const { return m_parent; }
    // 0 for the window, 1 for the frames of its page, and so on.
    int Depth() const { return m_depth; }
    // The name of its frame element; empty for an unnamed frame and for the window.
    const std::string& Name() const { return m_name; }
    // The URL its frame element names; empty for the window.
    const std::string& Source() const { return m_source; }
    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    // What the frame's events carry: the browser object for the window, else the frame's own.
    IDispatch* Object() const;

    ShownPage* Page() const { return m_page.get(); }
    // The URL of the page shown; "" when none.
    std::string Location() const;
    // Shows the page; the page before is left, and with it its document and frames.
    void Show(std::unique_ptr<ShownPage> page);
    // The first frame of this subtree, in document order, whose name is that one.
    FrameNode* Find(const std::string& name);

private:
    FrameNode* m_parent = nullptr;
    int m_depth = 0;
    std::string m_name;
    std::string m_source;
    State m_state = State::Navigated;
    IDispatch* m_browser = nullptr;
    ComPtr<FrameObject> m_object;
    std::unique_ptr<ShownPage> m_page;
};

// The anchors of the document, in order.
std::vector<LinkSummary> LinksOf(const Document& document);
// The frames of the tree below top, in document order, each one's own frames after it.
std::vector<FrameSummary> FramesOf(const FrameNode& top);
