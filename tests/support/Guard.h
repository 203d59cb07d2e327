/*
 * Runs a watchdog thread for as long as the object lives and aborts the process when the time
 * limit passes first. The destructor sets a flag under the lock, wakes the thread and joins it, so
 * a test that finishes in time goes on without waiting.
 */
#pragma once

// Fails the whole run, rather than letting it hang, when a test waits too long.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Guard {
public:
    explicit Guard(int seconds = 20)
        : m_thread([this, seconds] {
              std::unique_lock lock(m_lock);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds),
                                   [this] { return m_over; })) {
                  std::fprintf(stderr, "test guard: still waiting after %d s\n", seconds);
                  std::abort();
              }
          }) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() {
        {
            std::lock_guard lock(m_lock);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_over = false;
    // Declared last, because the thread starts during construction and uses the three members
    // above at once.
    std::thread m_thread;
};
