// The driver as a COM object of a browser window: its interfaces, its site and event sink, and
// the toolbar command that finds the helper object of its window's thread.

#include "server/driver/IEEvents.h"
#include "tests/server/driver/DriverFixture.h"

#include <thread>
#include <vector>

namespace {

using Driver = DriverTest;

// COM requires that a request for IUnknown gives the same pointer through whichever interface it
// is made, since callers compare these pointers to tell objects apart. The command interface is
// another base of the class and so has another address.
TEST_F(Driver, InterfacesShareOneIdentity) {
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    void* unknown = kPoison;
    void* withSite = kPoison;
    void* commands = kPoison;
    ASSERT_HR(S_OK, driver->QueryInterface(IID_IUnknown, &unknown));
    ASSERT_HR(S_OK, driver->QueryInterface(IID_IObjectWithSite, &withSite));
    ASSERT_HR(S_OK, driver->QueryInterface(IID_IOleCommandTarget, &commands));
    EXPECT_EQ(unknown, withSite);
    EXPECT_NE(unknown, commands);

    auto* target = static_cast<IOleCommandTarget*>(commands);
    void* again = kPoison;
    ASSERT_HR(S_OK, target->QueryInterface(IID_IUnknown, &again));
    EXPECT_EQ(again, unknown);
    // Both interfaces count on one object.
    EXPECT_EQ(target->AddRef(), 6u);
    EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 5u);

    void* missing = kPoison;
    EXPECT_HR(E_NOINTERFACE, target->QueryInterface(IID_IDispatch, &missing));
    EXPECT_EQ(missing, nullptr);
    EXPECT_HR(E_POINTER, driver->QueryInterface(IID_IUnknown, nullptr));

    for (void* held : {again, withSite, commands}) {
        static_cast<IUnknown*>(held)->Release();
    }
    // The loop took the count from 5 to 2. This call gives back the reference obtained through the
    // first QueryInterface, and the last one belongs to the ComPtr.
    EXPECT_EQ(driver->Release(), 1u);
    EXPECT_EQ(g_objectCount.load(), 1);
}

TEST_F(Driver, QueryStatusEnablesEveryCommand) {
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    OLECMD commands[] = {{1, 0}, {42, 0}, {0xFFFF, 0}};
    OLECMDTEXT text{7, 8, 1, {u'x'}};
    // The command group and the ids are arbitrary, so the answer depends on neither. The text
    // structure is filled beforehand to show that the call leaves it untouched.
    EXPECT_HR(S_OK, driver->QueryStatus(&kOtherClass, 3, commands, &text));
    for (const OLECMD& command : commands) {
        EXPECT_EQ(command.cmdf, OLECMDF_SUPPORTED | OLECMDF_ENABLED) << command.cmdID;
    }
    EXPECT_EQ(text.cmdtextf, 7u);
    EXPECT_EQ(text.cwActual, 8u);
    EXPECT_EQ(text.rgwz[0], u'x');
    EXPECT_HR(E_POINTER, driver->QueryStatus(nullptr, 1, nullptr, nullptr));
}

TEST_F(Driver, AttachesToABrowserAndDetaches) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    void* site = kPoison;
    EXPECT_HR(E_FAIL, driver->GetSite(IID_IUnknown, &site));
    EXPECT_EQ(site, nullptr);

    ASSERT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(browser.Get())));
    EXPECT_EQ(browser->SinkCount(), 1);
    ASSERT_NE(driver->GetSink(), nullptr);
    EXPECT_EQ(driver->GetSink()->GetBrowser(), static_cast<IWebBrowser2*>(browser.Get()));
    ASSERT_HR(S_OK, driver->GetSite(IID_IWebBrowser2, &site));
    EXPECT_EQ(site, static_cast<IWebBrowser2*>(browser.Get()));
    // GetSite hands out a counted reference, which the caller has to release or the browser would
    // never be freed.
    static_cast<IUnknown*>(site)->Release();

    EXPECT_HR(S_OK, driver->SetSite(nullptr));
    EXPECT_EQ(browser->SinkCount(), 0);
    EXPECT_EQ(driver->GetSink(), nullptr);
    site = kPoison;
    EXPECT_HR(E_FAIL, driver->GetSite(IID_IUnknown, &site));
    EXPECT_EQ(site, nullptr);
    // The entry in the waiting list stays after the detach.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), driver.Get());
}

// A site that is not a browser is accepted but not kept: there is no sink, no waiting entry and
// nothing for GetSite to return. This keeps a toolbar button's object from being taken for a
// helper.
TEST_F(Driver, ShellSiteLeavesTheObjectUnattached) {
    auto shell = ComPtr<ShellSite>::Adopt(new ShellSite);
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    EXPECT_HR(S_OK, driver->SetSite(shell.Get()));
    EXPECT_EQ(driver->GetSink(), nullptr);
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
    void* site = kPoison;
    EXPECT_HR(E_FAIL, driver->GetSite(IID_IUnknown, &site));
    EXPECT_EQ(site, nullptr);
}

TEST_F(Driver, BrowserWithoutEventsFailsTheAttachment) {
    ComPtr<TestBrowser> browser = NewBrowser();
    browser->m_noEvents = true;
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    // The failure concerns the event connection only, and no half-connected sink may remain behind
    // it.
    EXPECT_HR(E_FAIL, driver->SetSite(static_cast<IWebBrowser2*>(browser.Get())));
    EXPECT_EQ(driver->GetSink(), nullptr);
    // It waits all the same, for the toolbar button of its window.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), driver.Get());
}

TEST_F(Driver, NewSiteReplacesTheOldOne) {
    ComPtr<TestBrowser> first = NewBrowser();
    ComPtr<TestBrowser> second = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(first.Get());
    // No SetSite(nullptr) comes in between, so the driver itself has to disconnect from the first
    // browser, or it would go on receiving that window's events.
    ASSERT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(second.Get())));
    EXPECT_EQ(first->SinkCount(), 0);
    EXPECT_EQ(second->SinkCount(), 1);
    // One entry for the driver, not one per attachment.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), driver.Get());
    // TakeWaitingDriver removes the entry it returns, so a second call reveals whether another one
    // was left.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
    driver->SetSite(nullptr);
}

TEST_F(Driver, DriverReleasedWhileAttachedLetsGoOfItsSink) {
    ComPtr<TestBrowser> browser = NewBrowser();
    // The returned ComPtr is a temporary that ends with this statement, so the driver is destroyed
    // while still attached. The waiting list cannot hold a reference of its own, or the driver
    // would survive here.
    AttachedDriver(browser.Get());
    EXPECT_EQ(g_objectCount.load(), 0);
    EXPECT_EQ(browser->SinkCount(), 0);
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
}

TEST_F(Driver, DetachWhileAnEventIsUnderWay) {
    PolicySite site(TestDirectoryName());
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    // The window closes as the browser is about to call the sink, which it holds for the call.
    browser->m_beforeEachSink = [&] {
        driver->SetSite(nullptr);
        driver.Reset();
    };
    // An attached driver cancels reject.html. With the driver gone no check is made, so the
    // navigation is not cancelled and the site receives no request.
    EXPECT_FALSE(browser->BeforeNavigate2(site.URL("reject.html")));
    EXPECT_EQ(site.Requests("reject.html"), 0);
    EXPECT_EQ(g_objectCount.load(), 0);
}

TEST_F(Driver, EventsWithoutHandlerChangeNothing) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    driver->SetCurrentResult(Marker());
    // The driver owns the result, and this pointer only serves for comparison: any replacement,
    // even an equal one, would show as another address.
    const CP3P_Rule* marker = driver->GetCurrentResult();

    BSTR text = SysAllocString(u"text");
    VARIANT url = BstrVariant(text);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT window = MakeVariant(VT_DISPATCH);
    // The pointer is borrowed: no reference is added and the VARIANT is not cleared. The same
    // holds for the string, which is freed once after the loop.
    window.pdispVal = static_cast<IWebBrowser2*>(browser.Get());
    struct Case {
        DISPID dispid;
        std::vector<VARIANT> args; // last first
    } cases[] = {
        {DISPID_COMMANDSTATECHANGE, {BoolVariant(true), LongVariant(1)}},
        {DISPID_DOCUMENTCOMPLETE, {VariantReference(&url), window}},
        {DISPID_DOWNLOADCOMPLETE, {}},
        {DISPID_NEWWINDOW2, {BoolReference(&cancel), window}},
        {DISPID_ONQUIT, {}},
        {DISPID_STATUSTEXTCHANGE, {BstrVariant(text)}},
        {DISPID_TITLECHANGE, {BstrVariant(text)}},
        {DISPID_PROGRESSCHANGE, {LongVariant(100), LongVariant(0)}},
    };
    // The marker has to outlast this event too, since the loop compares with the pointer taken
    // before it.
    browser->NavigateComplete2("http://127.0.0.1:1/");
    for (Case& c : cases) {
        SCOPED_TRACE(c.dispid);
        EXPECT_HR(S_OK, browser->Fire(c.dispid, c.args.data(), static_cast<UINT>(c.args.size())));
        EXPECT_EQ(driver->GetCurrentResult(), marker);
        EXPECT_EQ(cancel, VARIANT_FALSE);
    }
    SysFreeString(text);
    driver->SetSite(nullptr);
}

// Follows the helper from the waiting list into the button that takes it. A press without a helper
// fails and does not spoil the button for later attempts.
TEST_F(Driver, ToolbarCommandFindsTheHelperOfItsThread) {
    ComPtr<CP3P_BrowserDriver> early = ButtonObject();
    EXPECT_HR(E_FAIL, Press(early.Get()));

    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> helper = AttachedDriver(browser.Get());
    ComPtr<CP3P_BrowserDriver> button = ButtonObject();
    EXPECT_HR(S_OK, Press(button.Get()));
    // The helper has left the list; the button keeps it for its later commands.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
    EXPECT_HR(S_OK, button->Exec(&kOtherClass, 7, 0, nullptr, nullptr));
    // A second button object finds none, since the first took it.
    EXPECT_HR(E_FAIL, Press(early.Get()));

    // The button's hold keeps the helper alive after the browser lets it go.
    helper->SetSite(nullptr);
    helper.Reset();
    // The three are the early button, the second button and the helper, which now lives only
    // through the second button's reference.
    EXPECT_EQ(g_objectCount.load(), 3);
    EXPECT_HR(S_OK, Press(button.Get()));
    // Releasing the button also releases its helper, which brings the count from 3 to 1, the early
    // button.
    button.Reset();
    EXPECT_EQ(g_objectCount.load(), 1);
}

TEST_F(Driver, EachWindowsHelperWaitsUnderItsOwnThread) {
    ComPtr<TestBrowser> firstBrowser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> first = AttachedDriver(firstBrowser.Get());
    // The second window runs on a thread of its own while the first one is still open.
    std::thread second([&] {
        ComPtr<TestBrowser> browser = NewBrowser();
        ComPtr<CP3P_BrowserDriver> helper = AttachedDriver(browser.Get());
        ComPtr<CP3P_BrowserDriver> button = ButtonObject();
        EXPECT_HR(S_OK, Press(button.Get()));
        // The first window's helper is waiting at this moment, but under another thread id, so
        // this thread must not see it.
        EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), nullptr);
        helper->SetSite(nullptr);
    });
    second.join();
    // The second window's press took its own helper and left this entry in place.
    EXPECT_EQ(TakeWaitingDriver(GetCurrentThreadId()), first.Get());
    first->SetSite(nullptr);
}

TEST_F(Driver, DestroyedHelperLeavesTheWaitingList) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> helper = AttachedDriver(browser.Get());
    helper->SetSite(nullptr);
    // Detaching leaves the entry in the list, so destruction has to remove it. Otherwise the press
    // below would reach a destroyed object.
    helper.Reset();
    EXPECT_HR(E_FAIL, Press(ButtonObject().Get()));
}

} // namespace
