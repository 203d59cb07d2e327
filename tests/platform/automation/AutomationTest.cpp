/*
 * Drives real windows through the automation calls and checks both what those calls report and
 * what the windows receive. The fixture creates an owner dialog for each test. Where a test needs
 * a running message loop, the loop stays on the test's thread, which created the windows, while a
 * second thread plays the person and is joined before the results are compared. The remaining
 * tests call automation straight from the test's thread. Dialog procedures and a host window
 * procedure record commands and notifications in globals for the tests to read.
 */
#include "platform/automation/Automation.h"

#include "platform/controls/CommCtrl.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "platform/window/Input.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/platform/window/TestControls.h"
#include "tests/platform/window/fixtures/dialog_ids.h"
#include "tests/support/Guard.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace automation;

// Counts the commands that reach the owner dialog. SetUp zeroes it, so a test sees only its own.
std::atomic<int> g_ownerCommands{0};

// The low word of wParam is the id of the control that sent the command, and EndDialog makes it
// the result of DialogBoxParamA. Pressing IDC_SAVE therefore makes RunModal return IDC_SAVE.
INT_PTR EndsWithTheCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CountsCommands(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_COMMAND) {
        ++g_ownerCommands;
        return TRUE;
    }
    return FALSE;
}

// Returns the first window with exactly this caption, or null. The pointer leads into the caller's
// vector, so it is valid only while that vector lives unchanged.
const WindowInfo* Find(const std::vector<WindowInfo>& windows, const char* caption) {
    for (const WindowInfo& info : windows) {
        if (info.caption == caption) {
            return &info;
        }
    }
    return nullptr;
}

class AutomationTest : public ::testing::Test {
protected:
    // The dialog templates name these control classes, so they have to be registered before the
    // first dialog is created; once for the whole suite is enough.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterTestControls()); }
    void SetUp() override {
        g_ownerCommands = 0;
        m_owner = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_VISIBLE),
                                     nullptr, CountsCommands, 0);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // Runs the dialog modal on this thread while act drives it from another one.
    INT_PTR RunModal(WORD id, const std::function<void()>& act) {
        // The thread starts before the dialog exists, so act has to wait for the window itself.
        // DialogBoxParamA returns only after act has caused a command that ends the dialog, and
        // the join keeps act from outliving what it captured.
        std::thread person(act);
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), m_owner,
                                         EndsWithTheCommand, 0);
        person.join();
        return result;
    }

    HWND m_owner = nullptr;
};

TEST_F(AutomationTest, APersonOnAnotherThreadSeesTheWindowsAndAnswersAModalDialog) {
    Guard guard;
    HWND owner = m_owner;
    INT_PTR result = RunModal(IDD_KEYS, [owner] {
        HWND keys = WaitForWindow("Keys");
        std::vector<WindowInfo> windows = ListWindows();
        ASSERT_NE(Find(windows, "Keys"), nullptr);
        ASSERT_NE(Find(windows, "Visible"), nullptr);
        EXPECT_TRUE(Find(windows, "Keys")->enabled);
        EXPECT_FALSE(Find(windows, "Visible")->enabled) << "the modal dialog blocks its owner";
        // ListWindows orders the windows from the top down, and the modal dialog lies above its
        // owner.
        EXPECT_EQ(windows.front().window, keys) << "topmost first";

        // The owner ignores a click, whether automation refuses it or it comes as raw input.
        Outcome refused = ClickControl(owner, IDOK);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.reason, "the window is disabled");
        RECT ok{};
        GetWindowRect(GetDlgItem(owner, IDOK), &ok);
        // GetWindowRect gives screen coordinates, so this is the centre of the owner's OK button
        // on the screen. The command count checked after RunModal shows that neither this click
        // nor the refused one became a command.
        POINT at{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
        SendMouseInput(WM_LBUTTONDOWN, at);
        SendMouseInput(WM_LBUTTONUP, at);

        std::vector<ControlInfo> controls = ListControls(keys);
        ASSERT_EQ(controls.size(), 7u);
        EXPECT_EQ(controls[0].id, IDC_SAVE);
        EXPECT_EQ(controls[0].text, "&Save");
        EXPECT_EQ(controls[0].className, "DialogTestButton");
        EXPECT_FALSE(controls[5].enabled);
        // The field is an optional, so this checks that it is empty, not that it holds false. A
        // check box that is not ticked holds false.
        EXPECT_FALSE(controls[0].checked) << "only check boxes and radio buttons have one";

        Outcome clicked = ClickControl(keys, IDC_SAVE);
        EXPECT_TRUE(clicked.ok) << clicked.reason;
    });
    EXPECT_EQ(result, IDC_SAVE);
    // Read once RunModal has joined the other thread, so both attempts on the owner have been made
    // by now.
    EXPECT_EQ(g_ownerCommands, 0);
    // DialogBoxParamA disables the owner while the dialog runs and has to enable it again before
    // it returns.
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(AutomationTest, TheCloseBoxIsPressedLikeAnyOtherButton) {
    Guard guard;
    INT_PTR result = RunModal(IDD_INNER, [] {
        Outcome closed = PressCloseBox(WaitForWindow("Inner"));
        EXPECT_TRUE(closed.ok) << closed.reason;
    });
    // A dialog turns its close box into a WM_COMMAND with IDCANCEL, which EndsWithTheCommand
    // passes on as the result.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(AutomationTest, ActionsThatAPersonCouldNotDoFailWithTheReason) {
    HWND keys = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_KEYS), nullptr,
                                   EndsWithTheCommand, 0);
    // The cases run in order on one dialog and build on each other: it starts hidden, the second
    // case shows it, and the "gone" case destroys it. Moving a case can change the reason it gets,
    // since a hidden window is refused before its control is looked at.
    struct Case {
        const char* name;
        std::function<Outcome()> act;
        const char* reason;
    } cases[] = {
        {"hidden window", [&] { return ClickControl(keys, IDC_SAVE); }, "the window is hidden"},
        {"disabled control",
         [&] {
             ShowWindow(keys, SW_SHOW);
             return ClickControl(keys, IDC_THIRD_RADIO);
         },
         "control 33 is disabled"},
        {"no such control", [&] { return ClickControl(keys, 77); }, "there is no control 77"},
        {"no such button", [&] { return PressButton(keys, "Save"); },
         "there is no button \"Save\""},
        {"not a check box", [&] { return TickCheckBox(keys, IDC_SAVE); },
         "control 10 is not a check box"},
        {"not a field", [&] { return TypeText(keys, IDC_SAVE, "x"); },
         "control 10 is not an edit field"},
        {"no close box", [&] { return PressCloseBox(GetDlgItem(keys, IDC_SAVE)); },
         "the window has no close box"},
        {"gone",
         [&] {
             // This also disposes of the dialog. From here on the handle is stale, so only cases
             // about a window that is gone may follow.
             DestroyWindow(keys);
             return PressCloseBox(keys);
         },
         "the window is gone"},
        {"snapshot of a window that is gone", [&] { return Snapshot(keys, "/tmp/never.png"); },
         "the window is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = c.act();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

TEST_F(AutomationTest, ASnapshotIsAPngOfTheWholeWindow) {
    TempDir dir;
    std::string path = dir.File("owner.png");
    Outcome written = Snapshot(m_owner, path);
    ASSERT_TRUE(written.ok) << written.reason;
    std::optional<std::string> png = ReadTextFile(path);
    ASSERT_TRUE(png.has_value());
    // Every PNG file begins with these eight bytes, so they prove the format without decoding the
    // picture.
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// A reader that recognises pictures gets what the snapshot shows, a child its own part of it.
TEST_F(AutomationTest, ALookIsTheSnapshotsPictureInMemory) {
    std::optional<Surface> whole = Look(m_owner);
    ASSERT_TRUE(whole.has_value());
    RECT outer{};
    GetWindowRect(m_owner, &outer);
    EXPECT_EQ(whole->width, outer.right - outer.left);
    EXPECT_EQ(whole->height, outer.bottom - outer.top);

    std::vector<ControlInfo> controls = ListControls(m_owner);
    ASSERT_FALSE(controls.empty());
    HWND child = controls.front().window;
    std::optional<Surface> part = Look(child);
    ASSERT_TRUE(part.has_value());
    RECT inner{};
    GetWindowRect(child, &inner);
    ASSERT_EQ(part->width, inner.right - inner.left);
    for (LONG y = 0; y < part->height; ++y) {
        // Both rectangles are in screen coordinates, so their difference is the child's place
        // within the owner's picture. With the owner's top at 100 and the child's at 130, row 0 of
        // the child is row 30 of the whole; the column is shifted in the same way.
        const std::uint32_t* row = whole->Row(y + inner.top - outer.top) + inner.left - outer.left;
        ASSERT_TRUE(std::equal(row, row + part->width, part->Row(y))) << "row " << y;
    }

    DestroyWindow(child);
    // A window that no longer exists gives an empty optional, not an empty picture.
    EXPECT_FALSE(Look(child).has_value());
}

// Filled by TreeHost on the thread that pumps the messages and compared after PumpUntilDone has
// joined the other thread.
std::vector<UINT> g_notifications;

// The person's work needs this thread's loop; the last thing it does is wake it.
void PumpUntilDone(std::atomic<bool>& done, std::thread& person) {
    MSG msg;
    // GetMessageA blocks while the queue is empty, so the flag is looked at only after a message
    // has been handled. A WM_QUIT (0) or an error (-1) ends the loop too.
    while (!done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    person.join();
}

// The flag has to be set before the message is posted. The other way round, the loop could handle
// the WM_NULL, find the flag still false and block with nothing left to wake it. WM_NULL itself
// does nothing.
void Done(std::atomic<bool>& done, HWND window) {
    done = true;
    PostMessageA(window, WM_NULL, 0, 0);
}

// Keeps just the expansion and selection codes, so other notifications from the tree or the list
// cannot disturb the sequence that the test compares.
LRESULT TreeHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == TVN_ITEMEXPANDEDA || code == TVN_SELCHANGEDA) {
            g_notifications.push_back(code);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// TVI_LAST keeps siblings in the order of the calls, which the test relies on when it reads
// children by index. The returned handle serves as the parent for the next level. The cast is
// needed because the structure's text pointer is not const; an insertion only reads from it.
HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

TEST_F(AutomationTest, TreesAndListsAreReadAndTreeItemsReachedByTheirPaths) {
    Guard guard;
    WNDCLASSA c{};
    c.lpfnWndProc = TreeHost;
    c.lpszClassName = "TreeHost";
    c.hInstance = GetModuleHandleA(nullptr);
    RegisterClassA(&c);
    HWND host = CreateWindowExA(0, "TreeHost", "Trees", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300,
                                100, 320, 260, nullptr, nullptr, c.hInstance, nullptr);
    // For a child window the menu argument carries the control's id, here 1 for the tree and 2 for
    // the list. Items at the root get a button only if TVS_LINESATROOT is set along with
    // TVS_HASBUTTONS, and the test opens POLICY by its button.
    HWND tree =
        CreateWindowExA(0, WC_TREEVIEWA, "",
                        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 5,
                        5, 150, 200, host, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 160, 5,
                                150, 200, host, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    HTREEITEM root = Insert(tree, TVI_ROOT, "POLICY");
    HTREEITEM statement = Insert(tree, root, "STATEMENT");
    Insert(tree, statement, "PURPOSE");
    Insert(tree, root, "DISCLOSURE");
    for (const char* heading : {"name", "value"}) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.cx = 70;
        column.pszText = const_cast<char*>(heading);
        // The first letter picks the column's index: "name" goes to 0 and "value" to 1.
        SendMessageA(list, LVM_INSERTCOLUMNA, heading[0] == 'n' ? 0 : 1,
                     reinterpret_cast<LPARAM>(&column));
    }
    LVITEMA row{};
    row.mask = LVIF_TEXT;
    row.pszText = const_cast<char*>("discuri");
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
    // The same structure now addresses column 1. The row is given by wParam, which is 0 for the
    // row just inserted.
    row.iSubItem = 1;
    row.pszText = const_cast<char*>("http://a.example/");
    SendMessageA(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&row));

    // Drops whatever the building of the tree may have caused, so that the list holds only the
    // effects of the person's actions.
    g_notifications.clear();
    std::atomic<bool> done{false};
    std::thread person([host, &done] {
        // PURPOSE lies two levels down in a closed tree, so POLICY and STATEMENT have to be opened
        // before it can be selected.
        Outcome selected = SelectTreeItem(host, "POLICY/STATEMENT/PURPOSE");
        EXPECT_TRUE(selected.ok) << selected.reason;
        std::vector<ControlInfo> controls = ListControls(host);
        ASSERT_EQ(controls.size(), 2u);
        ASSERT_TRUE(controls[0].tree.has_value());
        const std::vector<TreeItem>& roots = *controls[0].tree;
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_TRUE(roots[0].expanded) << "opened by its button on the way";
        ASSERT_EQ(roots[0].children.size(), 2u);
        EXPECT_TRUE(roots[0].children[0].expanded);
        EXPECT_TRUE(roots[0].children[0].children[0].selected);
        EXPECT_EQ(roots[0].children[1].text, "DISCLOSURE");
        // A control fills in the part that suits its kind: the tree has items and no rows, the
        // list has rows.
        EXPECT_FALSE(controls[0].rows.has_value());
        EXPECT_EQ(controls[1].rows,
                  (std::vector<std::vector<std::string>>{{"discuri", "http://a.example/"}}));

        // The call presses the item's button, which toggles it. STATEMENT was opened on the way to
        // PURPOSE, so this press closes it.
        Outcome closed = ExpandTreeItem(host, "POLICY/STATEMENT");
        EXPECT_TRUE(closed.ok) << closed.reason;
        // The controls are listed anew because the earlier list is a copy that still shows
        // STATEMENT open.
        EXPECT_FALSE((*ListControls(host)[0].tree)[0].children[0].expanded);
        // DISCLOSURE has no children, so there is no button to press.
        EXPECT_EQ(ExpandTreeItem(host, "POLICY/DISCLOSURE").reason,
                  "the item \"DISCLOSURE\" has no button");
        EXPECT_EQ(SelectTreeItem(host, "POLICY/NOTHING").reason,
                  "the tree has no item \"POLICY/NOTHING\"");
        Done(done, host);
    });
    PumpUntilDone(done, person);
    // Closing the branch that holds the selection moves the selection to the branch.
    EXPECT_EQ(g_notifications,
              (std::vector<UINT>{TVN_ITEMEXPANDEDA, TVN_ITEMEXPANDEDA, TVN_SELCHANGEDA,
                                 TVN_SELCHANGEDA, TVN_ITEMEXPANDEDA}));
    DestroyWindow(host);
}

TEST_F(AutomationTest, TypingReplacesAFieldsTextAlsoWhereItIsMasked) {
    Guard guard;
    HWND host = CreateWindowExA(0, "#32770", "Fields", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 100,
                                240, 90, nullptr, nullptr, nullptr, nullptr);
    // Field 1 is plain and field 2 masked; the height id * 25 - 20 puts them at 5 and 30, so they
    // do not overlap. Both start with text, which shows that typing replaces it and does not
    // append.
    for (int id : {1, 2}) {
        CreateWindowExA(0, WC_EDITA, "old text",
                        WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL |
                            (id == 2 ? ES_PASSWORD : 0),
                        5, id * 25 - 20, 200, 20, host,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    std::atomic<bool> done{false};
    std::thread person([host, &done] {
        EXPECT_TRUE(TypeText(host, 1, "ｿｹｯﾄ and more").ok);
        EXPECT_TRUE(TypeText(host, 2, "pa55 word").ok);
        Done(done, host);
    });
    PumpUntilDone(done, person);
    char text[64];
    GetDlgItemTextA(host, 1, text, sizeof text);
    EXPECT_STREQ(text, "ｿｹｯﾄ and more");
    // Within its own process a password field gives its real text; the mask affects only what is
    // drawn.
    GetDlgItemTextA(host, 2, text, sizeof text);
    EXPECT_STREQ(text, "pa55 word");
    DestroyWindow(host);
}

} // namespace
