/*
 * Runs message boxes over an owner window and checks what they show and which ID they return.
 * MessageBoxA blocks its caller, so Show starts a second thread that finds the box by its title
 * and plays the user while the test thread sits inside the call. The answer function examines the
 * box, then presses, closes or types something that ends it, and Show hands back the ID once both
 * threads are done.
 */
#include "platform/window/MessageBox.h"

#include "platform/automation/Automation.h"
#include "platform/gdi/Font.h"
#include "platform/window/Capture.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/support/Guard.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace automation;

// Keeps the order of ListControls, so comparing the result checks button order as well as
// captions.
std::vector<std::string> ButtonTexts(HWND box) {
    std::vector<std::string> texts;
    for (const ControlInfo& c : ListControls(box)) {
        if (c.className == "Button") {
            texts.push_back(c.text);
        }
    }
    return texts;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner = CreateWindowExA(0, "#32770", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50,
                                  400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // Shows the box on this thread while a person answers it from another.
    int Show(UINT type, const std::function<void(HWND box)>& answer,
             const char* text = "Something happened.") {
        // The thread must start before MessageBoxA, which does not return until the box is
        // answered. An answer that left the box open would keep the test here.
        std::thread person([&] { answer(WaitForWindow("Box")); });
        int result = MessageBoxA(m_owner, text, "Box", type);
        // The join comes before the return because answer refers to the caller's locals, and its
        // expectations must finish within the test.
        person.join();
        return result;
    }

    HWND m_owner = nullptr;
};

TEST_F(MessageBoxTest, EachTypeHasItsButtonsAndAnswersWithTheOneChosen) {
    Guard guard;
    struct Case {
        UINT type;
        std::vector<std::string> buttons;
        // Captions carry the mnemonic ampersand while the name to press leaves it out, so "No" has
        // to find "&No".
        const char* press;
        int answer;
    } cases[] = {
        {MB_OK, {"OK"}, "OK", IDOK},
        {MB_OKCANCEL, {"OK", "Cancel"}, "Cancel", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {"&Yes", "&No"}, "No", IDNO},
        {MB_YESNOCANCEL, {"&Yes", "&No", "Cancel"}, "Yes", IDYES},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, {"&Abort", "&Retry", "&Ignore"}, "Ignore", IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONWARNING, {"&Retry", "Cancel"}, "Retry", IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        HWND owner = m_owner;
        int result = Show(c.type, [&](HWND box) {
            EXPECT_EQ(ButtonTexts(box), c.buttons);
            EXPECT_FALSE(IsWindowEnabled(owner)) << "modal over its owner";
            Outcome pressed = PressButton(box, c.press);
            EXPECT_TRUE(pressed.ok) << pressed.reason;
        });
        EXPECT_EQ(result, c.answer);
        EXPECT_TRUE(IsWindowEnabled(m_owner));
    }
    // No thread is there to answer this call, so it has to return 0 by itself, without waiting on
    // a box.
    EXPECT_EQ(MessageBoxA(m_owner, "x", "Box", 9), 0) << "an unknown type";
}

TEST_F(MessageBoxTest, EscapeTheCloseBoxAndEnterAnswerAsThePlatformDoes) {
    Guard guard;
    auto escape = [](HWND) {
        SendKeyInput(VK_ESCAPE, TRUE, "");
        SendKeyInput(VK_ESCAPE, FALSE, "");
    };
    auto close = [](HWND box) { EXPECT_TRUE(PressCloseBox(box).ok); };
    // With OK as the sole button, Escape and the close box both count as OK; with a Cancel button
    // they count as Cancel.
    EXPECT_EQ(Show(MB_OK, escape), IDOK);
    EXPECT_EQ(Show(MB_OKCANCEL, escape), IDCANCEL);
    EXPECT_EQ(Show(MB_OK, close), IDOK);
    EXPECT_EQ(Show(MB_YESNOCANCEL, close), IDCANCEL);
    // Yes/No has no Cancel, so neither way of cancelling may end the box. Enter then presses the
    // default button, Yes; getting IDYES also shows that Escape did not answer earlier.
    EXPECT_EQ(Show(MB_YESNO,
                   [](HWND box) {
                       Outcome refused = PressCloseBox(box);
                       EXPECT_EQ(refused.reason, "the window has no close box");
                       SendKeyInput(VK_ESCAPE, TRUE, "");
                       SendKeyInput(VK_ESCAPE, FALSE, "");
                       EXPECT_TRUE(IsWindowVisible(box)) << "Escape does nothing without Cancel";
                       SendKeyInput(VK_RETURN, TRUE, "");
                       SendKeyInput(VK_RETURN, FALSE, "");
                   }),
              IDYES);
    EXPECT_EQ(Show(MB_YESNO | MB_DEFBUTTON2,
                   [](HWND) {
                       SendKeyInput(VK_RETURN, TRUE, "");
                       SendKeyInput(VK_RETURN, FALSE, "");
                   }),
              IDNO);
}

TEST_F(MessageBoxTest, TheBoxFitsItsTextAndShowsItsIcon) {
    Guard guard;
    std::string longText(60, 'x');
    for (int i = 0; i < 12; ++i) {
        longText += " many words that wrap";
    }
    Show(
        MB_OK | MB_ICONINFORMATION,
        [&](HWND box) {
            RECT client{};
            GetClientRect(box, &client);
            HWND text = nullptr;
            HWND ok = nullptr;
            for (const ControlInfo& c : ListControls(box)) {
                (c.className == "Static" ? text : ok) = c.window;
            }
            ASSERT_NE(text, nullptr);
            RECT t{};
            RECT b{};
            GetWindowRect(text, &t);
            GetWindowRect(ok, &b);
            // A RECT is two POINTs in memory, so a count of 2 maps both corners from the screen to
            // the box's client area, where they compare with client.
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&t), 2);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&b), 2);
            EXPECT_GT(t.bottom - t.top, 12 * 2) << "the long text wraps onto lines";
            EXPECT_LE(t.bottom, b.top) << "the text stays above the buttons";
            EXPECT_LE(t.right, client.right);
            EXPECT_GE(t.left, 32) << "the icon sits left of the text";
            // The text needs no more lines than the field gives it.
            HDC dc = GetDC(text);
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(text, WM_GETFONT, 0, 0)));
            // DT_CALCRECT draws nothing: it takes the width given here as the wrapping limit and
            // writes the needed height to bottom.
            RECT need{0, 0, t.right - t.left, 0};
            DrawTextA(dc, longText.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            ReleaseDC(text, dc);
            EXPECT_LE(need.bottom, t.bottom - t.top);
            std::optional<Surface> image = CaptureWindow(box);
            ASSERT_TRUE(image.has_value());
            // The captured image is indexed from the window's outer corner, so the client point
            // (28, 16) goes to screen coordinates first and then has that corner subtracted.
            POINT icon{12 + 16, 12 + 4};
            ClientToScreen(box, &icon);
            RECT outer{};
            GetWindowRect(box, &outer);
            EXPECT_NE(image->Row(icon.y - outer.top)[icon.x - outer.left],
                      PixelFromColor(GetSysColor(COLOR_BTNFACE)))
                << "the icon is drawn";
            PressButton(box, "OK");
        },
        longText.c_str());
}

} // namespace
