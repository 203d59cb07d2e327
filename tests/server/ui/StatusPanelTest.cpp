// The status panel: the picture of each behavior, its place beside the browser window, the link
// button, and its life between the toolbar command and the close box.

#include "platform/resources/Resources.h"
#include "server/resources/resource.h"
#include "server/ui/P3P_DialogStatus.h"
#include "tests/server/ui/DialogFixture.h"
#include "tests/support/Pixels.h"

namespace {

using namespace automation;

// Drives the status panel through the driver and checks its picture, its place, its link button
// and its lifetime. The fixture attaches one driver to a test browser that reports the fixture's
// browser window; the tests open the panel by ShowStatusPanel or the toolbar command, hand results
// to SetCurrentResult and read the panel's controls back. The test's own thread does all of this,
// without a Person. Panel asks the driver each time, because closing the panel takes it away from
// the driver and a later opening makes a new one.
constexpr const char* kPanelCaption = "P3P Status";
constexpr const char* kViewerCaption = "P3P Policy Viewer";

// The picture of a bitmap resource of the server.
std::vector<COLORREF> ResourcePixels(WORD id) {
    // LoadBitmapA gives a bitmap that the caller owns, so it is deleted once its pixels have been
    // copied out.
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    std::vector<COLORREF> pixels = Pixels(bitmap);
    DeleteObject(bitmap);
    return pixels;
}

std::unique_ptr<CP3P_Rule> WithBehavior(OptionalText behavior) {
    auto rule = std::make_unique<CP3P_Rule>();
    rule->m_behavior = std::move(behavior);
    return rule;
}

class StatusPanel : public DialogTest {
protected:
    void SetUp() override {
        // Comes first because it creates m_browserWindow, which the test browser is given before
        // the driver is attached to it.
        DialogTest::SetUp();
        m_driver = NewDriver();
        m_browser->m_window = m_browserWindow;
        ASSERT_HR(S_OK, m_driver->SetSite(static_cast<IWebBrowser2*>(m_browser.Get())));
    }
    void TearDown() override {
        // The driver leaves its site and is released before the base destroys the browser window
        // and expects an object count of zero.
        m_driver->SetSite(nullptr);
        m_driver = nullptr;
        DialogTest::TearDown();
    }

    HWND Panel() const {
        CP3P_DialogStatus* panel = m_driver->GetStatusPanel();
        return panel != nullptr ? panel->m_hWnd : nullptr;
    }
    std::vector<COLORREF> ShownPicture() const {
        return Pixels(Control(Panel(), IDC_STATUS_PICTURE).picture.value_or(nullptr));
    }
    std::string LinkButton() const { return Control(Panel(), IDC_CHECK_LINKS).text; }

    ComPtr<TestBrowser> m_browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    ComPtr<CP3P_BrowserDriver> m_driver;
};

TEST_F(StatusPanel, ShowsThePictureOfEachBehavior) {
    // Warn and inform look alike; each of the others is a picture of its own.
    EXPECT_EQ(ResourcePixels(IDB_STATUS_WARN), ResourcePixels(IDB_STATUS_INFORM));
    const WORD distinct[] = {IDB_STATUS_ACCEPT, IDB_STATUS_WARN, IDB_STATUS_REJECT,
                             IDB_STATUS_UNKNOWN};
    for (WORD a : distinct) {
        // Makes sure that real pictures are compared below, as two empty ones would count as
        // equal.
        EXPECT_EQ(ResourcePixels(a).size(), 32u * 32u) << a;
        for (WORD b : distinct) {
            EXPECT_EQ(a == b, ResourcePixels(a) == ResourcePixels(b)) << a << " " << b;
        }
    }

    m_driver->ShowStatusPanel();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownPicture(), ResourcePixels(IDB_STATUS_UNKNOWN)) << "before any page";
    // Behaviors match by exact case: "accept" has its own picture, but "Accept" and "WARN" get the
    // unknown one, as does a rule without a behavior.
    struct Case {
        OptionalText behavior;
        WORD picture;
    } cases[] = {
        {"accept", IDB_STATUS_ACCEPT},   {"inform", IDB_STATUS_INFORM},
        {"warn", IDB_STATUS_WARN},       {"reject", IDB_STATUS_REJECT},
        {"unknown", IDB_STATUS_UNKNOWN}, {"Accept", IDB_STATUS_UNKNOWN},
        {"WARN", IDB_STATUS_UNKNOWN},    {std::nullopt, IDB_STATUS_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behavior.value_or("(none)"));
        m_driver->SetCurrentResult(WithBehavior(c.behavior));
        EXPECT_EQ(ShownPicture(), ResourcePixels(c.picture));
    }
}

TEST_F(StatusPanel, SitsBesideTheBrowserWindowLevelWithItsTop) {
    m_driver->ShowStatusPanel();
    RECT panel{};
    GetWindowRect(Panel(), &panel);
    // The size is taken once, before any move, so that each row can check that placing the panel
    // does not resize it.
    const int width = panel.right - panel.left;
    const int height = panel.bottom - panel.top;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screen, 3 * width);
    // The panel goes left of the browser if it fits: a browser at width + 10 puts it at 10, and
    // one at exactly width puts it at 0. Without room there it goes to the browser's right edge,
    // here 400. With room on neither side it stays on the screen, over the browser, at screen -
    // width.
    struct Case {
        const char* where;
        RECT browser;
        int x;
    } cases[] = {
        {"room on the left", {width + 10, 100, width + 410, 400}, 10},
        {"at the screen's left edge", {0, 50, 400, 300}, 400},
        {"filling the screen", {0, 0, screen, screenHeight}, screen - width},
        {"just room on the left", {width, 30, screen, 300}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MoveWindow(m_browserWindow, c.browser.left, c.browser.top, c.browser.right - c.browser.left,
                   c.browser.bottom - c.browser.top, TRUE);
        // Pressed again, the toolbar command puts the open panel back beside the browser.
        m_driver->ShowStatusPanel();
        GetWindowRect(Panel(), &panel);
        EXPECT_EQ(panel.left, c.x);
        EXPECT_EQ(panel.top, c.browser.top);
        EXPECT_EQ(panel.right - panel.left, width);
        EXPECT_EQ(panel.bottom - panel.top, height);
        EXPECT_TRUE(IsWindowVisible(Panel()));
    }
}

TEST_F(StatusPanel, TheLinkButtonTogglesUntilANewResultComes) {
    m_driver->ShowStatusPanel();
    EXPECT_EQ(LinkButton(), "Check Links");
    // Three presses show the change there and back, and end on "UnCheck" so that the new result
    // below has something to reset.
    for (const char* after : {"UnCheck", "Check Links", "UnCheck"}) {
        // The button is found by its id, because its text is what changes.
        EXPECT_TRUE(PressButton(Panel(), std::to_string(IDC_CHECK_LINKS)).ok);
        EXPECT_EQ(LinkButton(), after);
    }
    m_driver->SetCurrentResult(WithBehavior("accept"));
    EXPECT_EQ(LinkButton(), "Check Links");
}

TEST_F(StatusPanel, TheToolbarOpensItAndTheCloseBoxDestroysIt) {
    // A second driver plays the toolbar button. It sits in a shell site and has no browser of its
    // own, yet its Exec must open the panel of m_driver, which is the one Panel looks at.
    ComPtr<CP3P_BrowserDriver> button = NewDriver();
    auto shell = ComPtr<ShellSite>::Adopt(new ShellSite);
    ASSERT_HR(S_OK, button->SetSite(shell.Get()));
    auto press = [&] {
        return button->Exec(nullptr, 0, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    };

    ASSERT_HR(S_OK, press());
    // Kept so that the test can see this very window destroyed after the close box.
    HWND first = Panel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(FindWindowByCaption(kPanelCaption), first);
    // Before any page: no rule, so "View Policy" opens nothing.
    EXPECT_TRUE(PressButton(first, "View Policy").ok);
    EXPECT_TRUE(Shown(kViewerCaption).empty());

    EXPECT_TRUE(PressCloseBox(first).ok);
    EXPECT_EQ(m_driver->GetStatusPanel(), nullptr);
    EXPECT_FALSE(IsWindow(first));

    // The result arrives while no panel is open, so the next panel has to take its picture from
    // the driver when it is created.
    m_driver->SetCurrentResult(Evaluated("accept.xml", PolicyFor("current")));
    ASSERT_HR(S_OK, press());
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(ShownPicture(), ResourcePixels(IDB_STATUS_ACCEPT)) << "a fresh panel";
    EXPECT_EQ(LinkButton(), "Check Links");
    // With a policy the panel opens the viewer on its own copy of the result.
    EXPECT_TRUE(PressButton(Panel(), "View Policy").ok);
    std::vector<HWND> viewers = Shown(kViewerCaption);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_TRUE(PressCloseBox(Panel()).ok);
    EXPECT_TRUE(IsWindowVisible(viewers[0])) << "the viewer outlives the panel";
    EXPECT_TRUE(PressCloseBox(viewers[0]).ok);
    EXPECT_FALSE(IsWindow(viewers[0]));
    // TearDown detaches only m_driver, so this driver leaves its shell here.
    button->SetSite(nullptr);
}

} // namespace
