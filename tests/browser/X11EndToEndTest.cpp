// The browser with the installed server on a real X display (an Xvfb of the test's own), used
// as a person uses it: real X input (XTEST) on the links where the screen shows them and on the
// prompts' buttons, and pictures of the X screen against the windows' own snapshots.

#include "browser/window/MainWindow.h"
#include "platform/automation/Automation.h"
#include "platform/display/Snapshot.h"
#include "platform/gdi/Rect.h"
#include "platform/window/Dialog.h"
#include "tests/browser/InstalledFixture.h"
#include "tests/platform/display/X11Fixture.h"
#include "tests/support/Guard.h"

#include <thread>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// The page's link colour, 0x0000EE, as its smoothed underline shows it.
bool LinkBlue(unsigned long pixel) {
    return (pixel & 0xFF) >= 200 && (pixel >> 16) < 128 && ((pixel >> 8) & 0xFF) < 128;
}

constexpr const char* kWarn = "Warning from P3P User Agent";
constexpr const char* kInform = "Information from P3P User Agent";

// The links of the site's page of links, in their order on its one line.
enum Link { kAccept, kReject, kWarnLink, kInformLink, kOther, kNoPolicy, kLinkCount };

// One server for the whole program: the window system takes its display at its first window
// and keeps it until the program ends. Made before that first window, this static is destroyed
// after the display driver has stopped, and only then is the server ended by its pid.
const XServer& Screen() {
    static XServer server(kScreenWidth, kScreenHeight);
    return server;
}

// Until ready() holds; the test's guard ends a wait that never does.
template <class Ready>
void Await(Ready ready) {
    while (!ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::string Caption(HWND window) {
    char text[512];
    int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

// A link as the screen shows it: its underline, a run of the link's blue.
struct LinkOnScreen {
    int left = 0, right = 0, underline = 0;
    int x() const { return (left + right) / 2; }
    // On its text, above the underline.
    int y() const { return underline - 4; }
};

// The links of a page of one line: the runs of the link's blue in the row where that blue is
// most, left to right.
std::vector<LinkOnScreen> LinksOnScreen(HWND frame) {
    RECT view = WindowRect(GetDlgItem(frame, kPageViewId));
    ScreenArea area =
        Screen().Grab(view.left, view.top, view.right - view.left, view.bottom - view.top);
    if (area.pixels.empty()) {
        return {};
    }
    int bestRow = -1;
    int bestCount = 0;
    for (int y = view.top; y < view.bottom; ++y) {
        int count = 0;
        for (int x = view.left; x < view.right; ++x) {
            count += LinkBlue(area.At(x, y)) ? 1 : 0;
        }
        if (count > bestCount) {
            bestCount = count;
            bestRow = y;
        }
    }
    std::vector<LinkOnScreen> links;
    for (int x = view.left; bestRow >= 0 && x < view.right; ++x) {
        if (!LinkBlue(area.At(x, bestRow))) {
            continue;
        }
        LinkOnScreen link{x, x, bestRow};
        while (x + 1 < view.right && LinkBlue(area.At(x + 1, bestRow))) {
            link.right = ++x;
        }
        links.push_back(link);
    }
    return links;
}

// The push button of the dialog whose text, without its "&", is this.
RECT ButtonRect(HWND dialog, const std::string& text) {
    for (const automation::ControlInfo& control : automation::ListControls(dialog)) {
        std::string plain;
        for (char c : control.text) {
            if (c != '&') {
                plain += c;
            }
        }
        if (plain == text) {
            return WindowRect(control.window);
        }
    }
    ADD_FAILURE() << "no button \"" << text << "\" in " << Caption(dialog);
    return RECT{};
}

class X11EndToEnd : public InstalledTest {
protected:
    void SetUp() override {
        const XServer& screen = Screen();
        InstalledTest::SetUp();
        if (screen.Name().empty()) {
            GTEST_SKIP() << "Xvfb is not installed or did not start (scripts/lib.sh installs it)";
        }
        ::setenv("DISPLAY", screen.Name().c_str(), 1);
        m_window = OpenWindow();
        ASSERT_TRUE(m_window);
        m_frame = m_window->Frame();
        // Input given before the frame is on the screen would reach nothing.
        m_shownFrame = Screen().WaitForWindow(Caption(m_frame));
    }

    // The frame gone from the screen too, so that the next test's frame of the same title and
    // place is not mistaken for it.
    void TearDown() override {
        if (m_window) {
            EXPECT_EQ(m_window->Close(), WaitStatus::Done);
            Await([&] { return !Screen().Viewable(m_shownFrame); });
        }
        InstalledTest::TearDown();
    }

    // The page of links, once the screen shows all of them.
    std::vector<LinkOnScreen> OpenLinks() {
        Reply<NavigationResult> opened = m_window->Navigate(m_site.URL("links.html"));
        EXPECT_EQ(opened.status, WaitStatus::Done);
        std::vector<LinkOnScreen> links;
        Await([&] {
            links = LinksOnScreen(m_frame);
            return links.size() == kLinkCount;
        });
        return links;
    }

    // A click on the link where the screen shows it, which opens this prompt as an X window.
    XWindow ClickToPrompt(const LinkOnScreen& link, const char* prompt) {
        Screen().Click(link.x(), link.y());
        XWindow shown = Screen().WaitForWindow(prompt);
        Reply<bool> waiting = m_window->WaitForRestOrDialog();
        EXPECT_EQ(waiting.status, WaitStatus::DialogWaiting);
        EXPECT_EQ(waiting.dialog, prompt);
        return shown;
    }

    // Once the prompt has gone from the screen, the navigation that it decided has come to rest.
    void AwaitAnswered(XWindow prompt) {
        Await([&] { return !Screen().Viewable(prompt); });
        EXPECT_EQ(m_window->WaitUntilRested(), WaitStatus::Done);
    }

    std::string Location() { return m_window->Location().value; }

    Guard m_guard{60};
    std::unique_ptr<BrowserWindow> m_window;
    HWND m_frame = nullptr;
    XWindow m_shownFrame = 0;
};

TEST_F(X11EndToEnd, APromptAnsweredOnTheScreenDecidesTheNavigationOfTheLinkClickedThere) {
    // The first page from the address bar, typed.
    RECT address = WindowRect(GetDlgItem(m_frame, kAddressBarId));
    Screen().Click(address.left + 10, (address.top + address.bottom) / 2);
    Screen().Type(m_site.URL("links.html"));
    Screen().Key("Return");
    Await([&] { return Location() == m_site.URL("links.html"); });

    // The prompts' keys: Enter is the focused button, the default one until Tab moves on;
    // Escape is the close box, id 2; Alt with a button's letter presses it. In the warn prompt
    // the default is "&Cancel" and id 2 is "&Proceed".
    struct Row {
        Link link;
        const char* prompt;
        const char* button; // clicked; null: the key is pressed
        const char* key;
        const char* location; // after the answer
        const char* held = nullptr;
        bool tab = false; // Tab before the key
    } rows[] = {
        {kWarnLink, kWarn, "Proceed", nullptr, "warn.html"},
        {kWarnLink, kWarn, nullptr, "Return", "links.html"},
        {kWarnLink, kWarn, nullptr, "Escape", "warn.html"},
        {kWarnLink, kWarn, nullptr, "p", "warn.html", "Alt_L"},
        {kWarnLink, kWarn, nullptr, "Return", "warn.html", nullptr, true},
        {kInformLink, kInform, nullptr, "Return", "inform.html"},
        {kInformLink, kInform, "Cancel", nullptr, "links.html"},
        {kInformLink, kInform, nullptr, "Escape", "links.html"},
        {kInformLink, kInform, nullptr, "c", "links.html", "Alt_L"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.prompt) + " " + (row.button ? row.button : row.key) +
                     (row.held ? " with Alt" : "") + (row.tab ? " after Tab" : ""));
        std::vector<LinkOnScreen> links = OpenLinks();
        XWindow prompt = ClickToPrompt(links[row.link], row.prompt);
        if (row.button != nullptr) {
            RECT button = ButtonRect(automation::FindWindowByCaption(row.prompt), row.button);
            Screen().Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
        } else {
            if (row.tab) {
                Screen().Key("Tab");
            }
            Screen().Key(row.key, row.held ? std::vector<std::string>{row.held}
                                           : std::vector<std::string>{});
        }
        AwaitAnswered(prompt);
        EXPECT_EQ(Location(), m_site.URL(row.location));
    }
}

TEST_F(X11EndToEnd, WhileAPromptWaitsTheBrowserWindowIgnoresClicksAndTakesThemAgainAfter) {
    std::vector<LinkOnScreen> links = OpenLinks();
    XWindow prompt = ClickToPrompt(links[kInformLink], kInform);

    // Either, had it arrived, would come before the answer: a link that opens without a
    // question, and the close box.
    Screen().Click(links[kAccept].x(), links[kAccept].y());
    Screen().RequestClose(m_shownFrame);
    RECT cancel = ButtonRect(automation::FindWindowByCaption(kInform), "Cancel");
    Screen().Click((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
    AwaitAnswered(prompt);
    EXPECT_EQ(Location(), m_site.URL("links.html"));
    EXPECT_TRUE(IsWindowEnabled(m_frame));

    Screen().Click(links[kAccept].x(), links[kAccept].y());
    Await([&] { return Location() == m_site.URL("accept.html"); });
}

TEST_F(X11EndToEnd, TheScreenShowsTheBrowserAndItsPromptWhereAndAsTheirSnapshotsDo) {
    std::vector<LinkOnScreen> links = OpenLinks();
    XWindow shownPrompt = ClickToPrompt(links[kInformLink], kInform);
    HWND prompt = automation::FindWindowByCaption(kInform);

    struct Sample {
        const char* what;
        int x, y; // in the window
    };
    auto inside = [](HWND window, HWND part, int dx, int dy) {
        RECT outer = WindowRect(window);
        RECT r = WindowRect(part);
        return std::pair{(dx >= 0 ? r.left : r.right) + dx - outer.left,
                         (r.top + r.bottom) / 2 + dy - outer.top};
    };
    int frameWidth = GetSystemMetrics(SM_CXFRAME);
    int dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
    RECT frameRect = WindowRect(m_frame);
    auto [addressX, addressY] = inside(m_frame, GetDlgItem(m_frame, kAddressBarId), 4, 0);
    auto [pageX, pageY] = inside(m_frame, GetDlgItem(m_frame, kPageViewId), -20, 100);
    auto [statusX, statusY] = inside(m_frame, GetDlgItem(m_frame, kStatusLineId), -4, 0);
    auto [buttonX, buttonY] = inside(prompt, GetDlgItem(prompt, IDCANCEL), 3, 0);
    RECT promptRect = WindowRect(prompt);
    struct Window {
        HWND window;
        std::vector<Sample> samples; // the first one is waited for
    } windows[] = {
        {m_frame,
         {{"the caption", frameRect.right - frameRect.left - frameWidth - 80, frameWidth + 3},
          {"the frame's outer edge", 0, (frameRect.bottom - frameRect.top) / 2},
          {"the address bar", addressX, addressY},
          {"the page", pageX, pageY},
          {"the link's underline", links[kInformLink].x() - frameRect.left,
           links[kInformLink].underline - frameRect.top},
          {"the status line", statusX, statusY}}},
        {prompt,
         {{"the caption", dialogFrame + 2, dialogFrame + 2},
          {"the frame's outer edge", 0, 30},
          {"a button's face", buttonX, buttonY},
          {"the dialog's background", 4, promptRect.bottom - promptRect.top - dialogFrame - 2}}},
    };
    for (const Window& w : windows) {
        std::string caption = Caption(w.window);
        SCOPED_TRACE(caption);
        RECT placed = WindowRect(w.window);
        XWindow shown = Screen().WaitForWindow(caption);
        EXPECT_EQ(Screen().Geometry(shown),
                  (std::vector<int>{placed.left, placed.top, placed.right, placed.bottom}));
        std::string path = m_module.File("snapshot.png");
        ASSERT_TRUE(SnapshotWindowA(w.window, path.c_str()));
        ScreenArea png = ReadPng(path);
        ASSERT_FALSE(png.pixels.empty());
        EXPECT_EQ(png.width, placed.right - placed.left);
        EXPECT_EQ(png.height, placed.bottom - placed.top);
        // The driver paints after mapping, and again after each change.
        const Sample& first = w.samples.front();
        Await([&] {
            return Screen().Pixel(placed.left + first.x, placed.top + first.y) ==
                   png.At(first.x, first.y);
        });
        for (const Sample& s : w.samples) {
            SCOPED_TRACE(s.what);
            POINT at{placed.left + s.x, placed.top + s.y};
            ASSERT_TRUE(w.window == prompt || !PtInRect(&promptRect, at)) << "under the prompt";
            EXPECT_EQ(Screen().Pixel(at.x, at.y), png.At(s.x, s.y));
        }
    }
    EXPECT_TRUE(LinkBlue(Screen().Pixel(links[kInformLink].x(), links[kInformLink].underline)));

    Screen().Key("Escape");
    AwaitAnswered(shownPrompt);
}

} // namespace
