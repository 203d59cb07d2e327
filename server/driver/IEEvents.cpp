/*
 * Receives one browser window's events through a dispatch map and passes on to the driver a
 * navigation's start, its completion and the progress report of 0 of 0. The constructor obtains
 * the browser interface, Connect advises the sink and keeps the cookie, and Disconnect uses that
 * cookie to end the connection. Each forwarding handler tests the driver first, because Disconnect
 * clears it while a dispatch may still hold the sink.
 */
#include "server/driver/IEEvents.h"

#include "platform/framework/Connect.h"
#include "server/driver/P3P_BrowserDriver.h"

CIEEvents::CIEEvents(IUnknown* browser, CP3P_BrowserDriver* driver) : m_driver(driver) {
    EnableAutomation();
    // The site is asked for the interface rather than taken for it: a site's IUnknown need not
    // be the same pointer as its IWebBrowser2.
    if (browser != nullptr) {
        // The result is not tested: a site without this interface leaves m_browser null.
        browser->QueryInterface(IID_IWebBrowser2, m_browser.PutVoid());
    }
}

// Each row's VTS list must match its handler's parameters in number, order and type: two VTS_I4
// for the two LONGs of ProgressChange.
const AFX_DISPMAP_ENTRY CIEEvents::dispatchMap[] = {
    DispFunction<&CIEEvents::BeforeNavigate2, VTS_DISPATCH, VTS_PVARIANT, VTS_PVARIANT,
                 VTS_PVARIANT, VTS_PVARIANT, VTS_PVARIANT, VTS_PBOOL>("BeforeNavigate2",
                                                                      DISPID_BEFORENAVIGATE2),
    DispFunction<&CIEEvents::CommandStateChange, VTS_I4, VTS_BOOL>("CommandStateChange",
                                                                   DISPID_COMMANDSTATECHANGE),
    DispFunction<&CIEEvents::DocumentComplete, VTS_DISPATCH, VTS_PVARIANT>("DocumentComplete",
                                                                           DISPID_DOCUMENTCOMPLETE),
    DispFunction<&CIEEvents::DownloadComplete, VTS_NONE>("DownloadComplete",
                                                         DISPID_DOWNLOADCOMPLETE),
    DispFunction<&CIEEvents::NavigateComplete2, VTS_DISPATCH, VTS_PVARIANT>(
        "NavigateComplete2", DISPID_NAVIGATECOMPLETE2),
    DispFunction<&CIEEvents::NewWindow2, VTS_DISPATCH, VTS_PBOOL>("NewWindow2", DISPID_NEWWINDOW2),
    DispFunction<&CIEEvents::OnQuit, VTS_NONE>("OnQuit", DISPID_ONQUIT),
    DispFunction<&CIEEvents::ProgressChange, VTS_I4, VTS_I4>("ProgressChange",
                                                             DISPID_PROGRESSCHANGE),
    DispFunction<&CIEEvents::StatusTextChange, VTS_BSTR>("StatusTextChange",
                                                         DISPID_STATUSTEXTCHANGE),
    DispFunction<&CIEEvents::TitleChange, VTS_BSTR>("TitleChange", DISPID_TITLECHANGE),
};

const AFX_INTERFACEMAP_ENTRY CIEEvents::interfaceMap[] = {{&DIID_DWebBrowserEvents2}};

std::span<const AFX_DISPMAP_ENTRY> CIEEvents::GetDispatchMap() const {
    return dispatchMap;
}

std::span<const AFX_INTERFACEMAP_ENTRY> CIEEvents::GetInterfaceMap() const {
    return interfaceMap;
}

BOOL CIEEvents::Connect() {
    // FALSE adds no reference to the returned pointer, so none is released here; TRUE makes the
    // connection count its own.
    return AfxConnectionAdvise(m_browser.Get(), DIID_DWebBrowserEvents2, GetIDispatch(FALSE), TRUE,
                               &m_cookie);
}

void CIEEvents::Disconnect() {
    // Zero means not advised, after a failed Connect or an earlier Disconnect.
    if (m_cookie != 0) {
        // These arguments repeat those of Connect; a different reference flag would unbalance the
        // sink's count.
        AfxConnectionUnadvise(m_browser.Get(), DIID_DWebBrowserEvents2, GetIDispatch(FALSE), TRUE,
                              m_cookie);
        m_cookie = 0;
    }
    m_driver = nullptr;
}

// The driver writes TRUE to cancel only to refuse; otherwise the flag stays as the browser passed
// it.
void CIEEvents::BeforeNavigate2(LPDISPATCH disp, VARIANT* url, VARIANT* flags,
                                VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                                BOOL* cancel) {
    if (m_driver != nullptr) {
        m_driver->CheckNavigation(disp, url, flags, targetFrameName, postData, headers, cancel);
    }
}

void CIEEvents::NavigateComplete2(LPDISPATCH, VARIANT* url) {
    if (m_driver != nullptr) {
        m_driver->NavigationCompleted(url);
    }
}

void CIEEvents::ProgressChange(LONG progress, LONG progressMax) {
    // A report such as 50 of 100 stops here.
    if (m_driver != nullptr && progress == 0 && progressMax == 0) {
        m_driver->ProgressChanged(0, 0);
    }
}

// The window's other events are declared so that the browser's calls succeed; the system
// does nothing with them.
void CIEEvents::CommandStateChange(LONG, BOOL) {}
void CIEEvents::DocumentComplete(LPDISPATCH, VARIANT*) {}
void CIEEvents::DownloadComplete() {}
// Leaves the cancel flag untouched, so the sink blocks no new window.
void CIEEvents::NewWindow2(LPDISPATCH, BOOL*) {}
void CIEEvents::OnQuit() {}
void CIEEvents::StatusTextChange(LPCSTR) {}
void CIEEvents::TitleChange(LPCSTR) {}
