// The browser's visible window, driven as a person drives it: through automation and the one
// input path, from the test's thread.

#include "browser/window/MainWindow.h"
#include "platform/automation/Automation.h"
#include "platform/automation/Settle.h"
#include "platform/controls/Menu.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"

#include <chrono>
#include <thread>

namespace {

constexpr const char* kCommandHandler = "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}";

// Until ready() holds; false when it does not within the bound.
template <class Ready>
bool Eventually(Ready ready) {
    // The condition is tested before the clock, so one that already holds returns at once, and one
    // that never does ends after about 20 seconds with false for the caller to assert on. ready()
    // is called over and over, so it should only look and change nothing.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Gives screen coordinates, which is what SendMouseInput takes: edges at 100 and 300 give 200. A
// handle that names no window leaves the rectangle zero and gives (0, 0).
POINT Centre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Each test has a fixture of its own, and so a server of its own with three plain-text pages and
// one HTML page that holds a link. The helpers read the frame through its handle, as it is at that
// moment, so a test first waits for the window to rest or settle.
class WindowTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        for (const char* path : {"/a", "/b", "/c"}) {
            m_server.Routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
                // Plain text carries no title, so for such a page the caption shows the URL
                // instead, as the first test expects of /a.
                response.set_content("page text", "text/plain");
            });
        }
        m_server.Routes().Get(
            "/page.html", [](const httplib::Request&, httplib::Response& response) {
                response.set_content("<html><head><title>Links</title></head><body><p>Go "
                                     "<a href=\"/b\">to b</a></p></body></html>",
                                     "text/html");
            });
        // The routes are all registered before the server starts, so no request can arrive while
        // they are still being added.
        m_server.Start();
    }

    std::string URL(const std::string& path) const { return m_server.URL(path); }

    static std::optional<automation::ControlInfo> Control(HWND frame, int id) {
        for (automation::ControlInfo& info : automation::ListControls(frame)) {
            // Only direct children of the frame count: an id need only be unique among siblings,
            // and a control nested deeper may carry the same number. Callers that use -> on the
            // result rely on the control being there.
            if (info.id == id && GetParent(info.window) == frame) {
                return info;
            }
        }
        return std::nullopt;
    }

    static std::string TextOf(HWND frame, int id) {
        std::optional<automation::ControlInfo> control = Control(frame, id);
        // A missing control reads as "(none)" so that it cannot pass for an empty one; the address
        // bar is expected to be "" before the first navigation.
        return control ? control->text : "(none)";
    }

    static std::string Caption(HWND frame) {
        char text[512];
        // The result is the number of characters copied, without the terminator, so a caption
        // longer than 511 is cut there and a failure, 0, gives an empty string.
        int length = GetWindowTextA(frame, text, sizeof text);
        return std::string(text, static_cast<size_t>(length));
    }

    // The window's painting brought up to date, and written where the tests' pictures go.
    void Picture(HWND frame, const std::string& name) {
        const char* directory = std::getenv("SENTRANE_SNAPSHOT_DIR");
        std::string path =
            (directory != nullptr ? std::string(directory) : m_root.Path()) + "/" + name + ".png";
        automation::Outcome written = automation::Snapshot(frame, path);
        EXPECT_TRUE(written.ok) << written.reason;
    }

    // Takes client coordinates. Outside the clipping region GetPixel answers CLR_INVALID, whose
    // channels are all 255, so the scans below take it neither for link blue nor for dark text.
    static COLORREF PixelOf(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return pixel;
    }

    HttpServer m_server;
};

TEST_F(WindowTest, TheAddressBarCaptionAndStatusLineFollowTheNavigations) {
    AddHelperObject();
    Direct("cancel " + URL("/c"));
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(Caption(frame), "P3P Browser");
    EXPECT_EQ(TextOf(frame, kAddressBarId), "");

    ASSERT_EQ(window->Navigate(URL("/a")).status, WaitStatus::Done);
    EXPECT_EQ(TextOf(frame, kAddressBarId), URL("/a"));
    EXPECT_EQ(Caption(frame), "P3P Browser - " + URL("/a"));
    EXPECT_EQ(TextOf(frame, kStatusLineId), "Done");

    std::string port = std::to_string(m_server.Port());
    struct Case {
        std::string typed;
        std::string location;
    } cases[] = {
        {URL("/b") + "\r", URL("/b")},
        // Without a scheme it is a web address; blanks around it do not count.
        {"  127.0.0.1:" + port + "/a \r", URL("/a")},
        // A cancelled navigation leaves the address bar showing where the window is.
        {URL("/c") + "\r", URL("/a")},
        // Escape puts the location back in place of what was typed.
        {"half typed\x1b", URL("/a")},
    };
    // The rows share one window and depend on their order: the second leaves it at /a, which is
    // why the cancelled /c and the Escape both expect /a.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        automation::Outcome typed = automation::TypeText(frame, kAddressBarId, c.typed);
        ASSERT_TRUE(typed.ok) << typed.reason;
        ASSERT_EQ(window->WaitUntilRested(), WaitStatus::Done);
        EXPECT_EQ(window->Location().value, c.location);
        EXPECT_EQ(TextOf(frame, kAddressBarId), c.location);
    }
    // Four navigations were begun: /a by Navigate, then /b, /a and the cancelled /c by typing. The
    // Escape begins none.
    EXPECT_EQ(LogCount(" event 250 "), 4u);
}

TEST_F(WindowTest, ALinkOnThePageFollowsAClickAndBackAndForwardWalkTheHistory) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();
    ASSERT_EQ(window->Navigate(URL("/page.html")).status, WaitStatus::Done);
    EXPECT_EQ(Caption(frame), "P3P Browser - Links");
    // The blank start of a window is no entry in the history, so after the first page there is
    // nothing to go back to.
    EXPECT_FALSE(Control(frame, kBackButtonId)->enabled);

    // Where the page view shows the link: its blue.
    HWND page = GetDlgItem(frame, kPageViewId);
    // The snapshot has to come before the pixel reads, because it brings the painting up to date;
    // without it the scan could read a page that is not drawn yet.
    Picture(frame, "page with a link");
    RECT view{};
    GetClientRect(page, &view);
    std::optional<POINT> link;
    // Goes row by row from the top; both loops test link, so the first hit ends them both and is
    // the topmost blue pixel.
    for (LONG y = 0; y < view.bottom && !link; ++y) {
        for (LONG x = 0; x < view.right && !link; ++x) {
            COLORREF p = PixelOf(page, x, y);
            // The margins allow for smoothed edges: (0, 0, 238) passes, black text fails on its
            // blue and the white background on its red.
            if (GetBValue(p) > 150 && GetRValue(p) < 100 && GetGValue(p) < 100) {
                link = POINT{x, y};
            }
        }
    }
    ASSERT_TRUE(link);
    // The scan found a client point, and the mouse input takes screen points, so it is converted
    // in place.
    ClientToScreen(page, &*link);
    SetForegroundWindow(frame);
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONDOWN, *link));
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONUP, *link));
    // Settling comes first so that the click has been handled and its navigation begun; a window
    // that has not taken the click yet would still count as at rest on the old page.
    ASSERT_TRUE(automation::Settle(frame));
    ASSERT_EQ(window->WaitUntilRested(), WaitStatus::Done);
    EXPECT_EQ(window->Location().value, URL("/b"));

    struct Step {
        int button;
        std::string location;
        bool back;
        bool forward;
    } steps[] = {
        {kBackButtonId, URL("/page.html"), false, true},
        {kForwardButtonId, URL("/b"), true, false},
    };
    // The history holds /page.html and then /b. Back goes to its first entry, so only Forward is
    // left; Forward returns to the last, so only Back is. The second step needs the first, which
    // is what enables its button.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.location);
        ASSERT_TRUE(Control(frame, step.button)->enabled);
        automation::Outcome clicked = automation::ClickControl(frame, step.button);
        ASSERT_TRUE(clicked.ok) << clicked.reason;
        ASSERT_EQ(window->WaitUntilRested(), WaitStatus::Done);
        EXPECT_EQ(window->Location().value, step.location);
        EXPECT_EQ(TextOf(frame, kAddressBarId), step.location);
        EXPECT_EQ(Control(frame, kBackButtonId)->enabled, step.back);
        EXPECT_EQ(Control(frame, kForwardButtonId)->enabled, step.forward);
    }
}

TEST_F(WindowTest, ToolbarButtonsShowTheirTextAndIconsAndRunTheirCommandWhenClicked) {
    std::string icons = std::string(TEST_HELPER) + ",";
    AddButton("{A0000000-0000-0000-0000-000000000001}", "Test", kCommandHandler, kTestHelperClass,
              {{"Icon", icons + std::to_string(kTestIcon)},
               {"HotIcon", icons + std::to_string(kTestHotIcon)},
               {"Default Visible", "Yes"}});
    // Without "Default Visible" this button is registered but left off the toolbar.
    AddButton("{A0000000-0000-0000-0000-000000000002}", "Hidden", kCommandHandler, kTestHelperClass,
              {{"Icon", icons + std::to_string(kTestIcon)}});
    AddButton("{A0000000-0000-0000-0000-000000000003}", "Plain", kCommandHandler, kTestHelperClass,
              {{"Icon", m_root.File("Missing.dll") + ",1"}, {"Default Visible", "Yes"}});
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();

    std::vector<std::string> shown;
    for (const automation::ControlInfo& info : automation::ListControls(frame)) {
        // The window class tells toolbar buttons from the frame's other controls. Back and Forward
        // come first, disabled because nothing has been navigated yet, and the registered buttons
        // follow in order.
        if (info.className == kToolButtonClass) {
            shown.push_back(info.text + (info.enabled ? "" : " (disabled)"));
        }
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Back (disabled)", "Forward (disabled)", "Test", "Plain"}));

    // The icon stands centred above the text; its transparent border shows the button.
    HWND test = GetDlgItem(frame, kFirstExtensionButtonId);
    // The hidden button uses up the second id although it is not shown, so "Plain" is found at + 2
    // and not at + 1.
    HWND plain = GetDlgItem(frame, kFirstExtensionButtonId + 2);
    ASSERT_TRUE(test != nullptr && plain != nullptr);
    RECT face{};
    GetClientRect(test, &face);
    // The icon is 32 pixels wide: on a face 60 wide it starts at 14. Its top is 4 pixels down, the
    // offset used in the reads below.
    LONG iconLeft = (face.right - 32) / 2;
    const COLORREF red = RGB(200, 0, 0);
    const COLORREF blue = RGB(0, 0, 200);
    const COLORREF button = GetSysColor(COLOR_BTNFACE);
    struct Look {
        const char* name;
        POINT pointer;
        COLORREF centre;
    } looks[] = {
        {"normal", Centre(GetDlgItem(frame, kPageViewId)), red},
        {"under the mouse", Centre(test), blue},
        {"the mouse gone", Centre(GetDlgItem(frame, kPageViewId)), red},
    };
    // The order matters: the pointer starts away from the button, moves onto it and leaves again,
    // so the last row proves that the hot icon gives way to the normal one.
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(SendMouseInput(WM_MOUSEMOVE, look.pointer));
        ASSERT_TRUE(automation::Settle(frame));
        Picture(frame, std::string("toolbar ") + look.name);
        EXPECT_EQ(PixelOf(test, iconLeft + 16, 4 + 16), look.centre);
        // One pixel in from the icon's corner the button's face shows through, and two pixels in
        // the icon's colour begins, which pins both the place of the icon and the width of its
        // border.
        EXPECT_EQ(PixelOf(test, iconLeft + 1, 4 + 1), button);
        EXPECT_EQ(PixelOf(test, iconLeft + 2, 4 + 2), look.centre);
    }
    // A button whose icon cannot be had shows its text alone.
    RECT plainFace{};
    GetClientRect(plain, &plainFace);
    int text = 0;
    int picture = 0;
    for (LONG y = 0; y < plainFace.bottom; ++y) {
        for (LONG x = 0; x < plainFace.right; ++x) {
            COLORREF pixel = PixelOf(plain, x, y);
            // A pixel counts as dark when its three channels sum to less than 288. The icon's red
            // sums to 200 and would count too, so picture is counted apart to show that the dark
            // pixels are text.
            text += GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 96 ? 1 : 0;
            picture += pixel == red || pixel == blue ? 1 : 0;
        }
    }
    EXPECT_GT(text, 0);
    EXPECT_EQ(picture, 0);

    automation::Outcome clicked = automation::ClickControl(frame, kFirstExtensionButtonId);
    ASSERT_TRUE(clicked.ok) << clicked.reason;
    std::string t = On(*window);
    // The whole log is compared, so it also shows that "Plain" and "Hidden", registered with the
    // same class, have had no object created for them. It is read straight after the click, which
    // relies on ClickControl returning once the command has run.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"init", "1 create " + t, "1 site shell " + t,
                                        "1 querystatus " + t + " count=1", "1 exec " + t}));
    // A button that is not on the toolbar is still the window's.
    EXPECT_TRUE(window->PressToolbarButton("Hidden").value.executed);
}

TEST_F(WindowTest, ABandIsSitedSizedShownAndClosedAsABandHostDoes) {
    AddHelperObject();
    RegisterClass(kTestBandClass, TEST_HELPER);
    HKEY toolbar = CreateKey(HKEY_LOCAL_MACHINE, kToolbarKey);
    // Left out: a class that is not registered, a name that is no class, a class that is no band.
    for (const char* name : {"{00000000-1111-2222-3333-444444444444}", kTestBandClass,
                             "not a class", kTestHelperClass}) {
        // The class is named by the value's name; its data stays empty.
        EXPECT_EQ(SetString(toolbar, name, ""), ERROR_SUCCESS);
    }
    RegCloseKey(toolbar);
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();
    std::string t = On(*window);

    HWND band = nullptr;
    for (const automation::ControlInfo& info : automation::ListControls(frame)) {
        if (info.className == kTestBandWindowClass) {
            band = info.window;
        }
    }
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(IsWindowVisible(band));
    RECT bandRect{};
    // All three rectangles are taken in screen coordinates, so windows with different parents can
    // be compared directly.
    RECT strip{};
    RECT page{};
    GetWindowRect(band, &bandRect);
    GetWindowRect(GetDlgItem(frame, kBandStripId), &strip);
    GetWindowRect(GetDlgItem(frame, kPageViewId), &page);
    EXPECT_EQ(bandRect.bottom - bandRect.top, kTestBandHeight);
    EXPECT_GT(bandRect.right - bandRect.left, 600);
    EXPECT_GE(bandRect.top, strip.top);
    EXPECT_LE(bandRect.bottom, strip.bottom);
    EXPECT_GE(page.top, strip.bottom);

    // A left click activates the band, which reports its focus; a right click shows its menu,
    // whose item the keyboard chooses.
    SetForegroundWindow(frame);
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONDOWN, Centre(band)));
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONUP, Centre(band)));
    // Each step is awaited in the log before the next input is sent, so the right click cannot
    // overtake the activation.
    ASSERT_TRUE(Eventually([&] { return LogCount("2 band focus 1") == 1; }));
    ASSERT_TRUE(SendMouseInput(WM_RBUTTONDOWN, Centre(band)));
    ASSERT_TRUE(SendMouseInput(WM_RBUTTONUP, Centre(band)));
    // The menu is a top-level window and not a control of the frame, so it is looked for among all
    // windows by its class. The key must wait for it, or the S would go elsewhere than to the
    // menu.
    ASSERT_TRUE(Eventually([&] {
        for (const automation::WindowInfo& info : automation::ListWindows()) {
            char name[64];
            // A window may close between the listing and this call; GetClassNameA then returns 0
            // and the entry is passed over.
            if (info.visible && GetClassNameA(info.window, name, sizeof name) > 0 &&
                std::string(name) == kPopupMenuClass) {
                return true;
            }
        }
        return false;
    }));
    ASSERT_TRUE(SendKeyInput('S', TRUE, "s"));
    ASSERT_TRUE(SendKeyInput('S', FALSE, ""));
    ASSERT_TRUE(Eventually([&] { return LogCount("2 band invoke") == 1; }));

    // Closing comes before the comparison because the last three expected lines, from "closedw" to
    // "destroy", belong to the closing.
    ASSERT_EQ(window->Close(), WaitStatus::Done);
    std::vector<std::string> expected{"2 band create " + t,
                                      "2 band site window focus-site",
                                      "2 band info id=0 mask=127",
                                      "2 band show 1",
                                      "2 band activate",
                                      "2 band focus 1",
                                      "2 band menu first=1 flags=0",
                                      "2 band invoke offset=0 owner=top",
                                      "2 band closedw",
                                      "2 band site null",
                                      "2 band destroy " + t};
    EXPECT_EQ(LogLinesStarting("2 band"), expected);
    // The band goes before the helper object, and both before the module.
    std::vector<std::string> lines = LogLines();
    // Gives a line's position in this one copy of the log. Iterators can be compared only within
    // the same vector, so both sides of a comparison must come from here.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(at("2 band destroy " + t), at("1 site null " + t));
    EXPECT_LT(at("1 destroy " + t), at("unloaded"));
}

TEST_F(WindowTest, TheCloseBoxClosesTheWindowAsQuitDoes) {
    AddHelperObject();
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();
    automation::Outcome pressed = automation::PressCloseBox(frame);
    ASSERT_TRUE(pressed.ok) << pressed.reason;
    // Close still answers Done when the close box was pressed before it, and after it the frame's
    // handle is dead and the log is complete.
    EXPECT_EQ(window->Close(), WaitStatus::Done);
    EXPECT_FALSE(IsWindow(frame));
    std::string t = On(*window);
    // The blank after the 1 keeps out the lines of an object whose number merely starts with 1,
    // such as 10.
    EXPECT_EQ(LogLinesStarting("1 "),
              (std::vector<std::string>{"1 create " + t, "1 site browser " + t,
                                        "1 event 253 " + t + " types=", "1 site null " + t,
                                        "1 destroy " + t}));
}

TEST_F(WindowTest, ADisabledFrameIgnoresClicksThroughTheInputPath) {
    AddButton("{A0000000-0000-0000-0000-000000000001}", "Test", kCommandHandler, kTestHelperClass,
              {{"Default Visible", "Yes"}});
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    HWND frame = window->Frame();
    POINT button = Centre(GetDlgItem(frame, kFirstExtensionButtonId));

    // As a prompt of the system disables its browser window.
    EnableWindow(frame, FALSE);
    SetForegroundWindow(frame);
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONDOWN, button));
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONUP, button));
    // The click must have had its chance before the count is read; otherwise 0 could just mean
    // that it had not been handled yet.
    ASSERT_TRUE(automation::Settle(frame));
    EXPECT_EQ(LogCount("exec"), 0u);

    // The same clicks at the same point now work, which proves that the point was on the button. A
    // count of exactly 1 shows that the earlier click was dropped and not kept for later.
    EnableWindow(frame, TRUE);
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONDOWN, button));
    ASSERT_TRUE(SendMouseInput(WM_LBUTTONUP, button));
    ASSERT_TRUE(automation::Settle(frame));
    EXPECT_EQ(LogCount("exec"), 1u);
}

} // namespace
