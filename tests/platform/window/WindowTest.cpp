/*
 * Checks the window layer's message traffic: queues per thread, sends across threads, creation and
 * destruction, painting, mouse and keyboard input, and geometry. Windows of the test class share
 * TestProcedure, which records a message in g_log and then runs the test's handler for it or,
 * without one, DefWindowProcA. A typical test creates windows, sends or posts something, pumps the
 * queue and compares the recorded order. Handlers may refer to locals of their test, so the
 * fixture clears the log between tests.
 */
#include "platform/window/Window.h"

#include "platform/gdi/Font.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "platform/window/Queue.h"
#include "platform/window/State.h"
#include "tests/support/Guard.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// The thread is the one that ran the procedure, which lets tests prove where a cross-thread
// message was handled.
struct Record {
    HWND window;
    UINT message;
    WPARAM wParam;
    DWORD thread;
};

// Every message that reaches a window of the test class, and per-window reactions.
struct Log {
    std::mutex lock;
    std::vector<Record> records;
    // A handler takes the place of DefWindowProcA for its message, so it must do any default work
    // itself, such as validating on WM_PAINT.
    std::map<std::pair<HWND, UINT>, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

    // Drops the reactions too: a test that clears midway must install its handlers again.
    void Clear() {
        std::lock_guard guard(lock);
        records.clear();
        handlers.clear();
    }
    // The messages of the given kinds that reached the window, in order.
    std::vector<UINT> Of(HWND window, std::set<UINT> kinds) {
        std::lock_guard guard(lock);
        std::vector<UINT> result;
        for (const Record& r : records) {
            if ((window == nullptr || r.window == window) && kinds.count(r.message)) {
                result.push_back(r.message);
            }
        }
        return result;
    }
    int Count(HWND window, UINT message) { return static_cast<int>(Of(window, {message}).size()); }
    void On(HWND window, UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler) {
        std::lock_guard guard(lock);
        handlers[{window, message}] = std::move(handler);
    }
};

Log g_log;

// Copies the handler under the lock and calls it after releasing it. Handlers send messages and
// destroy windows, which re-enters this procedure, perhaps on another thread; holding the
// non-recursive mutex would lock up. The copy also stays valid if the entry is replaced or cleared
// during the call.
LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::function<LRESULT(HWND, WPARAM, LPARAM)> handler;
    {
        std::lock_guard guard(g_log.lock);
        g_log.records.push_back(Record{window, message, wParam, GetCurrentThreadId()});
        auto it = g_log.handlers.find({window, message});
        if (it != g_log.handlers.end()) {
            handler = it->second;
        }
    }
    return handler ? handler(window, wParam, lParam)
                   : DefWindowProcA(window, message, wParam, lParam);
}

constexpr const char* kClass = "WindowTestClass";
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU;

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA c{};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = TestProcedure;
        c.cbWndExtra = 16;
        c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        c.lpszClassName = kClass;
        ASSERT_NE(RegisterClassA(&c), 0);
    }
    void SetUp() override { g_log.Clear(); }
    void TearDown() override {
        for (HWND w : m_windows) {
            if (IsWindow(w)) {
                DestroyWindow(w);
            }
        }
        // Messages left in this thread's queue would otherwise reach the next test on the same
        // thread.
        Pump();
        g_log.Clear();
    }

    // Remembers the window for TearDown. Without WS_VISIBLE in style it stays hidden, and so gets
    // no WM_PAINT.
    HWND Popup(int x = 100, int y = 100, int w = 200, int h = 120, DWORD style = kPopup) {
        HWND window = CreateWindowExA(0, kClass, "Popup", style, x, y, w, h, nullptr, nullptr,
                                      nullptr, nullptr);
        m_windows.push_back(window);
        return window;
    }
    // Not added to m_windows, because a child is destroyed with its parent. r is in the parent's
    // client area with right and bottom exclusive: {10, 10, 150, 90} gives 140 by 80. For a child
    // the menu parameter carries the control ID.
    static HWND Child(HWND parent, int id, RECT r, DWORD style = WS_VISIBLE) {
        return CreateWindowExA(
            0, kClass, "", WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
            parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    // Ends when nothing waits, painting included, so a WM_PAINT handler that never validated its
    // window would keep this loop going.
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static POINT ScreenPoint(HWND window, int x, int y) {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }
    static void Click(POINT at) {
        SendMouseInput(WM_LBUTTONDOWN, at);
        SendMouseInput(WM_LBUTTONUP, at);
        Pump();
    }

    std::vector<HWND> m_windows;
};

TEST_F(WindowTest, EachThreadHasItsOwnQueue) {
    Guard guard;
    std::mutex lock;
    std::condition_variable ready;
    HWND remote = nullptr;
    DWORD remoteThread = 0;
    std::vector<std::pair<HWND, UINT>> taken;
    std::thread worker([&] {
        MSG msg;
        // Makes the thread's message queue exist before anyone can post to it.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        HWND window = CreateWindowExA(0, kClass, "remote", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        {
            std::lock_guard hold(lock);
            remote = window;
            remoteThread = GetCurrentThreadId();
        }
        ready.notify_all();
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // WM_PAINT is made by the system rather than posted by this test, so it stays out of
            // the comparison.
            if (msg.message != WM_PAINT) {
                taken.emplace_back(msg.hwnd, msg.message);
            }
            DispatchMessageA(&msg);
        }
        DestroyWindow(window);
    });
    {
        std::unique_lock hold(lock);
        ready.wait(hold, [&] { return remote != nullptr; });
    }
    EXPECT_EQ(GetWindowThreadProcessId(remote, nullptr), remoteThread);
    EXPECT_TRUE(PostMessageA(remote, WM_USER + 1, 0, 0));
    EXPECT_TRUE(PostThreadMessageA(remoteThread, WM_USER + 2, 0, 0));
    EXPECT_TRUE(PostMessageA(remote, WM_NULL, 0, 0));
    MSG mine;
    // The posts above went to the worker's queue, so this thread's own stays empty.
    EXPECT_FALSE(PeekMessageA(&mine, nullptr, 0, 0, PM_NOREMOVE));
    // Dispatching a message for another thread's window must return 0 and must not run its
    // procedure here; the loop over the records below would find WM_USER + 3 with the wrong
    // thread.
    EXPECT_FALSE(DispatchMessageA(&(mine = MSG{remote, WM_USER + 3, 0, 0, 0, {}})));
    EXPECT_TRUE(PostThreadMessageA(remoteThread, WM_QUIT, 0, 0));
    worker.join();
    // A thread message has no window. WM_NULL arrives like any other post, and WM_QUIT is absent
    // because GetMessageA returns 0 for it and ends the loop.
    std::vector<std::pair<HWND, UINT>> expected{
        {remote, WM_USER + 1}, {nullptr, WM_USER + 2}, {remote, WM_NULL}};
    EXPECT_EQ(taken, expected);
    // The user's message reached the procedure on the window's thread, and only there.
    for (const Record& r : g_log.records) {
        EXPECT_EQ(r.thread, remoteThread);
    }
    EXPECT_FALSE(IsWindow(remote));
    EXPECT_FALSE(PostMessageA(remote, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostThreadMessageA(remoteThread, WM_USER, 0, 0));
}

TEST_F(WindowTest, SendingAcrossThreadsRunsOnTheOwnerAndNeverLocksUp) {
    Guard guard;
    HWND local = Popup();
    std::atomic<HWND> remote{nullptr};
    std::atomic<DWORD> remoteThread{0};
    std::thread worker([&] {
        HWND window = CreateWindowExA(0, kClass, "remote", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
        remoteThread = GetCurrentThreadId();
        // Stored last: once the test thread sees a handle here, remoteThread is set as well.
        remote = window;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
        }
        DestroyWindow(window);
    });
    while (remote.load() == nullptr) {
        std::this_thread::yield();
    }
    // The remote procedure, blocked in GetMessage, sends back to this thread, which is itself
    // waiting in SendMessage.
    g_log.On(remote, WM_USER, [&](HWND, WPARAM w, LPARAM) {
        return SendMessageA(local, WM_USER + 1, w + 1, 0) * 10;
    });
    g_log.On(local, WM_USER + 1, [](HWND, WPARAM w, LPARAM) { return LRESULT(w + 1); });
    EXPECT_EQ(SendMessageA(remote, WM_USER, 1, 0), 30);
    {
        // The worker is still running and may add records, so the log is read under its lock.
        std::lock_guard hold(g_log.lock);
        for (const Record& r : g_log.records) {
            if (r.message == WM_USER) {
                EXPECT_EQ(r.thread, remoteThread.load());
            }
            if (r.message == WM_USER + 1) {
                EXPECT_EQ(r.thread, GetCurrentThreadId());
            }
        }
    }
    // Changing another thread's window runs on that thread.
    EXPECT_TRUE(SetWindowTextA(remote, "renamed"));
    char text[32];
    EXPECT_EQ(GetWindowTextA(remote, text, sizeof text), 7);
    EXPECT_STREQ(text, "renamed");
    EXPECT_TRUE(MoveWindow(remote, 5, 6, 30, 40, TRUE));
    RECT r{};
    GetWindowRect(remote, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 46);
    // A window can be destroyed by its own thread alone, so the worker does it after WM_QUIT.
    EXPECT_FALSE(DestroyWindow(remote));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    PostThreadMessageA(remoteThread, WM_QUIT, 0, 0);
    worker.join();
    EXPECT_EQ(SendMessageA(remote, WM_USER, 1, 0), 0);
}

TEST_F(WindowTest, AThreadThatEndsTakesItsWindowsAndAnswersWaitingSenders) {
    Guard guard;
    std::atomic<HWND> remote{nullptr};
    std::atomic<bool> leave{false};
    std::thread worker([&] {
        remote = CreateWindowExA(0, kClass, "remote", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        while (!leave) {
            std::this_thread::yield(); // never looks at its queue
        }
    });
    while (remote.load() == nullptr) {
        std::this_thread::yield();
    }
    // The thread ends only once the message waits in its queue.
    std::thread ender([&] {
        DWORD thread = GetWindowThreadProcessId(remote, nullptr);
        // The yield sits in the loop's step, after hold has gone out of scope, so the system lock
        // is free while other threads take their turn.
        for (bool waiting = false; !waiting; std::this_thread::yield()) {
            std::lock_guard hold(System().lock);
            auto queue = System().queues.find(thread);
            waiting = queue != System().queues.end() && !queue->second->sent.empty();
        }
        leave = true;
    });
    // The worker never handles this message. Its end has to release the sender with 0, or the call
    // would never return.
    EXPECT_EQ(SendMessageA(remote, WM_USER, 0, 0), 0);
    worker.join();
    ender.join();
    EXPECT_FALSE(IsWindow(remote));
}

// A modal loop as the prompts run it: over the thread's queue, until its own flag is set.
void ModalLoop(const bool& ended) {
    MSG msg;
    // A handler for a sent message runs inside GetMessageA, which does not return for it. Setting
    // the flag alone would leave the loop blocked, so the handlers also post WM_NULL to make
    // GetMessageA return and the flag be read again.
    while (!ended && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
}

TEST_F(WindowTest, NestedModalLoopsReturnInnerFirstWhenWokenByTheNullMessage) {
    Guard guard;
    HWND outer = Popup();
    HWND inner = Popup();
    bool outerEnded = false;
    bool innerEnded = false;
    std::vector<std::string> order;
    std::atomic<bool> innerRunning{false};
    // Builds a handler that ends one loop. It holds a reference to the caller's flag, which must
    // outlive the handler's calls.
    auto ender = [](bool& flag) {
        return [&flag](HWND window, WPARAM, LPARAM) {
            flag = true;
            PostMessageA(window, WM_NULL, 0, 0);
            return LRESULT{0};
        };
    };
    g_log.On(outer, WM_APP, ender(outerEnded));
    g_log.On(inner, WM_APP, ender(innerEnded));
    // Runs the inner loop inside a dispatch of the outer one, so the outer loop cannot look at its
    // flag until this handler returns.
    g_log.On(outer, WM_USER, [&](HWND, WPARAM, LPARAM) {
        innerRunning = true;
        ModalLoop(innerEnded);
        order.push_back("inner");
        return LRESULT{0};
    });
    // Another thread answers the outer prompt first, then the inner one, through messages
    // sent to this thread while it waits.
    std::thread person([&] {
        while (!innerRunning) {
            std::this_thread::yield();
        }
        SendMessageA(outer, WM_APP, 0, 0);
        SendMessageA(inner, WM_APP, 0, 0);
    });
    PostMessageA(outer, WM_USER, 0, 0);
    // The inner loop may take the WM_NULL meant for the outer one. The outer still ends, because
    // it tests its flag before calling GetMessageA again.
    ModalLoop(outerEnded);
    order.push_back("outer");
    person.join();
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
    int parameter = 7;
    HWND parent = CreateWindowExA(0, kClass, "Parent", kPopup | WS_VISIBLE, 10, 10, 100, 80,
                                  nullptr, nullptr, nullptr, &parameter);
    ASSERT_NE(parent, nullptr);
    HWND child = Child(parent, 5, RECT{2, 2, 20, 20});
    const std::set<UINT> lifecycle{WM_NCCREATE,   WM_CREATE,  WM_SIZE,     WM_MOVE,
                                   WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(g_log.Of(parent, lifecycle),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    char text[16];
    GetWindowTextA(parent, text, sizeof text);
    EXPECT_STREQ(text, "Parent");
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgItem(parent, 5), child);
    EXPECT_EQ(GetDlgCtrlID(child), 5);
    EXPECT_TRUE(IsWindowVisible(child));

    g_log.Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Record& r : g_log.records) {
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
            order.emplace_back(r.window, r.message);
        }
    }
    // The parent hears WM_DESTROY while its child still exists, and WM_NCDESTROY after the child
    // is gone.
    std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
    // A new window never gets a destroyed window's handle.
    HWND next = Popup();
    EXPECT_NE(next, parent);
    EXPECT_NE(next, child);
}

TEST_F(WindowTest, CreationParametersAndRefusals) {
    LPVOID seen = nullptr;
    int parameter = 0;
    LRESULT(*refuse)
    (HWND, UINT, WPARAM, LPARAM) = [](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // Returning -1 from WM_CREATE cancels the creation, so CreateWindowExA gives null.
        if (m == WM_CREATE) {
            return LRESULT{-1};
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    WNDCLASSA refusing{};
    refusing.lpfnWndProc = refuse;
    refusing.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassA(&refusing), 0);
    // The class was registered as "Refusing"; class names ignore case.
    EXPECT_EQ(CreateWindowExA(0, "refusing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    // Succeeds because the refused window no longer counts as one of the class; the second call
    // finds no class to remove.
    EXPECT_TRUE(UnregisterClassA("Refusing", nullptr));
    EXPECT_FALSE(UnregisterClassA("Refusing", nullptr));

    HWND window =
        CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, &parameter);
    m_windows.push_back(window);
    g_log.On(window, WM_USER, [&](HWND w, WPARAM, LPARAM) {
        seen = reinterpret_cast<LPVOID>(GetWindowLongPtrA(w, GWLP_USERDATA));
        return LRESULT{0};
    });
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&parameter));
    SendMessageA(window, WM_USER, 0, 0);
    EXPECT_EQ(seen, &parameter);
    EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(
        CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    // The same name in capitals counts as the class already registered by the fixture.
    WNDCLASSA again{};
    again.lpfnWndProc = TestProcedure;
    again.lpszClassName = "WINDOWTESTCLASS";
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(WindowTest, TextIsCutOnlyAtACharacterBoundary) {
    HWND window = Popup();
    // In UTF-8 ü takes two bytes, so the six letters have length 7.
    ASSERT_TRUE(SetWindowTextA(window, "Prüfen"));
    EXPECT_EQ(GetWindowTextLengthA(window), 7);
    struct Case {
        int size;
        // The size counts the terminator. Size 4 leaves 3 bytes, which would split ü, so it is
        // dropped and "Pr" remains; size 5 leaves 4 bytes and it fits.
        const char* expected;
    } cases[] = {{1, ""}, {3, "Pr"}, {4, "Pr"}, {5, "Prü"}, {8, "Prüfen"}, {64, "Prüfen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char text[64];
        // With the buffer filled, a missing terminator shows up in the comparison.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(GetWindowTextA(window, text, c.size), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(text, c.expected);
    }
}

TEST_F(WindowTest, LongsExtraBytesAndSubclassing) {
    HWND window = Popup();
    // Offset 8 is the last one at which an 8-byte value fits in the 16 extra bytes.
    EXPECT_EQ(GetWindowLongPtrA(window, 8), 0);
    EXPECT_EQ(SetWindowLongPtrA(window, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), 1234);
    EXPECT_EQ(GetWindowLongPtrA(window, 9), 0); // would reach past the 16 extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The user data is pointer-sized, and the 32-bit call refuses it.
    EXPECT_EQ(GetWindowLongA(window, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);

    // Static, because a lambda that captured them could not convert to a WNDPROC.
    static WNDPROC previous = nullptr;
    static int subclassed = 0;
    WNDPROC sub = [](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_USER) {
            ++subclassed;
        }
        return CallWindowProcA(previous, w, m, wp, lp);
    };
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
    EXPECT_EQ(previous, &TestProcedure);
    g_log.On(window, WM_USER, [](HWND, WPARAM, LPARAM) { return LRESULT{42}; });
    // The message goes through sub, which counts it, then by CallWindowProcA to TestProcedure and
    // the handler, whose 42 comes back unchanged.
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 42);
    EXPECT_EQ(subclassed, 1);
}

TEST_F(WindowTest, PaintComesOnlyWhenNothingElseWaits) {
    HWND window = Popup(0, 0, 100, 60, kPopup | WS_VISIBLE);
    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG msg;
    std::vector<UINT> taken;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    // WM_PAINT is made when the queue has nothing else to give, so it follows both posts although
    // the window needed painting before them.
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT}));
    EXPECT_EQ(g_log.Count(window, WM_NCPAINT), 1);
    EXPECT_EQ(g_log.Count(window, WM_ERASEBKGND), 1);

    // Invalidating without erasing paints without WM_ERASEBKGND.
    g_log.Clear();
    RECT part{10, 10, 20, 20};
    InvalidateRect(window, &part, FALSE);
    Pump();
    EXPECT_EQ(g_log.Of(window, {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}),
              (std::vector<UINT>{WM_PAINT}));
    g_log.Clear();
    InvalidateRect(window, nullptr, TRUE);
    // Validating the whole window takes back the invalidation, so no paint is due.
    ValidateRect(window, nullptr);
    Pump();
    EXPECT_EQ(g_log.Count(window, WM_PAINT), 0);

    // A hidden window is not painted until it is shown.
    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, TRUE);
    Pump();
    EXPECT_EQ(g_log.Count(window, WM_PAINT), 0);
    ShowWindow(window, SW_SHOW);
    Pump();
    EXPECT_EQ(g_log.Count(window, WM_PAINT), 1);
}

TEST_F(WindowTest, AWindowThatValidatesWithoutBeginPaintStillGetsItsFrame) {
    Guard guard;
    HWND window = Popup(0, 0, 100, 60);
    g_log.On(window, WM_PAINT, [](HWND w, WPARAM, LPARAM) {
        HDC dc = GetDC(w);
        RECT r{0, 0, 10, 10};
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        ReleaseDC(w, dc);
        ValidateRect(w, nullptr);
        return LRESULT{0};
    });
    ShowWindow(window, SW_SHOW);
    Pump();
    EXPECT_EQ(g_log.Count(window, WM_PAINT), 1);
    EXPECT_EQ(g_log.Count(window, WM_NCPAINT), 1);
    // A new caption needs the frame only.
    g_log.Clear();
    SetWindowTextA(window, "Renamed");
    Pump();
    EXPECT_EQ(g_log.Of(window, {WM_PAINT, WM_NCPAINT}), (std::vector<UINT>{WM_NCPAINT}));
}

TEST_F(WindowTest, ClicksReachTheDeepestEnabledChildThroughTheInputPath) {
    HWND window = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    HWND panel = Child(window, 1, RECT{10, 10, 150, 90});
    HWND button = Child(panel, 2, RECT{5, 5, 60, 30});
    Pump();
    // Panel offset (10, 10), button offset (5, 5) and (3, 3) add up to (18, 18) in the popup's
    // client area, a point inside both children.
    POINT onButton = ScreenPoint(button, 3, 3);

    Click(onButton);
    EXPECT_EQ(g_log.Of(nullptr, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(g_log.Count(button, WM_LBUTTONDOWN), 1);

    struct Case {
        const char* name;
        HWND disabled;
        HWND reached; // the window that gets the click, or null for none
    } cases[] = {
        {"disabled button: its parent gets the click", button, panel},
        {"disabled panel: the top-level window gets it", panel, window},
        {"disabled top-level window: nothing does", window, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse skips a disabled child and goes to its parent, but a disabled top-level window
        // blocks the click for its whole tree.
        EnableWindow(c.disabled, FALSE);
        g_log.Clear();
        Click(onButton);
        EXPECT_EQ(g_log.Count(button, WM_LBUTTONDOWN), 0);
        if (c.reached != nullptr) {
            EXPECT_EQ(g_log.Count(c.reached, WM_LBUTTONDOWN), 1);
        } else {
            EXPECT_TRUE(g_log.Of(nullptr, {WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}).empty());
        }
        EnableWindow(c.disabled, TRUE);
        g_log.Clear();
        Click(onButton);
        EXPECT_EQ(g_log.Count(button, WM_LBUTTONDOWN), 1);
    }
    // The client coordinates are the child's own.
    g_log.Clear();
    LPARAM where = 0;
    g_log.On(button, WM_LBUTTONDOWN, [&](HWND, WPARAM, LPARAM lp) {
        where = lp;
        return LRESULT{0};
    });
    Click(ScreenPoint(button, 7, 9));
    EXPECT_EQ(GET_X_LPARAM(where), 7);
    EXPECT_EQ(GET_Y_LPARAM(where), 9);
    // The popup starts at (100, 100), so no window of this test lies at (5, 5) and the input is
    // refused.
    POINT nowhere{5, 5};
    EXPECT_FALSE(SendMouseInput(WM_LBUTTONDOWN, nowhere));
}

TEST_F(WindowTest, ACapturingWindowGetsTheMouseWherever) {
    HWND window = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    HWND left = Child(window, 1, RECT{0, 0, 50, 50});
    HWND right = Child(window, 2, RECT{60, 0, 110, 50});
    Pump();
    SetCapture(left);
    EXPECT_EQ(GetCapture(), left);
    // The point lies in right, but the capture sends both events to left.
    Click(ScreenPoint(right, 5, 5));
    EXPECT_EQ(g_log.Count(left, WM_LBUTTONUP), 1);
    EXPECT_EQ(g_log.Count(right, WM_LBUTTONUP), 0);
    ReleaseCapture();
    EXPECT_EQ(g_log.Count(left, WM_CAPTURECHANGED), 1);
    Click(ScreenPoint(right, 5, 5));
    EXPECT_EQ(g_log.Count(right, WM_LBUTTONUP), 1);
}

TEST_F(WindowTest, TheCloseBoxClosesOnlyWhenPressedAndReleasedOnIt) {
    HWND window = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    Pump();
    RECT r{};
    GetWindowRect(window, &r);
    // With the right edge at 300 and the top at 100 this is (287, 111); the caption point is (140,
    // 110).
    POINT closeBox{r.right - 3 - 2 - 8, r.top + 3 + 8};
    POINT caption{r.left + 40, r.top + 10};

    SendMouseInput(WM_LBUTTONDOWN, closeBox);
    SendMouseInput(WM_LBUTTONUP, caption);
    Pump();
    EXPECT_TRUE(IsWindow(window));
    // For these messages wParam holds the hit-test code, which shows that the press landed on the
    // close box and the release on the caption.
    std::vector<WPARAM> hits;
    for (const Record& rec : g_log.records) {
        if (rec.message == WM_NCLBUTTONDOWN || rec.message == WM_NCLBUTTONUP) {
            hits.push_back(rec.wParam);
        }
    }
    EXPECT_EQ(hits, (std::vector<WPARAM>{HTCLOSE, HTCAPTION}));

    g_log.Clear();
    Click(closeBox);
    EXPECT_EQ(g_log.Of(window, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, AWindowMayDestroyItselfFromItsOwnHandlerAndFromAChildsNotification) {
    HWND window = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    // IsWindow gives 0 once the window is gone, and that value must still travel back to the
    // sender.
    g_log.On(window, WM_USER, [](HWND w, WPARAM, LPARAM) {
        DestroyWindow(w);
        return LRESULT{IsWindow(w)};
    });
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(IsWindow(window));

    HWND dialog = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    HWND button = Child(dialog, 1, RECT{10, 10, 60, 30});
    // Starts true so that false proves the handler ran and saw its window gone.
    bool buttonSurvived = true;
    g_log.On(button, WM_LBUTTONUP, [&](HWND self, WPARAM, LPARAM) {
        // The notification is sent, not posted: when it returns, the dialog's handler has already
        // destroyed the dialog with this button. Hence the test before self is used again.
        SendMessageA(GetParent(self), WM_COMMAND, 1, reinterpret_cast<LPARAM>(self));
        buttonSurvived = IsWindow(self);
        if (buttonSurvived) {
            InvalidateRect(self, nullptr, TRUE);
        }
        return LRESULT{0};
    });
    g_log.On(dialog, WM_COMMAND, [](HWND self, WPARAM, LPARAM) {
        DestroyWindow(self);
        return LRESULT{0};
    });
    Pump();
    Click(ScreenPoint(button, 2, 2));
    EXPECT_FALSE(buttonSurvived);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(WindowTest, FocusMovesWithItsMessagesAndLeavesADisabledWindow) {
    HWND window = Popup(100, 100, 200, 120, kPopup | WS_VISIBLE);
    HWND a = Child(window, 1, RECT{0, 0, 20, 20});
    HWND b = Child(window, 2, RECT{30, 0, 50, 20});
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetForegroundWindow(), window);
    SetFocus(a);
    g_log.Clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(g_log.Of(nullptr, {WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    EXPECT_EQ(g_log.Count(a, WM_KILLFOCUS), 1);
    EXPECT_EQ(g_log.Count(b, WM_SETFOCUS), 1);
    EXPECT_EQ(GetFocus(), b);

    g_log.Clear();
    // EnableWindow returns whether the window was disabled before: false here, true when it is
    // enabled again below.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(g_log.Of(b, {WM_KILLFOCUS, WM_ENABLE}), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
    // A disabled window cannot take the focus, so the call returns null and b stays without it.
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_TRUE(EnableWindow(b, TRUE));

    // Keys go to the focus; TranslateMessage gives one WM_CHAR per UTF-8 byte.
    SetFocus(a);
    g_log.Clear();
    std::vector<WPARAM> chars;
    g_log.On(a, WM_CHAR, [&](HWND, WPARAM w, LPARAM) {
        chars.push_back(w);
        return LRESULT{0};
    });
    // The letter é is the bytes C3 A9, so one press gives two WM_CHAR messages. They arrive before
    // WM_KEYUP although the release was sent in before the pump translated the press.
    SendKeyInput('E', TRUE, "é");
    SendKeyInput('E', FALSE, "");
    Pump();
    EXPECT_EQ(g_log.Of(a, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(chars, (std::vector<WPARAM>{0xC3, 0xA9}));
    // Disabling the top-level window also keeps keys from its child a, which is itself still
    // enabled.
    EnableWindow(window, FALSE);
    g_log.Clear();
    SendKeyInput(VK_RETURN, TRUE, "\r");
    Pump();
    EXPECT_EQ(g_log.Count(a, WM_KEYDOWN), 0);
    EnableWindow(window, TRUE);
}

TEST_F(WindowTest, RectanglesMetricsAndMoves) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    HDC screen = GetDC(nullptr);
    TEXTMETRICA metrics{};
    EXPECT_TRUE(GetTextMetricsA(screen, &metrics));
    EXPECT_GT(metrics.tmHeight, 0);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // Grows a 300 by 200 client area to the window around it: left and top go negative by the
    // frame, and top by the caption as well. A window of that size must give the same client area
    // back.
    RECT wanted{0, 0, 300, 200};
    AdjustWindowRectEx(&wanted, kPopup, FALSE, 0);
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    EXPECT_EQ(wanted.left, -frame);
    EXPECT_EQ(wanted.top, -frame - GetSystemMetrics(SM_CYCAPTION));

    HWND window = Popup(50, 60, wanted.right - wanted.left, wanted.bottom - wanted.top);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    HWND child = Child(window, 1, RECT{10, 20, 30, 40});
    POINT origin{};
    ClientToScreen(child, &origin);
    EXPECT_EQ(origin.x, 50 + frame + 10);
    EXPECT_EQ(origin.y, 60 + frame + GetSystemMetrics(SM_CYCAPTION) + 20);
    ScreenToClient(window, &origin);
    EXPECT_EQ(origin.x, 10);

    g_log.Clear();
    WPARAM sized = 0;
    LPARAM size = 0;
    g_log.On(window, WM_SIZE, [&](HWND, WPARAM w, LPARAM l) {
        // SIZE_RESTORED is 0, so the added 1 tells a delivered WM_SIZE from none at all.
        sized = w + 1;
        size = l;
        return LRESULT{0};
    });
    MoveWindow(window, 70, 80, 120, 100, TRUE);
    EXPECT_EQ(g_log.Of(window, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    EXPECT_EQ(sized, SIZE_RESTORED + 1);
    // The low word is the client width: the window's 120 less the frame on both sides.
    EXPECT_EQ(LOWORD(size), 120 - 2 * frame);
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.bottom, 180);

    // Bringing a window to the top puts it first among the top-level windows.
    HWND other = Popup();
    // A new top-level window starts on top, so it precedes window until BringWindowToTop swaps
    // them.
    EXPECT_EQ(GetWindow(window, GW_HWNDPREV), other);
    BringWindowToTop(window);
    EXPECT_EQ(GetWindow(window, GW_HWNDFIRST), window);
    EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), other);
}

} // namespace
