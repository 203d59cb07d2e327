#pragma once

// The browser object of one window: what helper objects get as their site and event sinks as
// each event's first argument. It answers IWebBrowser2 and a connection point container with one
// connection point, for DWebBrowserEvents2. Its methods act on the window on the window's thread
// only; after the window has gone they fail.

#include "browser/document/Automation.h"
#include "browser/navigation/Frames.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/ConnectionPoint.h"

#include <optional>
#include <string>

// The window behind a browser object, as its methods reach it.
class BrowserFrame {
public:
    virtual HWND FrameWindow() const = 0;
    virtual const std::string& LocationURL() const = 0;
    // Navigates the window, or the frame that target names as a link's target does.
    virtual void NavigateTo(const std::string& url, const std::optional<std::string>& target) = 0;
    // The page the window shows; null before the first.
    virtual const ShownPage* TopPage() const = 0;

protected:
    ~BrowserFrame() = default;
};

class BrowserObject final
    : public AutomationObject<BrowserObject, IWebBrowser2, IConnectionPointContainer> {
public:
    explicit BrowserObject(BrowserFrame& frame);

    ConnectionPoint& Events() { return *m_events.Get(); }
    // The window is going: every sink is let go, and the methods fail from now on.
    void Detach();

    // A target frame name navigates that frame; "_blank", and a name that no frame has,
    // navigate the window itself, since the browser opens no other window.
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                     VARIANT* headers) override;
    // The document object of the page shown (IHTMLDocument2); S_FALSE and null before the first
    // page and for a page that is not HTML.
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_HWND(SHANDLE_PTR* window) override;

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

private:
    friend class ComObject<BrowserObject, IWebBrowser2, IConnectionPointContainer>;
    ~BrowserObject();

    // The window, when called on its thread while it is there.
    BrowserFrame* Frame() const;

    BrowserFrame* m_frame;
    DWORD m_thread;
    ComPtr<ConnectionPoint> m_events;
};
