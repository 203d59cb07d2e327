#pragma once

// The browser host in process: browser windows, each on a thread of its own, driven from any
// other thread. Every call that waits for a window waits at most the window's bound, so that a
// stuck window makes the call fail rather than hang.
//
//     std::string error;
//     auto window = BrowserWindow::Open({.observer = print}, error);
//     Reply<NavigationResult> opened = window->Navigate("http://127.0.0.1:8080/");
//     window->Close();
//
// The browser's own registry keys are created by EnsureBrowserKeys (browser/extensions), once,
// before the first window.

#include "browser/events/BrowserEvent.h"
#include "browser/extensions/ToolbarButtons.h"
#include "browser/navigation/History.h"
#include "browser/navigation/Navigation.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Inbox;
class WindowSession;

inline constexpr std::chrono::milliseconds kDefaultWaitBound = std::chrono::seconds(30);

struct WindowOptions {
    // Receives every event of the window, on the window's thread.
    EventObserver observer;
    std::chrono::milliseconds bound = kDefaultWaitBound;
};

enum class WaitStatus {
    Done,
    TimedOut,
    // The window closed, or was closing, before it answered.
    WindowGone,
};

// What a failed wait means, as a sentence's end: "timed out after 30 s".
std::string WaitStatusText(WaitStatus status, std::chrono::milliseconds bound);

template <class T>
struct Reply {
    WaitStatus status = WaitStatus::WindowGone;
    T value{};
};

// The calls may come from several threads at once; Close and the destruction from one only.
class BrowserWindow {
public:
    // Opens a window on a new thread; null, with the reason, when it cannot. When this returns,
    // the window's helper objects have been created and sited.
    static std::unique_ptr<BrowserWindow> Open(WindowOptions options, std::string& error);
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;
    // Closes the window if it is still open.
    ~BrowserWindow();

    // Returns once the navigation has been decided and, when it goes on, has come to rest. The
    // same as typing the address.
    Reply<NavigationResult> Navigate(const std::string& url);
    // Follows a link of the window's document, as a click on it does, to the frame its target
    // names; returns as Navigate does. None, with nothing started, when there is no such link
    // (an anchor without a target is none).
    Reply<std::optional<NavigationResult>> FollowLink(const LinkChoice& link);
    // Back and forward in the window's history; none, with nothing started, at its end. A
    // cancelled one leaves the history where it was.
    Reply<std::optional<NavigationResult>> Back();
    Reply<std::optional<NavigationResult>> Forward();
    // The anchors of the window's document, in order; none before the first page and for a
    // page that is not HTML.
    Reply<std::vector<LinkSummary>> Links();
    // The window's frames, in document order, each one's own frames after it.
    Reply<std::vector<FrameSummary>> Frames();
    // What the browser object's get_LocationURL answers: "" before the first page.
    Reply<std::string> Location();
    // Presses the toolbar button with exactly that text.
    Reply<ButtonPress> PressToolbarButton(const std::string& text);
    // Returns once nothing is under way: the commands given before have run and the navigation
    // they started has come to rest.
    WaitStatus WaitUntilRested();
    // Closes the window as a person closes it; Done once the window's thread has ended, which is
    // also what a window that closed by itself answers.
    WaitStatus Close();

    DWORD ThreadId() const { return m_threadId; }
    HWND Frame() const { return m_frame; }
    std::chrono::milliseconds Bound() const { return m_bound; }

private:
    BrowserWindow() = default;

    // Runs start on the window's thread with a function through which the window answers once.
    template <class T, class Start>
    Reply<T> Ask(Start start);
    Reply<std::optional<NavigationResult>> Go(History::Move move);

    std::chrono::milliseconds m_bound{};
    std::thread m_thread;
    std::future<void> m_ended;
    DWORD m_threadId = 0;
    HWND m_frame = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    WindowSession* m_session = nullptr;
};
