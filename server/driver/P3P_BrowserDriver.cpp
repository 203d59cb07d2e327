#include "server/driver/P3P_BrowserDriver.h"

#include "platform/com/ComObject.h"
#include "platform/shell/ShellInterfaces.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/driver/IEEvents.h"
#include "server/driver/RefCount.h"
#include "server/driver/Sentrane.h"
#include "server/driver/WaitingList.h"
#include "server/ui/Bar.h"
#include "server/ui/P3P_DialogStatus.h"

#include <new>

namespace {

// Helper objects attached on a thread where no band took them. Plain pointers, so a waiting
// driver does not keep the module loaded.
WaitingList<CP3P_BrowserDriver> g_waitingDrivers;

} // namespace

CP3P_BrowserDriver* TakeWaitingDriver(DWORD threadId) {
    return g_waitingDrivers.Take(threadId);
}

CP3P_BrowserDriver::CP3P_BrowserDriver() {
    ++g_objectCount;
}

CP3P_BrowserDriver::~CP3P_BrowserDriver() {
    g_waitingDrivers.Remove(this);
    // A band that outlives its driver must not reach it afterwards.
    if (m_band != nullptr) {
        m_band->SetDriver(nullptr);
    }
    // The browser detaches before its last release; a driver released while attached must not
    // leave its sink handing events to it.
    DropSink();
    if (m_partner != nullptr) {
        m_partner->Release();
    }
    m_statusPanel.reset();
    m_currentResult.reset();
    // Last: once the count is zero, the module may be unloaded.
    --g_objectCount;
}

HRESULT CP3P_BrowserDriver::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IObjectWithSite) {
        *object = static_cast<IObjectWithSite*>(this);
    } else if (iid == IID_IOleCommandTarget) {
        *object = static_cast<IOleCommandTarget*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CP3P_BrowserDriver::AddRef() {
    return ++m_refCount;
}

ULONG CP3P_BrowserDriver::Release() {
    ULONG left = 0;
    if (DropReference(m_refCount, left)) {
        delete this;
    }
    return left;
}

HRESULT CP3P_BrowserDriver::SetSite(IUnknown* site) {
    // The browser detaches before it attaches again. A sink of an earlier site left connected
    // would hand that browser's events to this driver too.
    DropSink();
    if (site == nullptr) {
        return S_OK;
    }
    ComPtr<IShellBrowser> shellBrowser;
    if (SUCCEEDED(site->QueryInterface(IID_IShellBrowser, shellBrowser.PutVoid()))) {
        return S_OK;
    }
    if (m_band == nullptr) {
        m_threadId = GetCurrentThreadId();
        m_band = TakeWaitingBand(m_threadId);
        if (m_band != nullptr) {
            m_band->SetDriver(this);
        } else if (!g_waitingDrivers.Add(m_threadId, this)) {
            return E_OUTOFMEMORY;
        }
    }
    m_sink = new (std::nothrow) CIEEvents(site, this);
    if (m_sink == nullptr) {
        return E_OUTOFMEMORY;
    }
    BOOL connected = m_sink->Connect();
    try {
        CP3P_PolicyStore::GetStore().LoadCache();
    } catch (const std::bad_alloc&) {
        // The references of earlier runs are then not known; lookups still work.
    }
    if (connected) {
        return S_OK;
    }
    DropSink();
    return E_FAIL;
}

HRESULT CP3P_BrowserDriver::GetSite(REFIID iid, void** site) {
    if (site == nullptr) {
        return E_POINTER;
    }
    *site = nullptr;
    IWebBrowser2* browser = m_sink != nullptr ? m_sink->GetBrowser() : nullptr;
    if (browser == nullptr) {
        return E_FAIL;
    }
    return browser->QueryInterface(iid, site);
}

HRESULT CP3P_BrowserDriver::QueryStatus(const GUID*, ULONG count, OLECMD commands[], OLECMDTEXT*) {
    if (commands == nullptr) {
        return E_POINTER;
    }
    for (ULONG i = 0; i < count; ++i) {
        commands[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    }
    return S_OK;
}

HRESULT CP3P_BrowserDriver::Exec(const GUID*, DWORD, DWORD, VARIANT*, VARIANT*) {
    if (m_partner == nullptr) {
        m_threadId = GetCurrentThreadId();
        m_partner = TakeWaitingDriver(m_threadId);
        if (m_partner == nullptr) {
            return E_FAIL;
        }
        // The helper object belongs to this thread, so it cannot go between being taken and
        // being held.
        m_partner->AddRef();
    }
    try {
        m_partner->ShowStatusPanel();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CP3P_BrowserDriver::ShowStatusPanel() {
    if (m_statusPanel == nullptr) {
        auto panel = std::make_unique<CP3P_DialogStatus>();
        // Without a current result (no page evaluated yet, or a check under way) the panel
        // shows the unknown picture until the first one comes.
        if (m_currentResult != nullptr) {
            panel->SetRule(m_currentResult->Clone());
        }
        panel->SetDriver(this);
        panel->Execute(false, false);
        if (!panel->HasWindow()) {
            return;
        }
        m_statusPanel = std::move(panel);
    }
    m_statusPanel->PlaceBesideBrowser();
    m_statusPanel->ShowWindow(SW_SHOW);
    m_statusPanel->BringWindowToTop();
}

void CP3P_BrowserDriver::OnStatusPanelClosed(CP3P_DialogStatus* panel) {
    if (panel == m_statusPanel.get()) {
        m_statusPanel.reset();
    }
}

void CP3P_BrowserDriver::ReleaseDialog(CP3P_Dialog* dialog) {
    // The dialog may hold the last reference to this driver.
    AddRef();
    delete dialog;
    Release();
}

void CP3P_BrowserDriver::DropSink() {
    if (m_sink == nullptr) {
        return;
    }
    // An event whose dispatch has begun may still hold the sink; it is destroyed with its last
    // reference, and meanwhile no longer reaches this driver.
    m_sink->Disconnect();
    m_sink->ExternalRelease();
    m_sink = nullptr;
}
