#pragma once

// Where a window's thread tells the threads that wait on it what they wait for: that a question
// has been answered or dropped, and which dialog, if any, the window waits on.

#include "browser/events/CallDepth.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class WaitBoard {
public:
    // Any thread.
    void Wake();
    // The window's thread: the dialog a call waits on now, or none.
    void Publish(std::optional<WaitingDialog> waiting);

    std::optional<WaitingDialog> Waiting() const;
    // The serial of the latest dialog that a call began to wait on; a dialog with a greater one
    // began to wait after this was read.
    unsigned LastSerial() const;

    // The number of changes so far; WaitForChange returns once it has grown past seen, or false
    // at the deadline.
    unsigned long Version() const;
    bool WaitForChange(unsigned long seen, std::chrono::steady_clock::time_point deadline) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    unsigned long m_version = 0;
    std::optional<WaitingDialog> m_waiting;
    unsigned m_lastSerial = 0;
};
