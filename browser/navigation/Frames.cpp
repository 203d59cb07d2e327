/*
 * Keeps the tree of frames and gives each frame below the window an automation object, which
 * callers may hold longer than the frame lives. A FrameNode owns its page and, through it, the
 * frames inside, so showing another page or destroying the node takes the whole subtree along.
 * Each node that goes makes its object forget it, and the object's methods reach the frame only
 * through Frame(), failing when that is null. LinksOf and FramesOf copy what is shown into plain
 * summaries.
 */
#include "browser/navigation/Frames.h"

#include "browser/document/Automation.h"
#include "browser/document/Bstr.h"

#include <new>

std::optional<std::string> TargetFrameName(const VARIANT* target) {
    if (target == nullptr || target->vt != VT_BSTR || SysStringLen(target->bstrVal) == 0) {
        return std::nullopt;
    }
    return TextOfBstr(target->bstrVal);
}

// A frame's browser object. It reaches its frame through a handle that the frame clears as it
// goes, and only on the window's thread.
class FrameObject final : public AutomationObject<FrameObject, IWebBrowser2> {
public:
    FrameObject(FrameSite& site, FrameNode& frame)
        : m_site(&site), m_frame(&frame), m_thread(GetCurrentThreadId()) {}

    void Forget() { m_frame = nullptr; }

    HRESULT Navigate(BSTR url, VARIANT*, VARIANT* targetFrameName, VARIANT*, VARIANT*) override {
        FrameNode* frame = Frame();
        if (frame == nullptr) {
            return E_FAIL;
        }
        if (url == nullptr || SysStringLen(url) == 0) {
            return E_INVALIDARG;
        }
        return m_site->NavigateFrom(*frame, TextOfBstr(url), TargetFrameName(targetFrameName))
                   ? S_OK
                   : E_FAIL;
    }

    HRESULT get_Document(IDispatch** document) override {
        if (document == nullptr) {
            return E_POINTER;
        }
        *document = nullptr;
        FrameNode* frame = Frame();
        if (frame == nullptr) {
            return E_FAIL;
        }
        return AnswerDocument(frame->Page(), document);
    }

    HRESULT get_LocationURL(BSTR* url) override {
        if (url == nullptr) {
            return E_POINTER;
        }
        *url = nullptr;
        FrameNode* frame = Frame();
        if (frame == nullptr) {
            return E_FAIL;
        }
        return AnswerBstr(frame->Location(), url);
    }

    HRESULT get_HWND(SHANDLE_PTR* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = 0;
        // The answer does not need the frame; asking for it stops the object from using m_site
        // once the frame is gone or on another thread.
        if (Frame() == nullptr) {
            return E_FAIL;
        }
        *window = reinterpret_cast<SHANDLE_PTR>(m_site->FrameWindow());
        return S_OK;
    }

private:
    friend class ComObject<FrameObject, IWebBrowser2>;
    ~FrameObject() = default;

    // The thread is compared first, so m_frame is not read on another thread while the window's
    // thread may be clearing it.
    FrameNode* Frame() const { return GetCurrentThreadId() == m_thread ? m_frame : nullptr; }

    FrameSite* m_site;
    FrameNode* m_frame;
    DWORD m_thread;
};

// Writes to document only when the answer is S_OK, so the caller sets it to null beforehand, as
// get_Document does.
HRESULT AnswerDocument(const ShownPage* page, IDispatch** document) {
    if (page == nullptr || !page->document) {
        return S_FALSE;
    }
    IDispatch* automation = page->document->Automation();
    if (automation == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The reference added here belongs to the caller, who releases it.
    automation->AddRef();
    *document = automation;
    return S_OK;
}

FrameNode::FrameNode(IDispatch* browser) : m_browser(browser) {}

// If there is no memory for the object, m_object stays empty and Object() gives null for this
// frame.
FrameNode::FrameNode(FrameSite& site, FrameNode& parent, const Document::Frame& element)
    : m_parent(&parent), m_depth(parent.Depth() + 1), m_name(element.name), m_source(element.url),
      m_object(ComPtr<FrameObject>::Adopt(new (std::nothrow) FrameObject(site, *this))) {}

// Others may still hold references to the object, so releasing m_object need not end it; without
// Forget it would keep a pointer to a destroyed frame.
FrameNode::~FrameNode() {
    if (m_object) {
        m_object->Forget();
    }
}

// The pointer is lent without a reference; a caller that keeps it past the frame's life must add
// its own.
IDispatch* FrameNode::Object() const {
    return IsTop() ? m_browser : static_cast<IWebBrowser2*>(m_object.Get());
}

std::string FrameNode::Location() const {
    return m_page ? m_page->page.url : std::string();
}

// Destroys the frames of the page before, so pointers to nodes below this one are no longer valid
// afterwards.
void FrameNode::Show(std::unique_ptr<ShownPage> page) {
    m_page = std::move(page);
}

// Searches depth first: with c inside a, and b after a, the order is a, c, b. The window itself
// does not match by name.
FrameNode* FrameNode::Find(const std::string& name) {
    if (!IsTop() && m_name == name) {
        return this;
    }
    if (m_page) {
        for (const std::unique_ptr<FrameNode>& frame : m_page->frames) {
            if (FrameNode* found = frame->Find(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::vector<LinkSummary> LinksOf(const Document& document) {
    std::vector<LinkSummary> links;
    for (NodeIndex anchor : document.Anchors()) {
        const std::string* colour = document.BackgroundShown(anchor);
        links.push_back({document.Text(anchor), document.Link(anchor, "href"),
                         colour != nullptr ? std::optional(*colour) : std::nullopt});
    }
    return links;
}

namespace {

// A frame without a page is still listed by its parent, with an empty location; only the descent
// stops there.
void CollectFrames(const FrameNode& frame, std::vector<FrameSummary>& frames) {
    if (frame.Page() == nullptr) {
        return;
    }
    for (const std::unique_ptr<FrameNode>& inner : frame.Page()->frames) {
        frames.push_back({inner->Name(), inner->Location()});
        CollectFrames(*inner, frames);
    }
}

} // namespace

std::vector<FrameSummary> FramesOf(const FrameNode& top) {
    std::vector<FrameSummary> frames;
    CollectFrames(top, frames);
    return frames;
}
