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
#include "browser/events/CallDepth.h"
#include "browser/extensions/ToolbarButtons.h"
#include "browser/navigation/History.h"
#include "browser/navigation/Navigation.h"
#include "platform/window/DialogEvents.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Inbox;
class WaitBoard;
class WindowSession;

inline constexpr std::chrono::milliseconds kDefaultWaitBound = std::chrono::seconds(30);

struct WindowOptions {
    // Receives every event of the window, on the window's thread.
    EventObserver observer;
    // Receives every dialog event of the window's thread, on that thread.
    DialogEventListener dialogs;
    std::chrono::milliseconds bound = kDefaultWaitBound;
};

enum class WaitStatus {
    Done,
    TimedOut,
    // The window closed, or was closing, before it answered.
    WindowGone,
    // A call of the browser into another object waits on a dialog: the window goes on once the
    // dialog has been answered.
    DialogWaiting,
};

// What a failed wait means, as a sentence's end: "timed out after 30 s".
std::string WaitStatusText(WaitStatus status, std::chrono::milliseconds bound);

template <class T>
struct Reply {
    WaitStatus status = WaitStatus::WindowGone;
    T value{};
    // DialogWaiting: the caption of the dialog.
    std::string dialog{};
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

    // Returns once the navigation has been decided and, when it goes on, has come to rest; or
    // once a dialog opened since the call waits for an answer, and the navigation goes on after
    // it has been answered. The same as typing the address.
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
    // The anchors of the document that the first frame with that name shows, in order; none
    // when no frame has it.
    Reply<std::optional<std::vector<LinkSummary>>> FrameLinks(const std::string& frame);
    // The window's frames, in document order, each one's own frames after it.
    Reply<std::vector<FrameSummary>> Frames();
    // What the browser object's get_LocationURL answers: "" before the first page.
    Reply<std::string> Location();
    // Presses the toolbar button with exactly that text; returns early as Navigate does.
    Reply<ButtonPress> PressToolbarButton(const std::string& text);
    // Returns once nothing is under way: the commands given before have run and the navigation
    // they started has come to rest; or at once while a dialog waits for an answer, which
    // WaitForRestOrDialog names.
    WaitStatus WaitUntilRested();
    Reply<bool> WaitForRestOrDialog();
    // The caption of the dialog that the window waits on, once the window's thread has come to
    // rest in it; none when it waits on none.
    std::optional<std::string> DialogWaitedOn();
    // Closes the window as a person closes it; Done once the window's thread has ended, which is
    // also what a window that closed by itself answers.
    WaitStatus Close();

    DWORD ThreadId() const { return m_threadId; }
    HWND Frame() const { return m_frame; }
    std::chrono::milliseconds Bound() const { return m_bound; }

private:
    BrowserWindow() = default;

    // Which waiting dialogs end a wait for an answer.
    enum class DialogsEnd { None, New, Any };

    // Runs start on the window's thread with a function through which the window answers once.
    template <class T, class Start>
    Reply<T> Ask(Start start, DialogsEnd dialogsEnd = DialogsEnd::None);
    // The dialog the window waits on, once its thread has come to rest with it still waiting.
    std::optional<WaitingDialog> ConfirmedWait(unsigned after);
    Reply<std::optional<NavigationResult>> Go(History::Move move);

    std::chrono::milliseconds m_bound{};
    std::thread m_thread;
    std::future<void> m_ended;
    DWORD m_threadId = 0;
    HWND m_frame = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    std::shared_ptr<WaitBoard> m_board;
    WindowSession* m_session = nullptr;
};
