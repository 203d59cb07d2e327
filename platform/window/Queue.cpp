/*
 * Carries messages from the threads that make them to the window procedures. Posters and senders
 * add to the target thread's queue under the one system lock and notify its wake condition.
 * TakeMessage is the single loop behind GetMessageA, PeekMessageA and WaitMessage, while
 * SendAcross waits on the sender's own condition and serves its incoming messages meanwhile. The
 * lock is let go whenever a window procedure runs or input is turned into a message, so what was
 * read from a queue before such a point may no longer hold after it.
 */
#include "platform/window/Cook.h"
#include "platform/window/State.h"

namespace {

// Limits a search to one window with its children and to a message range. The lock must be held
// while it is used, since the window test walks the window tree.
struct Filter {
    HWND window;
    UINT min;
    UINT max;

    bool Message(UINT message) const {
        // Zero for both ends means no limit, not a range holding just message 0.
        return (min == 0 && max == 0) || (message >= min && message <= max);
    }
    bool Window(HWND target) const {
        if (window == nullptr) {
            return true;
        }
        if (window == reinterpret_cast<HWND>(-1)) {
            return target == nullptr;
        }
        return target != nullptr && InSubtreeLocked(window, target);
    }
    bool Accepts(const MSG& msg) const { return Message(msg.message) && Window(msg.hwnd); }
};

// Runs what other threads sent to this one, with the lock let go around each call.
void RunSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
    while (!q.sent.empty()) {
        std::shared_ptr<SentMessage> m = q.sent.front();
        // Taken off before the lock is let go, so that a procedure which itself looks at the queue
        // does not run this message a second time.
        q.sent.pop_front();
        lock.unlock();
        LRESULT result =
            m->call ? m->call() : CallProcedure(m->window, m->message, m->wParam, m->lParam);
        lock.lock();
        m->result = result;
        // Set after the result and under the lock: the sender tests done under the same lock and
        // then reads the result at once.
        m->done = true;
        m->sender->wake.notify_all();
    }
}

// Takes the oldest message the filter accepts; the ones passed over keep their place and order.
// Without remove the message stays and is found again by the next call.
bool TakePostedLocked(ThreadQueue& q, const Filter& filter, bool remove, MSG* msg) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (filter.Accepts(*it)) {
            *msg = *it;
            if (remove) {
                q.posted.erase(it);
            }
            return true;
        }
    }
    return false;
}

// The first window of the thread, parents before children and lower siblings first, that is
// visible and waits to be painted.
HWND FindPaintLocked(const std::vector<HWND>& windows, DWORD thread, const Filter& filter) {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        std::shared_ptr<Window> w = FindLocked(*it);
        // Skipping a hidden window skips everything below it too. A visible window of another
        // thread is not returned, but its children are still searched.
        if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
            continue;
        }
        if (w->thread == thread && filter.Window(w->handle) &&
            (w->frameDirty || !IsRectEmpty(&w->update))) {
            return w->handle;
        }
        if (HWND child = FindPaintLocked(w->children, thread, filter)) {
            return child;
        }
    }
    return nullptr;
}

// Input is turned into a message by the thread that takes it; the lock is let go meanwhile.
// False when the front event was dropped and the queue must be looked at again.
bool CookFrontLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& q) {
    InputEvent& front = q.input.front();
    if (front.cooked) {
        return true;
    }
    // A copy, because the queue may change while the lock is let go. The event itself stays at the
    // front until its outcome is known.
    InputEvent event = front;
    // Cooking may lead back into TakeMessage on this thread; the flag makes that inner call pass
    // over the input, so the same event is not cooked twice.
    q.cooking = true;
    lock.unlock();
    std::optional<MSG> msg = CookInput(event);
    lock.lock();
    q.cooking = false;
    if (!msg) {
        q.input.pop_front();
        return false;
    }
    // Kept with the event, so that a peek that leaves it or a filter that refuses it does not
    // cause it to be cooked again.
    q.input.front().cooked = msg;
    return true;
}

// Each round tries the sources in a fixed order and starts over whenever the lock was let go
// without a message to return. False comes back only when wait is false and nothing fits.
bool TakeMessage(MSG* msg, HWND window, UINT min, UINT max, bool remove, bool wait) {
    ThreadQueue& q = MyQueue();
    WindowSystem& sys = System();
    Filter filter{window, min, max};
    std::unique_lock lock(sys.lock);
    for (;;) {
        RunSentLocked(lock, q);
        if (TakePostedLocked(q, filter, remove, msg)) {
            return true;
        }
        if (!q.input.empty() && !q.cooking) {
            if (!CookFrontLocked(lock, q)) {
                continue;
            }
            // Only the front event is tried, which keeps input in order. If the filter refuses it,
            // it stays there and the search goes on to quit and paint.
            if (filter.Accepts(*q.input.front().cooked)) {
                *msg = *q.input.front().cooked;
                if (remove) {
                    q.input.pop_front();
                }
                return true;
            }
        }
        // Quitting is a flag and not a queued message, so posted messages and input that the
        // filter accepts come out first.
        if (q.quit && filter.Message(WM_QUIT)) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, NowMilliseconds(), {}};
            if (remove) {
                q.quit = false;
            }
            return true;
        }
        if (filter.Message(WM_PAINT)) {
            if (HWND paint = FindPaintLocked(sys.topLevels, q.thread, filter)) {
                // Only the frame to draw: that needs no WM_PAINT, and a window that validates
                // without BeginPaint would otherwise be asked to paint for ever.
                std::shared_ptr<Window> w = FindLocked(paint);
                if (IsRectEmpty(&w->update)) {
                    // Cleared before the send, so that the next round does not find the same frame
                    // again whatever the handler does.
                    w->frameDirty = false;
                    lock.unlock();
                    SendMessageA(paint, WM_NCPAINT, 1, 0);
                    lock.lock();
                    continue;
                }
                *msg = MSG{paint, WM_PAINT, 0, 0, NowMilliseconds(), {}};
                return true;
            }
        }
        if (!wait) {
            return false;
        }
        q.waiting = true;
        // Waiting lets the lock go. A wake-up promises nothing, as it may be for something the
        // filter refuses, so the loop looks at every source again.
        q.wake.wait(lock);
        q.waiting = false;
    }
}

// True means the call must be refused, with the error already set. Null and -1 name no particular
// window and pass.
bool ForeignWindowFilter(HWND window) {
    if (window == nullptr || window == reinterpret_cast<HWND>(-1)) {
        return false;
    }
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr || w->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return true;
    }
    return false;
}

// The caller holds the system lock.
BOOL Post(ThreadQueue& q, const MSG& msg) {
    q.posted.push_back(msg);
    q.wake.notify_all();
    return TRUE;
}

LRESULT SendAcross(DWORD thread, std::shared_ptr<SentMessage> message) {
    ThreadQueue& me = MyQueue();
    WindowSystem& sys = System();
    std::unique_lock lock(sys.lock);
    auto target = sys.queues.find(thread);
    if (target == sys.queues.end()) {
        return 0;
    }
    message->sender = &me;
    target->second->sent.push_back(message);
    target->second->wake.notify_all();
    // A reply and an incoming message notify the same condition. If A sends to B and B's procedure
    // sends back to A, A wakes here, runs B's message and so lets B finish the first one.
    while (!message->done) {
        RunSentLocked(lock, me);
        // Tested again because RunSentLocked may have let the lock go, and the reply may have come
        // then; waiting regardless would sleep through a notification already given.
        if (!message->done) {
            me.wake.wait(lock);
        }
    }
    return message->result;
}

} // namespace

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (ForeignWindowFilter(window)) {
        return -1;
    }
    TakeMessage(msg, window, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr || ForeignWindowFilter(window)) {
        return FALSE;
    }
    return TakeMessage(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false)
               ? TRUE
               : FALSE;
}

BOOL WaitMessage() {
    MSG msg{};
    // The message is looked at but not removed, so the caller's next GetMessageA finds it.
    TakeMessage(&msg, nullptr, 0, 0, false, true);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr) {
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    }
    MyQueue();
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto queue = sys.queues.find(w->thread);
    if (queue == sys.queues.end()) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return Post(*queue->second, MSG{window, message, wParam, lParam, NowMilliseconds(), {}});
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the caller's own queue can be made here; another thread must already have one.
    if (threadId == GetCurrentThreadId()) {
        MyQueue();
    }
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    auto queue = sys.queues.find(threadId);
    if (queue == sys.queues.end()) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return Post(*queue->second, MSG{nullptr, message, wParam, lParam, NowMilliseconds(), {}});
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    // A second call before the flag is taken only replaces the exit code.
    q.quit = true;
    q.quitCode = exitCode;
    q.wake.notify_all();
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->thread == GetCurrentThreadId()) {
        return CallProcedure(window, message, wParam, lParam);
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    return SendAcross(w->thread, std::move(sent));
}

// Takes the same path as a sent message, with a function in place of the message. The caller waits
// until it has run, so the function may refer to the caller's local variables. 0 also comes back
// when the window or its thread's queue is not found.
LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> call) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        return 0;
    }
    if (w->thread == GetCurrentThreadId()) {
        return call();
    }
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->call = std::move(call);
    return SendAcross(w->thread, std::move(sent));
}

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Window> w = Find(window);
    // Checked here as well as by the sender, because the window may have gone while the message
    // waited.
    if (w == nullptr || w->thread != GetCurrentThreadId()) {
        return 0;
    }
    WNDPROC procedure;
    {
        std::lock_guard guard(System().lock);
        // Only the pointer is read under the lock. The procedure runs without it, since it will
        // call functions that take the lock.
        procedure = w->procedure;
    }
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) {
        return 0;
    }
    return IsOwnThread(msg->hwnd) ? CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam)
                                  : 0;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    const MSG& last = q.lastKey;
    // The stored text belongs to the last key only, so the message must match that key in every
    // field compared. Clearing the text below makes a second call for the same message post
    // nothing.
    if (q.lastKeyText.empty() || last.hwnd != msg->hwnd || last.message != msg->message ||
        last.wParam != msg->wParam || last.lParam != msg->lParam || last.time != msg->time) {
        return FALSE;
    }
    UINT character = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // One message for each byte: "é", which is C3 A9 in UTF-8, posts two. The unsigned type keeps
    // bytes above 0x7F from turning into huge values in wParam.
    for (unsigned char byte : q.lastKeyText) {
        Post(q, MSG{msg->hwnd, character, byte, msg->lParam, msg->time, msg->pt});
    }
    q.lastKeyText.clear();
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    // The mask keeps the index within 0 to 255. As a SHORT the high bit makes the result negative
    // while the key is down.
    return q.keys[static_cast<size_t>(virtualKey & 0xFF)] ? static_cast<SHORT>(0x8000) : 0;
}
