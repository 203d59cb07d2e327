/*
 * Creates dialogs from the program's own templates and checks their layout, keyboard handling,
 * closing, modal loops and events. TestDialog notes the messages it gets in globals, which SetUp
 * empties before each test. Input and posted messages take effect when Pump runs the queue, so a
 * test acts, pumps and then compares. Windows made through Create are destroyed in TearDown, while
 * modal dialogs end within their own call.
 */
#include "platform/window/Dialog.h"

#include "platform/gdi/Font.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "platform/window/DialogEvents.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "tests/platform/window/TestControls.h"
#include "tests/platform/window/fixtures/dialog_ids.h"
#include "tests/support/Guard.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Command {
    HWND dialog;
    int id;
    bool operator==(const Command&) const = default;
};

// These are globals because a dialog procedure is a plain function with no access to the fixture.
std::vector<Command> g_commands;
// Each pair holds lParam first and wParam second: the creation parameter, then the control due to
// get the focus.
std::vector<std::pair<UINT, WPARAM>> g_initDialogs;
// Optional action for a command. It runs after the command is noted, so the entry is kept even if
// the action destroys the dialog.
std::function<void(HWND, int)> g_onCommand;

INT_PTR TestDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_initDialogs.emplace_back(static_cast<UINT>(lParam), wParam);
        // TRUE lets the dialog manager set the focus to the control passed in wParam; FALSE would
        // leave the focus to this procedure.
        return TRUE;
    case WM_COMMAND:
        // The low word of wParam is the control's id. The notification code in the high word is
        // dropped, so any notification counts as a command.
        g_commands.push_back(Command{dialog, LOWORD(wParam)});
        if (g_onCommand) {
            g_onCommand(dialog, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

HINSTANCE Program() {
    return GetModuleHandleA(nullptr);
}

// The id is packed into the pointer value itself, so the result must not be read as a string.
LPCSTR Template(WORD id) {
    return MAKEINTRESOURCEA(id);
}

class DialogTest : public ::testing::Test {
protected:
    // Runs once before the first test, since a template naming an unregistered class cannot be
    // created.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterTestControls()); }
    void SetUp() override {
        g_commands.clear();
        g_initDialogs.clear();
        g_onCommand = nullptr;
        TypedIntoTestFields().clear();
    }
    void TearDown() override {
        // The list can hold nulls from failed creations and windows that a test has already
        // destroyed, hence the IsWindow check.
        for (HWND w : m_windows) {
            if (IsWindow(w)) {
                DestroyWindow(w);
            }
        }
        // Empties the thread's queue so that leftover messages do not reach the next test.
        // TestDialog may still be called here, so the action is cleared afterwards.
        Pump(nullptr);
        g_onCommand = nullptr;
    }

    HWND Create(WORD id, LPARAM param = 0) {
        HWND dialog = CreateDialogParamA(Program(), Template(id), nullptr, TestDialog, param);
        m_windows.push_back(dialog);
        return dialog;
    }
    // The loop of a program with a modeless dialog: its messages go through the dialog manager.
    static void Pump(HWND dialog) {
        MSG msg;
        // PeekMessageA does not wait, so the loop ends when the queue is empty.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that IsDialogMessageA has handled must not be dispatched again, or it
            // would take effect twice. With a null dialog, everything is dispatched directly.
            if (dialog == nullptr || !IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    static void Key(HWND dialog, UINT key, const char* text = "") {
        // The text goes with the press alone, so one call types a letter once.
        SendKeyInput(key, TRUE, text);
        SendKeyInput(key, FALSE, "");
        Pump(dialog);
    }
    static RECT RectIn(HWND dialog, HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        // A RECT has the layout of two POINTs, so both corners are converted from screen to dialog
        // coordinates in one call.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::vector<HWND> m_windows;
};

TEST_F(DialogTest, TheTemplateFontSetsTheUnitsOfTheWindowAndOfEveryControl) {
    // The 7 comes back as the lParam of WM_INITDIALOG and is checked at the end.
    HWND dialog = Create(IDD_KEYS, 7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog));

    // The documented base units: the average width of the Latin letters and the cell height of
    // the dialog's font, a 9-point face at 96 dots per inch.
    auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The minus sign marks a character
    // height rather than a cell height.
    EXPECT_EQ(logFont.lfHeight, -12);
    EXPECT_STREQ(logFont.lfFaceName, "ＭＳ Ｐゴシック");
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE letters{};
    GetTextMetricsA(dc, &metrics);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc, alphabet, 52, &letters);
    // The font has to be out of the device context before the context is released.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // The extent covers 52 letters. Dividing by 26 gives twice the average, and adding 1 before
    // halving rounds it: an extent of 312 gives 12, then 13 / 2 = 6.
    LONG unitX = (letters.cx / 26 + 1) / 2;
    LONG unitY = metrics.tmHeight;
    // A dialog unit is a quarter of the base width and an eighth of the base height, so 4 by 8
    // units map to exactly one base unit each way.
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    EXPECT_EQ(units.right, unitX);
    EXPECT_EQ(units.bottom, unitY);

    auto pixels = [&](LONG x, LONG y, LONG w, LONG h) {
        // Both corners are mapped, not the width and height by themselves, so that rounding falls
        // on the edges. For a control at 5 with width 40, the right edge is the mapping of 45.
        RECT r{x, y, x + w, y + h};
        MapDialogRect(dialog, &r);
        return r;
    };
    RECT client{};
    GetClientRect(dialog, &client);
    // The template's size is that of the client area; frame and caption come on top of it.
    RECT size = pixels(0, 0, 160, 90);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    RECT save = RectIn(dialog, GetDlgItem(dialog, IDC_SAVE));
    RECT expected = pixels(5, 70, 40, 14);
    EXPECT_TRUE(EqualRect(&save, &expected));
    // Without an owner the template's position is on the screen.
    RECT outer{};
    GetWindowRect(dialog, &outer);
    RECT origin = pixels(10, 20, 0, 0);
    EXPECT_EQ(outer.left, origin.left);
    EXPECT_EQ(outer.top, origin.top);

    // Controls in template order with their ids, texts and the dialog font; then
    // WM_INITDIALOG with the first tab stop and the parameter.
    std::vector<std::pair<int, std::string>> controls;
    // Walking the siblings from the first child gives the controls in the order in which they were
    // created.
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[32];
        GetWindowTextA(c, text, sizeof text);
        controls.emplace_back(GetDlgCtrlID(c), text);
        EXPECT_EQ(SendMessageA(c, WM_GETFONT, 0, 0), 0) << "the test class keeps no font";
    }
    EXPECT_EQ(controls, (std::vector<std::pair<int, std::string>>{{IDC_SAVE, "&Save"},
                                                                  {IDCANCEL, "&Cancel"},
                                                                  {IDC_NAME, "Name"},
                                                                  {IDC_FIRST_RADIO, "A"},
                                                                  {IDC_SECOND_RADIO, "B"},
                                                                  {IDC_THIRD_RADIO, "C"},
                                                                  {IDC_AFTER, "After"}}));
    ASSERT_EQ(g_initDialogs.size(), 1u);
    EXPECT_EQ(g_initDialogs[0].first, 7u);
    EXPECT_EQ(reinterpret_cast<HWND>(g_initDialogs[0].second), GetDlgItem(dialog, IDC_SAVE));
    // The low word of the answer is the default button's id, and the high word says that there is
    // one.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELPARAM(IDC_SAVE, DC_HASDEFID));
}

TEST_F(DialogTest, CreationFailsCleanlyAndAVisibleTemplateShowsAtOnce) {
    // Clearing the last error shows that the code checked below comes from this creation.
    SetLastError(0);
    EXPECT_EQ(Create(IDD_MISSING), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    SetLastError(0);
    EXPECT_EQ(Create(IDD_NO_CLASS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A creation that fails at one of its controls must also remove the dialog window made before
    // it. The search looks for that window by its caption.
    bool leftOver = false;
    EnumWindows(
        [](HWND w, LPARAM found) {
            char caption[32];
            GetWindowTextA(w, caption, sizeof caption);
            *reinterpret_cast<bool*>(found) |= std::string(caption) == "Broken";
            // TRUE keeps the enumeration going through the remaining top-level windows.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&leftOver));
    EXPECT_FALSE(leftOver);
    // Neither failed creation may get as far as WM_INITDIALOG.
    EXPECT_TRUE(g_initDialogs.empty());

    HWND visible = Create(IDD_VISIBLE);
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(IsWindowVisible(visible));
    EXPECT_EQ(GetFocus(), GetDlgItem(visible, IDOK));
}

TEST_F(DialogTest, KeysRunTheDefaultButtonCancelTabsAndMnemonics) {
    HWND dialog = Create(IDD_KEYS);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    HWND save = GetDlgItem(dialog, IDC_SAVE);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    HWND name = GetDlgItem(dialog, IDC_NAME);
    EXPECT_EQ(GetFocus(), save);

    // The cases share one dialog and depend on their order: each begins with the focus where the
    // one before left it. The first starts on Save.
    struct Case {
        const char* name;
        std::function<void()> press;
        HWND focusAfter;
        std::vector<int> commands;
    } cases[] = {
        {"Tab", [&] { Key(dialog, VK_TAB); }, cancel, {}},
        {"Enter on a push button clicks that button",
         [&] { Key(dialog, VK_RETURN); },
         cancel,
         {IDCANCEL}},
        {"Tab into a field", [&] { Key(dialog, VK_TAB); }, name, {}},
        {"Enter elsewhere clicks the default button",
         [&] { Key(dialog, VK_RETURN); },
         name,
         {IDC_SAVE}},
        {"a field keeps its letters", [&] { Key(dialog, 'S', "s"); }, name, {}},
        {"Escape is Cancel", [&] { Key(dialog, VK_ESCAPE); }, name, {IDCANCEL}},
        {"Shift+Tab goes back round",
         [&] {
             SendKeyInput(VK_SHIFT, TRUE, "");
             // From the name field, the first Shift+Tab reaches Cancel and the second reaches
             // Save.
             Key(dialog, VK_TAB);
             Key(dialog, VK_TAB);
             SendKeyInput(VK_SHIFT, FALSE, "");
         },
         save,
         {}},
        {"Alt and a marked letter clicks its button",
         [&] {
             SendKeyInput(VK_MENU, TRUE, "");
             Key(dialog, 'C', "c");
             SendKeyInput(VK_MENU, FALSE, "");
             Pump(dialog);
         },
         cancel,
         {IDCANCEL}},
        // A person types faster than the dialog reads: each key counts with the modifiers
        // that were down when it was pressed, not when its turn came.
        {"Shift+Tab typed ahead",
         [&] {
             // All four events are queued before any is read, so Shift is already up when Tab is
             // handled. The focus is on Cancel: going by the current key state would move it on to
             // the name field, going by the state at the press moves it back to Save.
             SendKeyInput(VK_SHIFT, TRUE, "");
             SendKeyInput(VK_TAB, TRUE, "");
             SendKeyInput(VK_TAB, FALSE, "");
             SendKeyInput(VK_SHIFT, FALSE, "");
             Pump(dialog);
         },
         save,
         {}},
        {"Alt and a letter typed ahead",
         [&] {
             // Alt is released before 'C' is handled, so the letter still has to count as a
             // mnemonic and click Cancel.
             SendKeyInput(VK_MENU, TRUE, "");
             SendKeyInput('C', TRUE, "c");
             SendKeyInput('C', FALSE, "");
             SendKeyInput(VK_MENU, FALSE, "");
             Pump(dialog);
             Pump(dialog);
         },
         cancel,
         {IDCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_commands.clear();
        c.press();
        EXPECT_EQ(GetFocus(), c.focusAfter);
        std::vector<int> ids;
        // Comparing the whole list of ids also catches a click that came twice or was not
        // expected.
        for (const Command& command : g_commands) {
            ids.push_back(command.id);
        }
        EXPECT_EQ(ids, c.commands);
    }
    // The one plain letter is all that the fields received: Tab, Enter, Escape and the Alt letters
    // were taken by the dialog.
    EXPECT_EQ(TypedIntoTestFields(), std::vector<char>{'s'});
    EXPECT_TRUE(IsWindow(dialog)) << "keys never destroy the dialog";
}

TEST_F(DialogTest, ArrowsMoveWithinAGroupAndPassOverDisabledMembers) {
    HWND dialog = Create(IDD_KEYS);
    ShowWindow(dialog, SW_SHOW);
    HWND first = GetDlgItem(dialog, IDC_FIRST_RADIO);
    HWND second = GetDlgItem(dialog, IDC_SECOND_RADIO);
    // The focus is placed directly, so reaching the first button this way adds no command; the
    // list below starts with the second.
    SetFocus(first);
    Pump(dialog);
    Key(dialog, VK_RIGHT);
    EXPECT_EQ(GetFocus(), second);
    Key(dialog, VK_DOWN); // the third is disabled: round to the first, never out of the group
    EXPECT_EQ(GetFocus(), first);
    // Going back from the first button wraps to the end of the group and passes the disabled
    // third, which leaves the second.
    Key(dialog, VK_UP);
    EXPECT_EQ(GetFocus(), second);
    // An automatic radio button that gets the focus this way is clicked.
    EXPECT_EQ(g_commands, (std::vector<Command>{{dialog, IDC_SECOND_RADIO},
                                                {dialog, IDC_FIRST_RADIO},
                                                {dialog, IDC_SECOND_RADIO}}));
    // With no other member to move to, the search comes back to the control it started from.
    EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDC_AFTER), FALSE),
              GetDlgItem(dialog, IDC_AFTER));
}

TEST_F(DialogTest, TheCloseBoxIsCancelAndNeverDestroys) {
    HWND dialog = Create(IDD_KEYS);
    ShowWindow(dialog, SW_SHOW);
    Pump(dialog);
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(g_commands.empty()) << "posted, as a click would come";
    // The command arrives when the queue runs, and the dialog stays because TestDialog does not
    // end or destroy it.
    Pump(dialog);
    EXPECT_EQ(g_commands, (std::vector<Command>{{dialog, IDCANCEL}}));
    EXPECT_TRUE(IsWindow(dialog));

    // A disabled Cancel button means that the dialog cannot be cancelled.
    HWND locked = Create(IDD_CANCEL_DISABLED);
    ShowWindow(locked, SW_SHOW);
    // Drops the Cancel command of the first dialog, which would spoil the check for an empty list.
    g_commands.clear();
    SendMessageA(locked, WM_CLOSE, 0, 0);
    Pump(locked);
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(DialogTest, TheDefaultIdCanMoveAndEnterFollowsIt) {
    HWND dialog = Create(IDD_KEYS);
    ShowWindow(dialog, SW_SHOW);
    // The focus must be on a field, since Enter on a push button clicks that button and not the
    // default one.
    SetFocus(GetDlgItem(dialog, IDC_NAME));
    EXPECT_TRUE(SendMessageA(dialog, DM_SETDEFID, IDC_AFTER, 0));
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELPARAM(IDC_AFTER, DC_HASDEFID));
    // The mask keeps the button type bits, so other style bits do not disturb the comparison.
    // Moving the default has to change both buttons: the old one becomes plain and the new one
    // takes the default look.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDC_SAVE), GWL_STYLE) & BS_TYPEMASK,
              static_cast<LONG>(BS_PUSHBUTTON));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDC_AFTER), GWL_STYLE) & BS_TYPEMASK,
              static_cast<LONG>(BS_DEFPUSHBUTTON));
    Pump(dialog);
    Key(dialog, VK_RETURN);
    EXPECT_EQ(g_commands, (std::vector<Command>{{dialog, IDC_AFTER}}));
}

TEST_F(DialogTest, ModalLoopsNestAndReturnInnerFirst) {
    Guard guard;
    HWND owner = Create(IDD_VISIBLE);
    ASSERT_TRUE(IsWindowEnabled(owner));
    std::vector<std::string> order;
    HWND outer = nullptr;
    // Both handlers capture locals, but DialogBoxParamA takes a plain function pointer. Lambdas
    // without captures therefore call them through static pointers.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> inner = [&](HWND dialog, UINT message,
                                                                   WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Posted rather than done at once, so that the work runs inside the dialog's modal
            // loop.
            PostMessageA(dialog, WM_APP, 0, 0);
        } else if (message == WM_APP) {
            EXPECT_FALSE(IsWindowEnabled(outer)) << "the inner dialog blocks the outer one";
            // Ending the outer dialog only settles its result for now. Its loop lies below the
            // inner one on the stack and cannot return 11 before the inner call has returned 22.
            EndDialog(outer, 11); // the outer one ends first, while the inner one still runs
            order.push_back("outer ended");
            EndDialog(dialog, 22);
        }
        return FALSE;
    };
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> outerProc = [&](HWND dialog, UINT message,
                                                                       WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            outer = dialog;
            PostMessageA(dialog, WM_APP, 0, 0);
        } else if (message == WM_APP) {
            EXPECT_FALSE(IsWindowEnabled(owner));
            static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>* innerOf = nullptr;
            // Assigned on each pass and not in the initializer, which runs once and would keep
            // pointing at a local of an earlier call.
            innerOf = &inner;
            INT_PTR result = DialogBoxParamA(
                Program(), Template(IDD_INNER), dialog,
                [](HWND d, UINT m, WPARAM w, LPARAM l) { return (*innerOf)(d, m, w, l); }, 0);
            order.push_back("inner returned " + std::to_string(result));
            // Closing the inner dialog gives its owner back the ability to take input, although
            // that owner has already been ended.
            EXPECT_TRUE(IsWindowEnabled(dialog));
        }
        return FALSE;
    };
    static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>* outerOf = nullptr;
    outerOf = &outerProc;
    INT_PTR result = DialogBoxParamA(
        Program(), Template(IDD_INNER), owner,
        [](HWND d, UINT m, WPARAM w, LPARAM l) { return (*outerOf)(d, m, w, l); }, 0);
    order.push_back("outer returned " + std::to_string(result));
    EXPECT_EQ(order,
              (std::vector<std::string>{"outer ended", "inner returned 22", "outer returned 11"}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(outer)) << "the modal run destroys its dialog";
    // A template that is not found gives -1, and the owner must not be left disabled by the failed
    // call.
    EXPECT_EQ(DialogBoxParamA(Program(), Template(IDD_MISSING), owner, TestDialog, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ADialogDestroyedByItsOwnHandlerEndsItsLoopAndFreesTheOwner) {
    Guard guard;
    HWND owner = Create(IDD_VISIBLE);
    // The action destroys the dialog from inside its own WM_COMMAND, without any call to
    // EndDialog.
    g_onCommand = [](HWND dialog, int) { DestroyWindow(dialog); };
    // Static, so that the lambda can store the handle without a capture and the test can check it
    // after the run.
    static HWND s_dialog = nullptr;
    INT_PTR result = DialogBoxParamA(
        Program(), Template(IDD_INNER), owner,
        [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                s_dialog = dialog;
                // The click is posted so that it comes when the modal loop is already running.
                PostMessageA(GetDlgItem(dialog, IDOK), kTestClick, 0, 0);
            }
            return TestDialog(dialog, message, wParam, lParam);
        },
        0);
    // No EndDialog call supplied a result, so the run reports -1.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(IsWindow(s_dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ListenersHearDialogsOpenAndCloseWithTheirResult) {
    std::vector<std::string> heard;
    DWORD cookie = AddDialogEventListener([&](const DialogEvent& e) {
        std::string line =
            (e.kind == DialogEvent::Kind::Opened ? "opened " : "closed ") + e.caption;
        // The result is optional and is added to the line when the event carries one: "closed Keys
        // 5".
        if (e.result) {
            line += " " + std::to_string(*e.result);
        }
        heard.push_back(line);
    });
    HWND keys = Create(IDD_KEYS);
    EXPECT_TRUE(heard.empty()) << "a hidden dialog has not opened";
    ShowWindow(keys, SW_SHOW);
    // For a modeless dialog, EndDialog hides the window without destroying it, which is why it can
    // be shown again below and is heard opening a second time.
    EndDialog(keys, 5);
    EXPECT_FALSE(IsWindowVisible(keys));
    ShowWindow(keys, SW_SHOW);
    // Destroying the shown dialog closes it again. The result is still 5, as no new one was given.
    DestroyWindow(keys);
    // The listener refers to the local list and must be removed before that goes away. The visible
    // dialog created next opens at once and shows that nothing more is heard.
    RemoveDialogEventListener(cookie);
    Create(IDD_VISIBLE);
    EXPECT_EQ(heard, (std::vector<std::string>{"opened Keys", "closed Keys 5", "opened Keys",
                                               "closed Keys 5"}));
}

} // namespace
