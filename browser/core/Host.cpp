#include "browser/core/Host.h"

#include "browser/core/WindowSession.h"
#include "browser/document/HtmlParse.h"
#include "platform/window/Queue.h"

#include <system_error>

namespace {

template <class T>
Reply<T> Await(std::future<T>& future, std::chrono::milliseconds bound) {
    if (future.wait_for(bound) != std::future_status::ready) {
        return {WaitStatus::TimedOut};
    }
    try {
        return {WaitStatus::Done, future.get()};
    } catch (const std::future_error&) {
        // The window dropped the question unanswered as it went.
        return {WaitStatus::WindowGone};
    }
}

} // namespace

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
    std::promise<void> endedPromise;
    window->m_ended = endedPromise.get_future();
    try {
        window->m_thread = std::thread([observer = std::move(options.observer),
                                        startedPromise = std::move(startedPromise),
                                        endedPromise = std::move(endedPromise)]() mutable {
            WindowSession::Run(std::move(observer), std::move(startedPromise));
            endedPromise.set_value();
        });
    } catch (const std::system_error&) {
        error = "cannot start the window's thread";
        return nullptr;
    }
    Reply<WindowSession::Started> reply = Await(started, window->m_bound);
    if (reply.status != WaitStatus::Done) {
        error = "the window did not open: " + WaitStatusText(reply.status, window->m_bound);
        window->m_thread.detach();
        return nullptr;
    }
    if (!reply.value.error.empty()) {
        error = reply.value.error;
        window->m_thread.join();
        return nullptr;
    }
    window->m_threadId = reply.value.thread;
    window->m_frame = reply.value.frame;
    window->m_inbox = std::move(reply.value.inbox);
    window->m_session = reply.value.session;
    return window;
}

BrowserWindow::~BrowserWindow() {
    if (m_thread.joinable() && Close() != WaitStatus::Done) {
        m_thread.detach();
    }
}

template <class T, class Start>
Reply<T> BrowserWindow::Ask(Start start) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    WindowSession* session = m_session;
    // Only the work holds the promise, so that a window that drops the work unanswered (as it
    // closes) breaks it and the wait ends at once.
    bool posted = m_inbox->Post([session, start, promise = std::move(promise)] {
        start(*session, [promise](T value) { promise->set_value(std::move(value)); });
    });
    if (!posted) {
        return {WaitStatus::WindowGone};
    }
    return Await(future, m_bound);
}

Reply<NavigationResult> BrowserWindow::Navigate(const std::string& url) {
    return Ask<NavigationResult>([url](WindowSession& session, auto answer) {
        session.Navigate(url, [answer](const NavigationResult& result) { answer(result); });
    });
}

Reply<std::optional<NavigationResult>> BrowserWindow::FollowLink(const LinkChoice& link) {
    return Ask<std::optional<NavigationResult>>([link](WindowSession& session, auto answer) {
        if (!session.FollowLink(link,
                                [answer](const NavigationResult& result) { answer(result); })) {
            answer(std::nullopt);
        }
    });
}

Reply<std::optional<NavigationResult>> BrowserWindow::Back() {
    return Go(History::Move::Back);
}

Reply<std::optional<NavigationResult>> BrowserWindow::Forward() {
    return Go(History::Move::Forward);
}

Reply<std::optional<NavigationResult>> BrowserWindow::Go(History::Move move) {
    return Ask<std::optional<NavigationResult>>([move](WindowSession& session, auto answer) {
        if (!session.Go(move, [answer](const NavigationResult& result) { answer(result); })) {
            answer(std::nullopt);
        }
    });
}

Reply<std::vector<LinkSummary>> BrowserWindow::Links() {
    return Ask<std::vector<LinkSummary>>(
        [](WindowSession& session, auto answer) { answer(session.Links()); });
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
        [text](WindowSession& session, auto answer) { answer(session.PressButton(text)); });
}

WaitStatus BrowserWindow::WaitUntilRested() {
    return Ask<bool>([](WindowSession& session, auto answer) {
               session.WhenRested([answer] { answer(true); });
           })
        .status;
}

WaitStatus BrowserWindow::Close() {
    if (!m_thread.joinable()) {
        return WaitStatus::Done;
    }
    // Fails when the window has already gone; its thread is then ending anyway.
    (void)PostMessageA(m_frame, WM_CLOSE, 0, 0);
    if (m_ended.wait_for(m_bound) != std::future_status::ready) {
        return WaitStatus::TimedOut;
    }
    m_thread.join();
    return WaitStatus::Done;
}
