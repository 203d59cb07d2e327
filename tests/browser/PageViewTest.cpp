// The page view on the test's own thread, in a window of the test: what it paints, and what a
// click on a link does.

#include "browser/window/PageView.h"

#include "platform/automation/Settle.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The link's text colour, then the backgrounds that the page tells before and after its change.
constexpr COLORREF kBlue = RGB(0, 0, 238);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kPink = RGB(255, 192, 203);

// Each test gets its own host window with the view filling it. The content's callbacks capture the
// fixture, so the content must not be used after the test ends.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA host{};
        host.lpfnWndProc = DefWindowProcA;
        host.lpszClassName = "PageViewTestHost";
        // The result is not checked: when a second test in the same process registers the class
        // again, the call fails and the first registration serves.
        RegisterClassA(&host);
        // A popup without a border has a client area of the full 500 by 300. It is visible because
        // the tests read pixels from the screen and click at screen positions.
        m_host = CreateWindowExA(0, "PageViewTestHost", "Host", WS_POPUP | WS_VISIBLE, 50, 50, 500,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_view.Create(m_host, 1));
        MoveWindow(m_view.Window(), 0, 0, 500, 300, TRUE);
    }
    // Runs before the members are destroyed, so the host window goes before m_view does.
    void TearDown() override { DestroyWindow(m_host); }

    // Plain text, a link, and a text whose background the page tells.
    PageContent Content() {
        TextStyle plain;
        TextStyle link;
        link.colour = kBlue;
        link.underline = true;
        PageContent content;
        Block block;
        // The 7 is the number that follow gets when the link is clicked, the 3 the one that shade
        // is asked about; kNoNumber marks the coloured text as no link.
        block.runs = {TextRun{"Some text and ", plain}, TextRun{"a link", link, 7},
                      TextRun{" then ", plain}, TextRun{"coloured words", plain, kNoNumber, 3}};
        content.blocks.push_back(block);
        content.follow = [this](int followed) { m_followed.push_back(followed); };
        // Reads m_shade at the time of the call, so a test can change the background without
        // building the content again.
        content.shade = [this](int shade) -> std::optional<COLORREF> {
            return shade == 3 ? m_shade : std::nullopt;
        };
        return content;
    }

    const TextBox& Box(const std::string& text) const {
        for (const TextBox& box : m_view.Layout().texts) {
            // Compares the whole text of a box, so a run is found only while it stays in one piece
            // on its line.
            if (box.text == text) {
                return box;
            }
        }
        ADD_FAILURE() << "no box " << text;
        // The failure is already recorded; the first box lets the test run on, which needs a
        // layout with at least one box.
        return m_view.Layout().texts.front();
    }

    COLORREF Pixel(POINT at) {
        // Has a pending repaint done first; otherwise the pixel could be from before the change
        // under test.
        UpdateWindow(m_view.Window());
        HDC dc = GetDC(m_view.Window());
        COLORREF pixel = GetPixel(dc, at.x, at.y);
        ReleaseDC(m_view.Window(), dc);
        return pixel;
    }

    // The darkest pixel of a box: its text's colour, or near it where the text is smoothed.
    COLORREF Ink(const RECT& box) {
        UpdateWindow(m_view.Window());
        HDC dc = GetDC(m_view.Window());
        // Darkness is the sum of the channels: white is 765, kBlue 238 and black 0. A smoothed
        // edge mixes the text with white and so has a higher sum than the text itself. A box
        // without ink gives white.
        COLORREF darkest = RGB(255, 255, 255);
        for (LONG y = box.top; y < box.bottom; ++y) {
            for (LONG x = box.left; x < box.right; ++x) {
                COLORREF p = GetPixel(dc, x, y);
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) <
                    GetRValue(darkest) + GetGValue(darkest) + GetBValue(darkest)) {
                    darkest = p;
                }
            }
        }
        ReleaseDC(m_view.Window(), dc);
        return darkest;
    }

    // Takes a client position, as the layout's boxes do, and turns it into the screen position
    // that input needs. Settling lets the view handle the input before the caller looks at the
    // result.
    void Click(POINT client) {
        POINT screen = client;
        ClientToScreen(m_view.Window(), &screen);
        SendMouseInput(WM_LBUTTONDOWN, screen);
        SendMouseInput(WM_LBUTTONUP, screen);
        automation::Settle(m_host);
    }

    HWND m_host = nullptr;
    PageView m_view;
    std::vector<int> m_followed;
    std::optional<COLORREF> m_shade = kYellow;
};

POINT Middle(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(PageViewTest, TextLinksAndBackgroundsArePaintedAsTheContentSays) {
    m_view.Show(Content());
    const TextBox& link = Box("a link");
    const TextBox& coloured = Box("coloured words");
    EXPECT_EQ(Ink(link.box), kBlue);
    EXPECT_EQ(Ink(Box("Some text and ").box), RGB(0, 0, 0));
    // The link is underlined: a row of its lower half is blue across its width.
    int underlines = 0;
    for (LONG y = (link.box.top + link.box.bottom) / 2; y < link.box.bottom; ++y) {
        int blue = 0;
        for (LONG x = link.box.left; x < link.box.right; ++x) {
            COLORREF p = Pixel(POINT{x, y});
            // Looser than kBlue itself, so that a slightly smoothed line still counts.
            blue += GetBValue(p) > 150 && GetRValue(p) < 100 && GetGValue(p) < 100 ? 1 : 0;
        }
        // Blue over at least 80% of the width, in whole numbers: a box 40 wide needs 32 blue
        // pixels, as 32 * 10 = 40 * 8. The letters leave too many gaps to reach this.
        underlines += blue * 10 >= (link.box.right - link.box.left) * 8 ? 1 : 0;
    }
    EXPECT_GE(underlines, 1);
    // Corners hold no part of a letter, so they show the background alone. The right and bottom
    // edges are exclusive, hence the -1; two pixels past the right edge the page is white again.
    EXPECT_EQ(Pixel(POINT{coloured.box.left + 1, coloured.box.top + 1}), kYellow);
    EXPECT_EQ(Pixel(POINT{coloured.box.right - 1, coloured.box.bottom - 1}), kYellow);
    EXPECT_EQ(Pixel(POINT{coloured.box.right + 2, coloured.box.top + 1}), RGB(255, 255, 255));

    // A background that the page changes shows at the next refresh; none shows white.
    for (std::optional<COLORREF> shade : {std::optional(kPink), std::optional<COLORREF>()}) {
        m_shade = shade;
        // The content is not shown anew, so the boxes found above still hold.
        m_view.RefreshShades();
        EXPECT_EQ(Pixel(POINT{coloured.box.left + 1, coloured.box.top + 1}),
                  shade.value_or(RGB(255, 255, 255)));
    }
}

TEST_F(PageViewTest, AClickOnALinkFollowsItAndAClickBesideItDoesNothing) {
    m_view.Show(Content());
    SetForegroundWindow(m_host);
    // Comes first, while the list is still empty, so that a wrongly followed click would show.
    Click(Middle(Box("Some text and ").box));
    EXPECT_TRUE(m_followed.empty());
    Click(Middle(Box("a link").box));
    EXPECT_EQ(m_followed, (std::vector<int>{7}));
    // Pressed on the link and let go beside it: no click.
    POINT on = Middle(Box("a link").box);
    POINT beside = Middle(Box("Some text and ").box);
    // Converted here because Click presses and releases at the same point.
    ClientToScreen(m_view.Window(), &on);
    ClientToScreen(m_view.Window(), &beside);
    SendMouseInput(WM_LBUTTONDOWN, on);
    SendMouseInput(WM_LBUTTONUP, beside);
    automation::Settle(m_host);
    EXPECT_EQ(m_followed.size(), 1u);
}

TEST_F(PageViewTest, ALongPageScrollsWithTheKeysAndTheBar) {
    PageContent content;
    Block lines;
    lines.kind = BlockKind::Preformatted;
    for (int i = 0; i < 200; ++i) {
        lines.runs.push_back(TextRun{"line " + std::to_string(i) + "\n", TextStyle{}});
    }
    content.blocks.push_back(lines);
    m_view.Show(content);
    // Without more page than window nothing could scroll, and the steps below would mean nothing.
    ASSERT_GT(m_view.Layout().height, 300);
    SetForegroundWindow(m_host);
    // Key input goes to the window with the focus, which has to be the view and not its host.
    SetFocus(m_view.Window());
    // Each step is compared with the position after the one before. The downward keys come first
    // so that the upward ones have somewhere to go.
    struct Step {
        const char* name;
        UINT key;
        bool more;
    } steps[] = {{"down", VK_DOWN, true},
                 {"space", VK_SPACE, true},
                 {"page down", VK_NEXT, true},
                 {"page up", VK_PRIOR, false},
                 {"up", VK_UP, false}};
    LONG before = m_view.ScrollPosition();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SendKeyInput(step.key, TRUE, "");
        SendKeyInput(step.key, FALSE, "");
        automation::Settle(m_host);
        EXPECT_EQ(m_view.ScrollPosition() > before, step.more);
        before = m_view.ScrollPosition();
    }
    SendKeyInput(VK_END, TRUE, "");
    SendKeyInput(VK_END, FALSE, "");
    automation::Settle(m_host);
    // The end of the scroll range: a page 3200 high in the 300 high window would stop at 3200 -
    // 300 + 4 = 2904.
    EXPECT_EQ(m_view.ScrollPosition(), m_view.Layout().height - 300 + 4);
    // The bar's upper arrow scrolls back a line.
    RECT client{};
    GetClientRect(m_view.Window(), &client);
    LONG end = m_view.ScrollPosition();
    // The bar lies within the view's client area, so a point just inside the upper right corner
    // hits its arrow.
    Click(POINT{client.right - 3, 3});
    EXPECT_LT(m_view.ScrollPosition(), end);
}

} // namespace
