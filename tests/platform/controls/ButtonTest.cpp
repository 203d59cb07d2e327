/*
 * Tests the button control through simulated mouse and keyboard input and through direct messages.
 * ButtonTest creates buttons under the parent window of the ControlTest fixture. Take returns the
 * notifications received since the last call, written as the code and the control id, such as
 * "BN_CLICKED 7". The tests compare these notes with the check state, the pushed and focus bits,
 * the mouse capture and the window style.
 */
#include "tests/platform/controls/ControlTest.h"

namespace {

using Notes = std::vector<std::string>;

class ButtonTest : public ControlTest {
protected:
    HWND Button(LPCSTR text, DWORD style, RECT r, int id) {
        return Make(WC_BUTTONA, text, style, r, id);
    }
    static WPARAM Check(HWND button) {
        return static_cast<WPARAM>(SendMessageA(button, BM_GETCHECK, 0, 0));
    }
};

TEST_F(ButtonTest, ClicksThroughTheInputPathNotifyAndCheck) {
    // Each action is a left button down at one point and up at another, or Space.
    struct Action {
        POINT down;
        POINT up;
        bool space = false;
    };
    const Action click{{10, 8}, {10, 8}};
    // The button below is 100 wide, so x = 10 lies inside it and x = 200 beyond its right edge.
    const Action dragOff{{10, 8}, {200, 8}};
    // The points stay at zero and are not used, as the loop handles Space before it looks at them.
    const Action space{{}, {}, true};
    // Each case lists its actions, the notes they must produce and the final check state. Space
    // follows a click in the cases that use it, because the click is what gives the button the
    // focus. Two clicks tell the automatic types apart: a check box ends up unchecked again, a
    // radio button stays checked.
    struct Case {
        const char* name;
        DWORD style;
        std::vector<Action> actions;
        Notes notes;
        WPARAM check;
    } cases[] = {
        {"push button", BS_PUSHBUTTON, {click}, {"BN_CLICKED 7"}, BST_UNCHECKED},
        {"default push button",
         BS_DEFPUSHBUTTON,
         {click, click},
         {"BN_CLICKED 7", "BN_CLICKED 7"},
         BST_UNCHECKED},
        {"released outside: no click", BS_PUSHBUTTON, {dragOff}, {}, BST_UNCHECKED},
        {"Space clicks the focused button",
         BS_PUSHBUTTON,
         {click, space},
         {"BN_CLICKED 7", "BN_CLICKED 7"},
         BST_UNCHECKED},
        {"automatic check box ticks", BS_AUTOCHECKBOX, {click}, {"BN_CLICKED 7"}, BST_CHECKED},
        {"and unticks",
         BS_AUTOCHECKBOX,
         {click, click},
         {"BN_CLICKED 7", "BN_CLICKED 7"},
         BST_UNCHECKED},
        {"a plain check box leaves its check to the parent",
         BS_CHECKBOX,
         {click},
         {"BN_CLICKED 7"},
         BST_UNCHECKED},
        {"automatic radio button",
         BS_AUTORADIOBUTTON,
         {click, click},
         {"BN_CLICKED 7", "BN_CLICKED 7"},
         BST_CHECKED},
        {"group box: no input", BS_GROUPBOX, {click, space}, {}, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND button = Button("&Go", c.style | WS_TABSTOP, RECT{20, 20, 120, 40}, 7);
        for (const Action& a : c.actions) {
            if (a.space) {
                Press(VK_SPACE, " ");
                continue;
            }
            SendMouseInput(WM_LBUTTONDOWN, At(button, a.down.x, a.down.y));
            // The move comes before the release, so for a drag the button sees the pointer leave
            // while the mouse button is still down.
            SendMouseInput(WM_MOUSEMOVE, At(button, a.up.x, a.up.y));
            SendMouseInput(WM_LBUTTONUP, At(button, a.up.x, a.up.y));
            Pump();
        }
        EXPECT_EQ(Take(), c.notes);
        EXPECT_EQ(Check(button), c.check);
        // Only the pushed bit is tested, since a clicked button may still have the focus bit set.
        // It must be clear even when the release came outside.
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
        // The next case puts its button in the same place with the same id, so this one has to go
        // first.
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, PressedWhileTheButtonIsDownInsideAndFocusedAfter) {
    HWND button = Button("OK", BS_PUSHBUTTON, RECT{20, 20, 120, 40}, 1);
    SendMouseInput(WM_LBUTTONDOWN, At(button, 5, 5));
    Pump();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
    // The capture is what lets the button go on receiving mouse messages once the pointer is
    // outside it, including the release.
    EXPECT_EQ(GetCapture(), button);
    SendMouseInput(WM_MOUSEMOVE, At(button, 300, 5));
    Pump();
    // At x = 300 the pointer is outside the 100 wide button. The pushed bit goes, while the focus
    // stays.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS);
    SendMouseInput(WM_LBUTTONUP, At(button, 300, 5));
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), button);
    // The release came outside, so the press ends without a click.
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, ADisabledButtonIgnoresClicksUntilEnabled) {
    HWND button = Button("Modify", BS_PUSHBUTTON | WS_DISABLED, RECT{20, 20, 120, 40}, 2);
    Click(button, 10, 10);
    // BM_CLICK bypasses the mouse input path, so the disabled state has to be checked here as
    // well.
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Take().empty());
    EnableWindow(button, TRUE);
    Click(button, 10, 10);
    SendMessageA(button, BM_CLICK, 0, 0);
    // One note comes from the mouse and one from BM_CLICK. The earlier attempts were dropped, not
    // kept until the button was enabled.
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 2", "BN_CLICKED 2"}));
}

TEST_F(ButtonTest, AnAutomaticRadioButtonUnchecksOnlyItsOwnGroup) {
    // Two groups, each starting at WS_GROUP; a check box inside the first is left alone.
    HWND first = Button("A", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 80, 26}, 11);
    // Without WS_GROUP this button belongs to the group that A started. The group runs in creation
    // order through X and C and ends before D, which starts the next one.
    HWND second = Button("B", BS_AUTORADIOBUTTON, RECT{10, 30, 80, 46}, 12);
    HWND box = Button("X", BS_AUTOCHECKBOX, RECT{10, 50, 80, 66}, 13);
    HWND third = Button("C", BS_AUTORADIOBUTTON, RECT{10, 70, 80, 86}, 14);
    HWND other = Button("D", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 90, 80, 106}, 15);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    // A is checked by message to give the click on C something to uncheck.
    SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);

    Click(third, 5, 8);
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 14"}));
    EXPECT_EQ(Check(first), BST_UNCHECKED);
    EXPECT_EQ(Check(second), BST_UNCHECKED);
    EXPECT_EQ(Check(third), BST_CHECKED);
    // The check box lies between the radio buttons of the group, so the search has to pass over it
    // without stopping or changing it.
    EXPECT_EQ(Check(box), BST_CHECKED);
    EXPECT_EQ(Check(other), BST_CHECKED);

    // BM_CLICK must have the same effect as the mouse: one note, and the check moves from C to B
    // inside the group.
    SendMessageA(second, BM_CLICK, 0, 0);
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 12"}));
    EXPECT_EQ(Check(second), BST_CHECKED);
    EXPECT_EQ(Check(third), BST_UNCHECKED);
    EXPECT_EQ(Check(other), BST_CHECKED);
}

TEST_F(ButtonTest, MessagesSetTheCheckStateAndStyle) {
    HWND box = Button("Box", BS_AUTOCHECKBOX, RECT{10, 10, 120, 26}, 3);
    SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(Check(box), BST_CHECKED) << "a two-state box has no third state";
    HWND three = Button("Three", BS_AUTO3STATE, RECT{10, 30, 120, 46}, 4);
    SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(Check(three), BST_INDETERMINATE);
    HWND push = Button("Push", BS_PUSHBUTTON, RECT{10, 50, 120, 70}, 5);
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    // A push button has no check state, so BM_SETCHECK leaves it unchecked.
    EXPECT_EQ(Check(push), BST_UNCHECKED);

    // A dialog uses this answer to find its default button, so it has to follow the style when
    // BM_SETSTYLE changes it below.
    EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    SendMessageA(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // BM_SETSTYLE may replace only the button type. WS_CHILD and WS_VISIBLE are included in the
    // mask to show that the window's own style bits survive.
    EXPECT_EQ(GetWindowLongA(push, GWL_STYLE) & (BS_TYPEMASK | WS_CHILD | WS_VISIBLE),
              static_cast<LONG>(BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessageA(push, BM_SETSTATE, TRUE, 0);
    // The state is exactly BST_PUSHED, without BST_FOCUS: BM_SETSTATE changes the look and does
    // not move the focus.
    EXPECT_EQ(SendMessageA(push, BM_GETSTATE, 0, 0), BST_PUSHED);
    SendMessageA(push, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed"));
    char text[16];
    GetWindowTextA(push, text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
}

TEST_F(ButtonTest, AGroupBoxLetsClicksThroughToWhatLiesUnderIt) {
    HWND group = Button("Group", BS_GROUPBOX, RECT{10, 10, 200, 120}, 20);
    HWND inside = Button("Inside", BS_PUSHBUTTON, RECT{30, 40, 130, 60}, 21);
    // The group box is above the button (made first), yet the click reaches the button.
    ASSERT_EQ(GetWindow(group, GW_HWNDNEXT), inside);
    // The point is (40, 50) in the parent, inside both the button and the group box.
    Click(inside, 10, 10);
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 21"}));
    // HTTRANSPARENT tells the system to offer the point to the next window below, which is how the
    // button gets the click.
    EXPECT_EQ(SendMessageA(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

// Destroying the parent destroys the button too, while the button is still inside the code that
// sent the notification. After that call returns, the button must not use its window or its state
// again. The note is still recorded, as it arrived before the windows went.
TEST_F(ButtonTest, ThePartnerMayDestroyEverythingFromItsClickHandler) {
    HWND button = Button("Close", BS_AUTOCHECKBOX, RECT{20, 20, 120, 40}, 9);
    On(BN_CLICKED, [this] { DestroyWindow(m_parent); });
    Click(button, 10, 10);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_FALSE(IsWindow(m_parent));
    EXPECT_EQ(Take(), (Notes{"BN_CLICKED 9"}));
}

} // namespace
