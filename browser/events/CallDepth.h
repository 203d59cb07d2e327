#pragma once

// The calls into other objects (event sinks, helper objects, button objects) that are running on
// a window's thread. Such a call may run a modal loop that dispatches the thread's messages, so
// whatever arrives meanwhile must not pull the window down from under it.
//
// A call that shows a dialog and does not return until it is answered keeps the browser waiting
// on that dialog: the first dialog of the thread that comes into sight during a call, while no
// other one of that call is open, is the one the call waits on. Dialogs opened from that dialog
// (a viewer from a prompt) are not; one opened by a call nested in it is that call's.

#include "platform/window/Window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct WaitingDialog {
    HWND dialog = nullptr;
    std::string caption;
    // Grows with each dialog that a call begins to wait on, so that a new wait can be told from
    // one that was already there.
    unsigned serial = 0;
};

// Only on the window's thread.
class CallDepth {
public:
    class Scope {
    public:
        explicit Scope(CallDepth& depth) : m_depth(depth) { m_depth.Enter(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { m_depth.Leave(); }

    private:
        CallDepth& m_depth;
    };

    bool Busy() const { return !m_calls.empty(); }

    // The thread's dialogs as they come into sight and go out of it.
    void DialogOpened(HWND dialog, const std::string& caption);
    void DialogClosed(HWND dialog);
    // What the innermost call that waits on a dialog waits on.
    std::optional<WaitingDialog> Waiting() const;
    // Runs whenever what Waiting answers may have changed.
    void OnWaitingChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void Enter();
    void Leave();
    void Changed();

    // One entry per running call, the innermost last; dialog is null while it waits on none.
    std::vector<WaitingDialog> m_calls;
    unsigned m_serial = 0;
    std::function<void()> m_changed;
};
