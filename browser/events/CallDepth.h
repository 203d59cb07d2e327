#pragma once

// How many calls into other objects (event sinks, helper objects, button objects) are running on
// a window's thread. Such a call may run a modal loop that dispatches the thread's messages, so
// whatever arrives meanwhile must not pull the window down from under it.

class CallDepth {
public:
    class Scope {
    public:
        explicit Scope(CallDepth& depth) : m_depth(depth) { ++m_depth.m_calls; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { --m_depth.m_calls; }

    private:
        CallDepth& m_depth;
    };

    bool Busy() const { return m_calls > 0; }

private:
    int m_calls = 0;
};
