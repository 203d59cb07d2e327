#pragma once

// A person on a thread of their own who answers every shown prompt with a caption by pressing
// one of its buttons, for as long as the object lives.

#include "platform/automation/Automation.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class Answerer {
public:
    Answerer(std::string caption, std::string button)
        : m_caption(std::move(caption)), m_button(std::move(button)), m_thread([this] { Run(); }) {}
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;
    ~Answerer() {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run() {
        while (!m_stop) {
            for (const automation::WindowInfo& window : automation::ListWindows()) {
                if (window.caption == m_caption && window.visible && window.enabled) {
                    automation::PressButton(window.window, m_button);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::string m_caption;
    const std::string m_button;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
