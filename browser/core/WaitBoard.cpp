/*
 * Keeps a change counter, the current dialog and the highest serial under one mutex, and wakes the
 * waiters at each change. A waiter reads Version, then tests its condition, then passes that
 * number to WaitForChange; a change in between ends the wait at once.
 */
#include "browser/core/WaitBoard.h"

#include <algorithm>

void WaitBoard::Wake() {
    {
        std::lock_guard lock(m_lock);
        ++m_version;
    }
    m_changed.notify_all();
}

void WaitBoard::Publish(std::optional<WaitingDialog> waiting) {
    {
        std::lock_guard lock(m_lock);
        if (waiting) {
            // Publishing none leaves the serial, so it never falls.
            m_lastSerial = std::max(m_lastSerial, waiting->serial);
        }
        m_waiting = std::move(waiting);
        ++m_version;
    }
    m_changed.notify_all();
}

std::optional<WaitingDialog> WaitBoard::Waiting() const {
    std::lock_guard lock(m_lock);
    return m_waiting;
}

unsigned WaitBoard::LastSerial() const {
    std::lock_guard lock(m_lock);
    return m_lastSerial;
}

unsigned long WaitBoard::Version() const {
    std::lock_guard lock(m_lock);
    return m_version;
}

bool WaitBoard::WaitForChange(unsigned long seen,
                              std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_until(lock, deadline, [&] { return m_version != seen; });
}
