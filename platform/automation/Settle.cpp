/*
 * Waits for a window's thread to work through its input and messages. For another thread it polls
 * the state of that thread's queue until a deadline; on the caller's own thread it dispatches the
 * pending messages itself, since that thread cannot become idle while it stands here.
 */
#include "platform/automation/Settle.h"

#include "platform/window/Queue.h"
#include "platform/window/State.h"

#include <chrono>
#include <thread>

namespace automation {

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(1);
// Enough for any burst of input and what it posts; a window that posts to itself for ever
// does not hold the caller.
constexpr int kMaxOwnMessages = 10000;

bool AtRest(DWORD thread) {
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    auto queue = sys.queues.find(thread);
    if (queue == sys.queues.end()) {
        return true;
    }
    const ThreadQueue& q = *queue->second;
    // Empty queues are not enough: a thread still handling a message it has taken out has nothing
    // queued but is not waiting yet.
    return q.waiting && q.input.empty() && q.posted.empty() && q.sent.empty();
}

void RunOwnMessages() {
    MSG msg;
    for (int i = 0; i < kMaxOwnMessages && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

bool Settle(HWND window) {
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0) {
        return true;
    }
    if (thread == GetCurrentThreadId()) {
        RunOwnMessages();
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A window destroyed by the input ends the wait as a success.
    while (IsWindow(window) && !AtRest(thread)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

} // namespace automation
