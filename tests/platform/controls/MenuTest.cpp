/*
 * Tests popup menus: their items and texts, how a user chooses or cancels, where the menu lies and
 * what it paints. TrackPopupMenu does not return until the menu ends, so a test cannot simply act
 * after calling it. Track therefore posts a message to the parent first; the menu's own loop
 * dispatches it, and the parent's handler runs the test's actions while the menu is open. A
 * watchdog thread breaks the loop if those actions fail to end it.
 */
#include "platform/controls/Menu.h"

#include "tests/platform/controls/ControlTest.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Notes = std::vector<std::string>;

constexpr UINT kDrive = WM_APP + 1;

// Ends a menu loop that should have ended by itself, by quitting the thread's loop, so that
// the test fails instead of hanging.
class Watchdog {
public:
    Watchdog()
        : m_thread([this, target = GetCurrentThreadId()] {
              std::unique_lock lock(m_lock);
              // False means that 20 seconds passed without m_over being set.
              if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_over; })) {
                  m_fired = true;
                  PostThreadMessageA(target, WM_QUIT, 0, 0);
              }
          }) {}
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            // Setting the flag under the lock keeps the waiting thread from missing it between its
            // check and its sleep.
            std::lock_guard lock(m_lock);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
        MSG quit;
        // Takes a WM_QUIT the watchdog may have posted off the queue, so that it cannot end a
        // later loop. This must follow the join, after which no more can be posted.
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    bool Fired() {
        std::lock_guard lock(m_lock);
        return m_fired;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_over = false;
    bool m_fired = false;
    // Declared last so that the mutex, the condition and the flags exist before the thread starts
    // using them.
    std::thread m_thread;
};

class MenuTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_menu = CreatePopupMenu();
        // The tests rely on this layout: position 0 is command 100, 1 the separator, 2 the greyed
        // 101 and 3 command 102.
        ASSERT_TRUE(InsertMenuA(m_menu, 0, MF_BYPOSITION | MF_STRING, 100, "&Sample Command"));
        ASSERT_TRUE(InsertMenuA(m_menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(InsertMenuA(m_menu, 2, MF_BYPOSITION | MF_STRING | MF_GRAYED, 101, "Greyed"));
        ASSERT_TRUE(InsertMenuA(m_menu, 3, MF_BYPOSITION | MF_STRING, 102, "&Other"));
    }
    void TearDown() override {
        DestroyMenu(m_menu);
        ControlTest::TearDown();
    }

public:
    // The centre of an item on the screen, while the menu is shown.
    POINT Item(UINT position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, m_menu, position, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

protected:
    // Tracks the menu at the point; once it is shown, drive acts on it.
    BOOL Track(UINT flags, std::function<void()> drive, POINT at = POINT{150, 150}) {
        OnMessage(kDrive, std::move(drive));
        // Posted before the menu opens, so it waits in the queue until the menu's loop fetches it.
        PostMessageA(m_parent, kDrive, 0, 0);
        Watchdog watchdog;
        BOOL result = TrackPopupMenu(m_menu, flags, at.x, at.y, 0, m_parent, nullptr);
        EXPECT_FALSE(watchdog.Fired()) << "the menu did not end";
        return result;
    }

    HMENU m_menu = nullptr;
};

// Unlike the fixture's Click, this and Key do not pump, which leaves the dispatching to the menu's
// loop.
void ClickAt(POINT p, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    SendMouseInput(WM_MOUSEMOVE, p);
    SendMouseInput(down, p);
    SendMouseInput(up, p);
}

void Key(UINT key, std::string_view text = {}) {
    SendKeyInput(key, TRUE, text);
    SendKeyInput(key, FALSE, {});
}

TEST_F(MenuTest, ItemsGoWhereTheyAreInsertedAndGiveTheirTexts) {
    ASSERT_TRUE(InsertMenuA(m_menu, 0, MF_BYPOSITION | MF_STRING, 103, "First"));
    // A position past the end appends. The next insert names command 104 and goes in front of it,
    // giving 4 + 3 = 7 items.
    ASSERT_TRUE(InsertMenuA(m_menu, 99, MF_BYPOSITION | MF_STRING, 104, "Last"));
    ASSERT_TRUE(InsertMenuA(m_menu, 104, MF_BYCOMMAND | MF_STRING, 105, "Before last"));
    EXPECT_EQ(GetMenuItemCount(m_menu), 7);
    const UINT ids[] = {103, 100, 0, 101, 102, 105, 104};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(GetMenuItemID(m_menu, i), ids[i]) << i;
    }
    EXPECT_EQ(GetMenuItemID(m_menu, 7), static_cast<UINT>(-1));
    char text[8];
    // Without a buffer the full length comes back, 15 for "&Sample Command" with its ampersand.
    // The 8-byte buffer then holds 7 characters and the terminator.
    EXPECT_EQ(GetMenuStringA(m_menu, 1, nullptr, 0, MF_BYPOSITION), 15);
    EXPECT_EQ(GetMenuStringA(m_menu, 1, text, sizeof text, MF_BYPOSITION), 7);
    EXPECT_STREQ(text, "&Sample");
    EXPECT_EQ(GetMenuStringA(m_menu, 105, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "Before ");

    struct Refusal {
        const char* name;
        HMENU menu;
        UINT position;
        UINT flags;
        DWORD error;
    } refusals[] = {
        {"a kind of item not supported", m_menu, 0, MF_BYPOSITION | 0x0010, ERROR_NOT_SUPPORTED},
        {"no item with that command", m_menu, 999, MF_BYCOMMAND, ERROR_MENU_ITEM_NOT_FOUND},
        {"not a menu", reinterpret_cast<HMENU>(0x1234), 0, MF_BYPOSITION,
         ERROR_INVALID_MENU_HANDLE},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Cleared so that an error left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(InsertMenuA(r.menu, r.position, r.flags, 1, "x"));
        EXPECT_EQ(GetLastError(), r.error);
    }
    HMENU gone = CreatePopupMenu();
    EXPECT_TRUE(IsMenu(gone));
    EXPECT_TRUE(DestroyMenu(gone));
    EXPECT_FALSE(IsMenu(gone));
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_EQ(GetMenuItemCount(gone), -1);
}

TEST_F(MenuTest, TheUserChoosesOrCancels) {
    struct Case {
        const char* name;
        UINT flags;
        std::function<void(MenuTest&)> drive;
        // With TPM_RETURNCMD this is the chosen command, or 0 if nothing was chosen.
        BOOL result;
    } cases[] = {
        {"click an item", TPM_RETURNCMD, [](MenuTest& t) { ClickAt(t.Item(3)); }, 102},
        {"Escape", TPM_RETURNCMD, [](MenuTest&) { Key(VK_ESCAPE); }, 0},
        {"a click outside", TPM_RETURNCMD,
         [](MenuTest&) {
             ClickAt(POINT{5, 5});
         },
         0},
        {"down past the separator, and Enter", TPM_RETURNCMD,
         [](MenuTest&) {
             // The first press reaches position 0, the second skips the separator to the greyed
             // item at 2, and the third reaches 3, which is command 102.
             Key(VK_DOWN);
             Key(VK_DOWN);
             Key(VK_DOWN);
             Key(VK_RETURN, "\r");
         },
         102},
        {"the underlined letter", TPM_RETURNCMD, [](MenuTest&) { Key('S', "s"); }, 100},
        {"a greyed item or the separator cannot be chosen", TPM_RETURNCMD,
         [](MenuTest& t) {
             ClickAt(t.Item(2));
             ClickAt(t.Item(1));
             // The clicks before it choose nothing and leave the menu open, so Escape is needed to
             // end it.
             Key(VK_ESCAPE);
         },
         0},
        {"the right button only with TPM_RIGHTBUTTON", TPM_RETURNCMD,
         [](MenuTest& t) {
             ClickAt(t.Item(0), WM_RBUTTONDOWN, WM_RBUTTONUP);
             Key(VK_ESCAPE);
         },
         0},
        {"with it", TPM_RETURNCMD | TPM_RIGHTBUTTON,
         [](MenuTest& t) { ClickAt(t.Item(0), WM_RBUTTONDOWN, WM_RBUTTONUP); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Track(c.flags, [&] { c.drive(*this); }), c.result);
        // The choice went back as the result, so no command may reach the parent as well.
        EXPECT_TRUE(Take().empty());
        RECT r{};
        EXPECT_FALSE(GetMenuItemRect(nullptr, m_menu, 0, &r)) << "the menu is gone";
    }
}

TEST_F(MenuTest, WithoutReturnCmdTheChoiceIsPostedToTheWindow) {
    // Here the result tells success, not the command, so it is true even after Escape. The choice
    // itself arrives as a posted WM_COMMAND, which Take pumps before it reads the notes.
    EXPECT_TRUE(Track(TPM_LEFTBUTTON, [this] { ClickAt(Item(0)); }));
    EXPECT_EQ(Take(), (Notes{"menu 100"}));
    EXPECT_TRUE(Track(TPM_LEFTBUTTON, [] { Key(VK_ESCAPE); }));
    EXPECT_TRUE(Take().empty());
}

TEST_F(MenuTest, TheMenuLiesWhereTheAlignmentSaysAndOnTheScreen) {
    RECT first{};
    Track(TPM_RIGHTALIGN | TPM_BOTTOMALIGN, [&] {
        // Read inside the drive, because the item has no rectangle once the menu is gone.
        GetMenuItemRect(nullptr, m_menu, 0, &first);
        Key(VK_ESCAPE);
    });
    // The point 150, 150 is now the menu's bottom right corner, so the items lie to the left of it
    // and above it.
    EXPECT_LT(first.right, 150);
    EXPECT_LT(first.bottom, 150);
    RECT last{};
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    Track(
        0,
        [&] {
            GetMenuItemRect(nullptr, m_menu, 3, &last);
            Key(VK_ESCAPE);
        },
        POINT{width - 2, height - 2});
    // Opened 2 pixels from the screen's corner, the menu has to be moved to fit.
    EXPECT_LE(last.right, width);
    EXPECT_LE(last.bottom, height);
}

TEST_F(MenuTest, OneMenuAtATimeAndOnlyForALiveWindowOfTheThread) {
    BOOL nested = TRUE;
    DWORD error = 0;
    Track(TPM_RETURNCMD, [&] {
        nested = TrackPopupMenu(m_menu, TPM_RETURNCMD, 0, 0, 0, m_parent, nullptr);
        // Saved at once, before the Escape input can change the thread's last error.
        error = GetLastError();
        Key(VK_ESCAPE);
    });
    EXPECT_FALSE(nested);
    EXPECT_EQ(error, ERROR_POPUP_ALREADY_ACTIVE);

    // The owner going away ends the menu.
    EXPECT_EQ(Track(TPM_RETURNCMD, [this] { DestroyWindow(m_parent); }), 0);

    HMENU empty = CreatePopupMenu();
    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, m_parent, nullptr));
    EXPECT_FALSE(TrackPopupMenu(m_menu, TPM_RETURNCMD, 0, 0, 0, m_parent, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyMenu(empty);
    // Both the menu and the window are bad here, and the error named is the menu's, so the menu is
    // checked first.
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, APopupMenuPaintsItsItems) {
    Track(TPM_RETURNCMD, [this] {
        SendMouseInput(WM_MOUSEMOVE, Item(0));
        Pump();
        HWND popup = nullptr;
        // The callback must convert to a plain function pointer and so captures nothing; the
        // result travels through the LPARAM. Returning FALSE stops the search at the first match.
        EnumWindows(
            [](HWND window, LPARAM found) {
                char name[16];
                GetClassNameA(window, name, sizeof name);
                if (std::string_view(name) == kPopupMenuClass) {
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&popup));
        // A failure leaves just this lambda, before Escape is sent, and the menu then stays open
        // until the watchdog ends it.
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(IsWindowVisible(popup));
        WriteSnapshot(popup, "menu.png");
        POINT item = Item(0);
        ScreenToClient(popup, &item);
        // The pointer rests on item 0, so its row is highlighted; x 6 is near the left edge, and y
        // is the item's middle in the popup's own coordinates.
        EXPECT_EQ(Pixel(popup, 6, item.y), GetSysColor(COLOR_HIGHLIGHT));
        Key(VK_ESCAPE);
    });
}

} // namespace
