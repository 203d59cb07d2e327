#pragma once

// The event sink of one browser window: an automation object of the framework that the browser
// calls through its event interface DWebBrowserEvents2, and that hands the navigation events to
// the window's browser driver.

#include "platform/browser/WebBrowser.h"
#include "platform/com/ComObject.h"
#include "platform/framework/CmdTarget.h"

class CP3P_BrowserDriver;

class CIEEvents final : public CCmdTarget {
public:
    // The browser is the site handed to the driver; the sink uses it as the browser's
    // IWebBrowser2 and holds that interface until it is destroyed.
    CIEEvents(IUnknown* browser, CP3P_BrowserDriver* driver);

    // Advises the sink at the browser's connection point for DWebBrowserEvents2; the connection
    // holds a reference to the sink. Whether advising succeeded.
    BOOL Connect();
    // Unadvises the sink and forgets the driver: from now on no event reaches the driver, even
    // one whose dispatch has already begun.
    void Disconnect();

    // Null when the site is not a browser.
    IWebBrowser2* GetBrowser() const { return m_browser.Get(); }

protected:
    std::span<const AFX_DISPMAP_ENTRY> GetDispatchMap() const override;
    std::span<const AFX_INTERFACEMAP_ENTRY> GetInterfaceMap() const override;

private:
    ~CIEEvents() override = default;

    void BeforeNavigate2(LPDISPATCH disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, BOOL* cancel);
    void CommandStateChange(LONG command, BOOL enable);
    void DocumentComplete(LPDISPATCH disp, VARIANT* url);
    void DownloadComplete();
    void NavigateComplete2(LPDISPATCH disp, VARIANT* url);
    void NewWindow2(LPDISPATCH disp, BOOL* cancel);
    void OnQuit();
    void ProgressChange(LONG progress, LONG progressMax);
    void StatusTextChange(LPCSTR text);
    void TitleChange(LPCSTR text);

    static const AFX_DISPMAP_ENTRY dispatchMap[];
    static const AFX_INTERFACEMAP_ENTRY interfaceMap[];

    ComPtr<IWebBrowser2> m_browser;
    CP3P_BrowserDriver* m_driver;
    DWORD m_cookie = 0;
};
