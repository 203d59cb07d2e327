/*
 * Holds the window system's shared tables and the lookups on them, which climb from a window to
 * its ancestors by handle. Functions whose names end in Locked expect the caller to hold the
 * system's lock, a plain std::mutex, so Find, IsOwnThread and MyQueue must not be called under it.
 * A thread's queue enters the table at its first MyQueue and leaves it when the thread's holder is
 * destroyed, together with the thread's windows.
 */
#include "platform/window/State.h"

#include "platform/display/Display.h"

#include <algorithm>
#include <chrono>

namespace {

void RemoveFromSiblingsLocked(const Window& window) {
    std::vector<HWND>& siblings = SiblingsLocked(window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
}

void CollectLocked(HWND window, std::vector<HWND>& into) {
    std::shared_ptr<Window> w = FindLocked(window);
    // EndThread starts here from each window of the thread, so a child can be reached through its
    // parent and again by itself. With parent P and child C, starting at P adds P and C, and
    // starting at C then adds nothing.
    if (w == nullptr || std::find(into.begin(), into.end(), window) != into.end()) {
        return;
    }
    into.push_back(window);
    for (HWND child : w->children) {
        CollectLocked(child, into);
    }
}

// A thread that ends takes its windows with it, without messages: their procedures may belong
// to objects that are gone. Senders waiting on the thread get 0.
void EndThread(DWORD id) {
    std::vector<HWND> topLevels;
    {
        WindowSystem& sys = System();
        std::lock_guard guard(sys.lock);
        auto queue = sys.queues.find(id);
        if (queue != sys.queues.end()) {
            for (const std::shared_ptr<SentMessage>& message : queue->second->sent) {
                message->done = true;
                message->sender->wake.notify_all();
            }
            // The holder's pointer still keeps the queue object alive. With the entry gone,
            // RemoveWindowLocked tidies only queues of other threads, whose windows may lie inside
            // this thread's.
            sys.queues.erase(queue);
        }
        // Handles are gathered first because RemoveWindowLocked erases from the table this loop
        // walks.
        std::vector<HWND> gone;
        for (const auto& [handle, window] : sys.windows) {
            if (window->thread == id) {
                CollectLocked(window->handle, gone);
            }
        }
        for (HWND handle : gone) {
            std::shared_ptr<Window> w = FindLocked(handle);
            if (!w->IsChild()) {
                topLevels.push_back(handle);
            }
            RemoveWindowLocked(*w);
        }
    }
    // The driver is told after the lock is released, and only of top-level windows.
    for (HWND window : topLevels) {
        GetDisplayDriver().WindowDestroyed(window);
    }
}

// Its destructor runs at thread exit and ends the thread's part in the system. A copy would do
// that twice, hence no copying.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    QueueHolder() = default;
    QueueHolder(const QueueHolder&) = delete;
    QueueHolder& operator=(const QueueHolder&) = delete;
    ~QueueHolder() {
        if (queue != nullptr) {
            EndThread(queue->thread);
        }
    }
};

thread_local QueueHolder t_queue;

} // namespace

WindowSystem& System() {
    // Never deleted, so a thread that ends while the process shuts down still finds the lock and
    // the tables.
    static WindowSystem* system = new WindowSystem;
    return *system;
}

ThreadQueue& MyQueue() {
    // No lock is needed for this test, as t_queue belongs to the calling thread alone.
    if (t_queue.queue == nullptr) {
        auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        WindowSystem& sys = System();
        std::lock_guard guard(sys.lock);
        sys.queues[queue->thread] = queue;
        t_queue.queue = std::move(queue);
    }
    return *t_queue.queue;
}

DWORD NowMilliseconds() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after 4294967296 ms, about 49.7 days.
    // Compare times by unsigned subtraction, not by order.
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::shared_ptr<Window> FindLocked(HWND window) {
    WindowSystem& sys = System();
    auto it = sys.windows.find(reinterpret_cast<std::uintptr_t>(window));
    return it == sys.windows.end() ? nullptr : it->second;
}

// The reference points into the parent or the system, so it holds only under the lock and while
// the parent stays in the table. A child whose parent is gone gets the top-level list.
std::vector<HWND>& SiblingsLocked(const Window& window) {
    if (window.IsChild()) {
        if (std::shared_ptr<Window> parent = FindLocked(window.parent)) {
            return parent->children;
        }
    }
    return System().topLevels;
}

HWND TopLevelLocked(HWND window) {
    std::shared_ptr<Window> w = FindLocked(window);
    while (w != nullptr && w->IsChild()) {
        std::shared_ptr<Window> parent = FindLocked(w->parent);
        // A child whose parent is no longer in the table counts as the top of its tree.
        if (parent == nullptr) {
            break;
        }
        w = parent;
    }
    return w == nullptr ? nullptr : w->handle;
}

// Climbs from window towards the top, so root itself counts as inside. Owners are not followed: a
// pop-up is not in its owner's subtree.
bool InSubtreeLocked(HWND root, HWND window) {
    for (std::shared_ptr<Window> w = FindLocked(window); w != nullptr;
         w = w->IsChild() ? FindLocked(w->parent) : nullptr) {
        if (w->handle == root) {
            return true;
        }
    }
    return false;
}

bool VisibleLocked(HWND window) {
    for (std::shared_ptr<Window> w = FindLocked(window); w != nullptr;
         w = w->IsChild() ? FindLocked(w->parent) : nullptr) {
        // One hidden ancestor is enough: a child with WS_VISIBLE in a parent without it is not
        // visible.
        if ((w->style & WS_VISIBLE) == 0) {
            return false;
        }
    }
    return window != nullptr;
}

void WakeLocked(DWORD thread) {
    WindowSystem& sys = System();
    auto it = sys.queues.find(thread);
    if (it != sys.queues.end()) {
        it->second->wake.notify_all();
    }
}

void RemoveWindowLocked(Window& window) {
    WindowSystem& sys = System();
    RemoveFromSiblingsLocked(window);
    if (window.windowClass != nullptr) {
        --window.windowClass->windows;
    }
    auto queue = sys.queues.find(window.thread);
    if (queue != sys.queues.end()) {
        ThreadQueue& q = *queue->second;
        // Messages posted to the thread with no window stay in the queue.
        std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == window.handle; });
        for (HWND* slot : {&q.active, &q.focus, &q.closeArmed}) {
            if (*slot == window.handle) {
                *slot = nullptr;
            }
        }
    }
    for (HWND* slot : {&sys.foreground, &sys.capture}) {
        if (*slot == window.handle) {
            *slot = nullptr;
        }
    }
    // Comes last, since it may drop the last reference to window unless the caller holds one.
    sys.windows.erase(reinterpret_cast<std::uintptr_t>(window.handle));
}

// The pointer keeps the object alive after the lock is released, but the window may leave the
// table meanwhile.
std::shared_ptr<Window> Find(HWND window) {
    std::lock_guard guard(System().lock);
    return FindLocked(window);
}

bool IsOwnThread(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    return w != nullptr && w->thread == GetCurrentThreadId();
}
