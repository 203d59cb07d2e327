/*
 * Connects a CCmdTarget event sink to a small browser source through AfxConnectionAdvise and
 * AfxConnectionUnadvise, and checks the reference counts, the cookies and the events delivered.
 * Quit on the source walks the connected sinks and invokes DISPID_ONQUIT, which the sink's
 * dispatch map routes to a handler that counts.
 */
#include "platform/framework/Connect.h"

#include "platform/browser/WebBrowser.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/framework/CmdTarget.h"
#include "tests/platform/com/Counted.h"
#include "tests/platform/com/HResults.h"

#include <gtest/gtest.h>

namespace {

// A browser's event source, far enough to connect to.
class Browser final : public ComObject<Browser, IConnectionPointContainer> {
public:
    Browser()
        : m_events(
              ComPtr<ConnectionPoint>::Adopt(new ConnectionPoint(this, DIID_DWebBrowserEvents2))) {}
    // The point was built with this browser's address and can be held by others, so it is closed
    // while the browser is still whole.
    ~Browser() { m_events->Close(); }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        return m_events->FindFor(iid, point);
    }

    void Quit() {
        m_events->ForEachSink<IDispatch>([](IDispatch* sink) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            sink->Invoke(DISPID_ONQUIT, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                         nullptr);
        });
    }

private:
    ComPtr<ConnectionPoint> m_events;
};

class Events : public CCmdTarget {
public:
    Events() { EnableAutomation(); }
    int m_quits = 0;
    long References() { return m_dwRef; }

protected:
    std::span<const AFX_DISPMAP_ENTRY> GetDispatchMap() const override;
    std::span<const AFX_INTERFACEMAP_ENTRY> GetInterfaceMap() const override;

private:
    void OnQuit() { ++m_quits; }

    static const AFX_DISPMAP_ENTRY dispatchMap[];
    static const AFX_INTERFACEMAP_ENTRY interfaceMap[];
};

const AFX_DISPMAP_ENTRY Events::dispatchMap[] = {
    DispFunction<&Events::OnQuit, VTS_NONE>("OnQuit", DISPID_ONQUIT),
};
// The events interface is dispatch-only, so an entry just names it and the sink's one IDispatch
// answers for it.
const AFX_INTERFACEMAP_ENTRY Events::interfaceMap[] = {{&DIID_DWebBrowserEvents2}};

std::span<const AFX_DISPMAP_ENTRY> Events::GetDispatchMap() const {
    return dispatchMap;
}

std::span<const AFX_INTERFACEMAP_ENTRY> Events::GetInterfaceMap() const {
    return interfaceMap;
}

class ConnectTest : public ::testing::Test {
protected:
    ComPtr<Browser> m_browser = ComPtr<Browser>::Adopt(new Browser);
    Events m_events;
    // FALSE asks for the pointer without a reference, so the count starts at the object's own 1.
    // This member must follow m_events, which it is initialised from.
    LPUNKNOWN m_sink = m_events.GetIDispatch(FALSE);
};

TEST_F(ConnectTest, ConnectionHoldsTheSinkOnlyWhenAskedTo) {
    for (BOOL refCount : {TRUE, FALSE}) {
        SCOPED_TRACE(refCount);
        DWORD cookie = 0;
        ASSERT_TRUE(AfxConnectionAdvise(m_browser.Get(), DIID_DWebBrowserEvents2, m_sink, refCount,
                                        &cookie));
        EXPECT_NE(cookie, 0u);
        // TRUE adds the connection's reference to the object's own, 1 + 1 = 2. With FALSE the
        // count stays 1, so the sink must outlive the connection.
        EXPECT_EQ(m_events.References(), refCount ? 2 : 1);
        m_browser->Quit();
        EXPECT_TRUE(AfxConnectionUnadvise(m_browser.Get(), DIID_DWebBrowserEvents2, m_sink,
                                          refCount, cookie));
        EXPECT_EQ(m_events.References(), 1);
        // This Quit comes after the disconnect and must not count: two rounds with one delivered
        // Quit each give 2 at the end.
        m_browser->Quit();
    }
    EXPECT_EQ(m_events.m_quits, 2);
}

TEST_F(ConnectTest, MissingPointOrConnectionFails) {
    Lifetimes lifetimes;
    auto plain = ComPtr<CountedObject>::Adopt(new CountedObject(lifetimes));
    // The odd starting value shows that a failed connection writes 0 to the cookie instead of
    // leaving it alone.
    DWORD cookie = 0xdeadbeef;
    EXPECT_FALSE(AfxConnectionAdvise(plain.Get(), DIID_DWebBrowserEvents2, m_sink, TRUE, &cookie));
    EXPECT_EQ(cookie, 0u);
    cookie = 0xdeadbeef;
    EXPECT_FALSE(AfxConnectionAdvise(m_browser.Get(), IID_IDispatch, m_sink, TRUE, &cookie));
    EXPECT_EQ(cookie, 0u);
    EXPECT_FALSE(AfxConnectionAdvise(nullptr, DIID_DWebBrowserEvents2, m_sink, TRUE, &cookie));
    EXPECT_EQ(m_events.References(), 1);

    // Unadvising a cookie that is not connected changes no count, whatever the reference rule.
    for (BOOL refCount : {TRUE, FALSE}) {
        EXPECT_FALSE(
            AfxConnectionUnadvise(m_browser.Get(), DIID_DWebBrowserEvents2, m_sink, refCount, 77));
        EXPECT_EQ(m_events.References(), 1);
    }
}

} // namespace
