/*
 * Queues closures under a lock and runs them on the window's thread in the order they were posted,
 * one for each message; closing refuses new work.
 */
#include "browser/core/Inbox.h"

#include "platform/window/Queue.h"

bool Inbox::Post(std::function<void()> work) {
    {
        std::lock_guard lock(m_lock);
        if (m_closed) {
            return false;
        }
        m_work.push_back(std::move(work));
    }
    // When the window has just gone, the work waits for Close, which drops it.
    (void)PostMessageA(m_window, WM_BROWSER_WORK, 0, 0);
    return true;
}

void Inbox::RunOne() {
    std::function<void()> work;
    {
        std::lock_guard lock(m_lock);
        if (m_closed || m_work.empty()) {
            return;
        }
        work = std::move(m_work.front());
        m_work.pop_front();
    }
    work();
}

void Inbox::Close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        // Swapping lets the closures be destroyed after the lock is released, so a destructor may
        // call Post.
        dropped.swap(m_work);
    }
}
