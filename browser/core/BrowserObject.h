#pragma once

// The browser object of one window: what helper objects get as their site and event sinks as
// each event's first argument. It answers IWebBrowser2 and a connection point container with one
// connection point, for DWebBrowserEvents2. Its methods act on the window on the window's thread
// only; after the window has gone they fail.

#include "platform/browser/WebBrowser.h"
#include "platform/com/ConnectionPoint.h"

#include <string>

// The window behind a browser object, as its methods reach it.
class BrowserFrame {
public:
    virtual HWND FrameWindow() const = 0;
    virtual const std::string& LocationURL() const = 0;
    virtual void NavigateTo(const std::string& url) = 0;

protected:
    ~BrowserFrame() = default;
};

class BrowserObject final
    : public ComObject<BrowserObject, IWebBrowser2, IConnectionPointContainer> {
public:
    explicit BrowserObject(BrowserFrame& frame);

    ConnectionPoint& Events() { return *m_events.Get(); }
    // The window is going: every sink is let go, and the methods fail from now on.
    void Detach();

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* dispids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // Frames come later: a target frame name is not examined, the window itself navigates.
    HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                     VARIANT* headers) override;
    // The document model comes later: S_FALSE and no document.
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
