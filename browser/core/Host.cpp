/*
 * Runs a browser window on a thread of its own and lets other threads drive it with blocking
 * calls. Open starts the thread and waits for the session's handles; later questions go through
 * Ask, which posts a closure to the window's inbox and waits on a future for the answer, up to the
 * window's bound. Where the caller chose so, a dialog that holds the window up ends the wait too,
 * and the board is where the asker learns of it. Close ends the thread, and the destructor falls
 * back on detaching it.
 */
#include "browser/core/Host.h"

#include "browser/core/WaitBoard.h"
#include "browser/core/WindowSession.h"
#include "browser/document/HtmlParse.h"
#include "platform/automation/Settle.h"
#include "platform/window/Queue.h"

#include <system_error>

namespace {

// Expects a future that is ready, and uses it up. A promise destroyed without a value makes get()
// throw std::future_error, which becomes WindowGone here.
template <class T>
Reply<T> Answered(std::future<T>& future) {
    try {
        return {WaitStatus::Done, future.get()};
    } catch (const std::future_error&) {
        // The window dropped the question unanswered as it went.
        return {WaitStatus::WindowGone};
    }
}

template <class T>
Reply<T> Await(std::future<T>& future, std::chrono::milliseconds bound) {
    // Giving up does not cancel the question: the window may still answer later, into a shared
    // state that nobody reads.
    if (future.wait_for(bound) != std::future_status::ready) {
        return {WaitStatus::TimedOut};
    }
    return Answered(future);
}

template <class T>
bool IsReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// A question to the window's thread. Whether it is answered or dropped unanswered, the board
// hears of it, so that a wait that also watches dialogs wakes.
template <class T>
struct Question {
    explicit Question(std::shared_ptr<WaitBoard> waitBoard) : board(std::move(waitBoard)) {}
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;
    ~Question() { board->Wake(); }

    // The value is set before the wake, so an asker that wakes finds the future ready. A second
    // call would throw, since a promise takes one value.
    void Answer(T value) {
        promise.set_value(std::move(value));
        board->Wake();
    }

    std::promise<T> promise;
    std::shared_ptr<WaitBoard> board;
};

} // namespace

// The bound matters only for TimedOut and is cut to whole seconds: 1,500 ms reads as "1 s".
std::string WaitStatusText(WaitStatus status, std::chrono::milliseconds bound) {
    switch (status) {
    case WaitStatus::Done:
        return "done";
    case WaitStatus::TimedOut:
        return "timed out after " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) +
               " s";
    case WaitStatus::WindowGone:
        return "the window is closed";
    case WaitStatus::DialogWaiting:
        return "a dialog is waiting for an answer";
    }
    return "unknown";
}

std::unique_ptr<BrowserWindow> BrowserWindow::Open(WindowOptions options, std::string& error) {
    // Before any window's thread can load a module that uses libxml2 too.
    PrepareHtmlParser();
    std::unique_ptr<BrowserWindow> window(new BrowserWindow);
    window->m_bound = options.bound;
    std::promise<WindowSession::Started> startedPromise;
    std::future<WindowSession::Started> started = startedPromise.get_future();
    // Set once Run has returned. It lets Close wait for the thread's end with a limit, which
    // std::thread::join does not offer.
    std::promise<void> endedPromise;
    window->m_ended = endedPromise.get_future();
    try {
        window->m_thread = std::thread([observer = std::move(options.observer),
                                        dialogs = std::move(options.dialogs),
                                        startedPromise = std::move(startedPromise),
                                        endedPromise = std::move(endedPromise)]() mutable {
            WindowSession::Run(std::move(observer), std::move(dialogs), std::move(startedPromise));
            endedPromise.set_value();
        });
    } catch (const std::system_error&) {
        error = "cannot start the window's thread";
        return nullptr;
    }
    Reply<WindowSession::Started> reply = Await(started, window->m_bound);
    if (reply.status != WaitStatus::Done) {
        error = "the window did not open: " + WaitStatusText(reply.status, window->m_bound);
        // The thread may still be stuck in starting up, so a join could block without limit, while
        // destroying a joinable std::thread would terminate the program. Detaching avoids both.
        window->m_thread.detach();
        return nullptr;
    }
    if (!reply.value.error.empty()) {
        error = reply.value.error;
        // After reporting an error, Run has to return by itself, because this join has no limit.
        window->m_thread.join();
        return nullptr;
    }
    window->m_threadId = reply.value.thread;
    window->m_frame = reply.value.frame;
    window->m_inbox = std::move(reply.value.inbox);
    window->m_board = std::move(reply.value.board);
    // A plain pointer into the window's thread: here it is only copied into posted closures, which
    // use it over there.
    window->m_session = reply.value.session;
    return window;
}

// A window that does not end within the bound is left running on a detached thread. After a
// successful Close the thread is no longer joinable and nothing is left to do.
BrowserWindow::~BrowserWindow() {
    if (m_thread.joinable() && Close() != WaitStatus::Done) {
        m_thread.detach();
    }
}

// start runs on the window's thread and receives the session and an answer function, which it may
// call at once or keep for a later callback, as Navigate does.
template <class T, class Start>
Reply<T> BrowserWindow::Ask(Start start, DialogsEnd dialogsEnd) {
    auto question = std::make_shared<Question<T>>(m_board);
    std::future<T> future = question->promise.get_future();
    // A dialog whose wait began before the question is not one the question led to.
    unsigned before = dialogsEnd == DialogsEnd::New ? m_board->LastSerial() : 0;
    WindowSession* session = m_session;
    bool posted = m_inbox->Post([session, start, question] {
        start(*session, [question](T value) { question->Answer(std::move(value)); });
    });
    // Drops the asker's share, leaving the promise to the window's side alone. Otherwise a
    // question that the window discards would never break its promise, and the wait would run to
    // its bound.
    question.reset();
    if (!posted) {
        return {WaitStatus::WindowGone};
    }
    if (dialogsEnd == DialogsEnd::None) {
        return Await(future, m_bound);
    }
    // Fixed once, so repeated wake-ups do not start the bound afresh.
    auto deadline = std::chrono::steady_clock::now() + m_bound;
    for (;;) {
        // Read before the checks below: a change that comes between them and the wait then differs
        // from seen and is not slept through.
        unsigned long seen = m_board->Version();
        if (IsReady(future)) {
            return Answered(future);
        }
        if (std::optional<WaitingDialog> waiting = ConfirmedWait(before)) {
            // The answer may have come while the thread was coming to rest.
            if (IsReady(future)) {
                return Answered(future);
            }
            return {WaitStatus::DialogWaiting, {}, waiting->caption};
        }
        if (!m_board->WaitForChange(seen, deadline)) {
            // One last look, so an answer that arrived right at the deadline still counts.
            return IsReady(future) ? Answered(future) : Reply<T>{WaitStatus::TimedOut};
        }
    }
}

// A dialog opened in a call that then returns (a panel that a button shows) is briefly what
// the call waits on; only once the thread has come to rest is a wait that is still there real.
std::optional<WaitingDialog> BrowserWindow::ConfirmedWait(unsigned after) {
    std::optional<WaitingDialog> waiting = m_board->Waiting();
    // Serials up to after are old: with after = 3, dialog 3 is ignored and dialog 4 counts.
    // Passing 0 lets in a dialog with any serial from 1 up.
    if (!waiting || waiting->serial <= after) {
        return std::nullopt;
    }
    if (!automation::Settle(waiting->dialog)) {
        return std::nullopt;
    }
    std::optional<WaitingDialog> still = m_board->Waiting();
    // A different serial means another dialog has taken the first one's place; that one has not
    // been seen to rest yet, so it is not reported.
    if (!still || still->serial != waiting->serial) {
        return std::nullopt;
    }
    return still;
}

Reply<NavigationResult> BrowserWindow::Navigate(const std::string& url) {
    // The URL is captured by value because the closure may run after this call has timed out and
    // its caller's string is gone.
    return Ask<NavigationResult>(
        [url](WindowSession& session, auto answer) {
            session.Navigate(url, [answer](const NavigationResult& result) { answer(result); });
        },
        DialogsEnd::New);
}

Reply<std::optional<NavigationResult>> BrowserWindow::FollowLink(const LinkChoice& link) {
    return Ask<std::optional<NavigationResult>>(
        [link](WindowSession& session, auto answer) {
            // A false return means that no navigation began, and the empty answer is given here
            // instead. The callback must not have run in that case, as the question takes a single
            // answer.
            if (!session.FollowLink(link,
                                    [answer](const NavigationResult& result) { answer(result); })) {
                answer(std::nullopt);
            }
        },
        DialogsEnd::New);
}

Reply<std::optional<NavigationResult>> BrowserWindow::Back() {
    return Go(History::Move::Back);
}

Reply<std::optional<NavigationResult>> BrowserWindow::Forward() {
    return Go(History::Move::Forward);
}

Reply<std::optional<NavigationResult>> BrowserWindow::Go(History::Move move) {
    return Ask<std::optional<NavigationResult>>(
        [move](WindowSession& session, auto answer) {
            if (!session.Go(move, [answer](const NavigationResult& result) { answer(result); })) {
                answer(std::nullopt);
            }
        },
        DialogsEnd::New);
}

Reply<std::vector<LinkSummary>> BrowserWindow::Links() {
    return Ask<std::vector<LinkSummary>>(
        [](WindowSession& session, auto answer) { answer(session.Links()); });
}

Reply<std::optional<std::vector<LinkSummary>>> BrowserWindow::FrameLinks(const std::string& frame) {
    return Ask<std::optional<std::vector<LinkSummary>>>(
        [frame](WindowSession& session, auto answer) { answer(session.FrameLinks(frame)); });
}

Reply<std::vector<FrameSummary>> BrowserWindow::Frames() {
    return Ask<std::vector<FrameSummary>>(
        [](WindowSession& session, auto answer) { answer(session.Frames()); });
}

Reply<std::string> BrowserWindow::Location() {
    return Ask<std::string>(
        [](WindowSession& session, auto answer) { answer(session.LocationURL()); });
}

Reply<ButtonPress> BrowserWindow::PressToolbarButton(const std::string& text) {
    return Ask<ButtonPress>(
        [text](WindowSession& session, auto answer) { answer(session.PressButton(text)); },
        DialogsEnd::New);
}

// Drops the caption of a dialog that ended the wait; WaitForRestOrDialog keeps it in its reply.
WaitStatus BrowserWindow::WaitUntilRested() {
    return WaitForRestOrDialog().status;
}

// The value true carries nothing; the status tells what happened. With DialogsEnd::Any, a dialog
// that was already waiting before the call ends the wait as well.
Reply<bool> BrowserWindow::WaitForRestOrDialog() {
    return Ask<bool>(
        [](WindowSession& session, auto answer) { session.WhenRested([answer] { answer(true); }); },
        DialogsEnd::Any);
}

std::optional<std::string> BrowserWindow::DialogWaitedOn() {
    if (!m_board) {
        return std::nullopt;
    }
    std::optional<WaitingDialog> waiting = ConfirmedWait(0);
    return waiting ? std::optional(waiting->caption) : std::nullopt;
}

WaitStatus BrowserWindow::Close() {
    if (!m_thread.joinable()) {
        return WaitStatus::Done;
    }
    // Fails when the window has already gone; its thread is then ending anyway.
    (void)PostMessageA(m_frame, WM_CLOSE, 0, 0);
    // After a timeout the thread stays joinable and m_ended unread, so Close can be called again.
    // Once m_ended is ready, the join has only the thread's last steps to wait for.
    if (m_ended.wait_for(m_bound) != std::future_status::ready) {
        return WaitStatus::TimedOut;
    }
    m_thread.join();
    return WaitStatus::Done;
}
