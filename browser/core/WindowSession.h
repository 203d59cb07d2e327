#pragma once

// A browser window as its own thread sees it: its visible window (MainWindow), COM, the
// browser object with its events, the navigations, the helper objects, the toolbar buttons and
// the bands. Everything here runs on the window's thread; other threads reach it only through
// its inbox.
//
// Closing is the frame's WM_CLOSE, as when a person closes the window. While a call into another
// object is running (which may be in a modal loop that dispatched the WM_CLOSE), the close waits
// until that call has returned.

#include "browser/core/BrowserObject.h"
#include "browser/core/Inbox.h"
#include "browser/core/WaitBoard.h"
#include "browser/events/EventSource.h"
#include "browser/extensions/HelperObjects.h"
#include "browser/extensions/ToolbarButtons.h"
#include "browser/navigation/Navigator.h"
#include "browser/window/MainWindow.h"
#include "platform/window/DialogEvents.h"

#include <future>
#include <memory>
#include <optional>
#include <string>

class WindowSession final : public BrowserFrame, public FrameSite, public FrameOwner {
public:
    struct Started {
        // Empty when the window opened.
        std::string error;
        DWORD thread = 0;
        HWND frame = nullptr;
        std::shared_ptr<Inbox> inbox;
        std::shared_ptr<WaitBoard> board;
        WindowSession* session = nullptr;
    };

    // The window's whole life on the calling thread, which becomes the window's: it opens the
    // window, tells started, and runs the thread's messages until the window has closed.
    static void Run(EventObserver observer, DialogEventListener dialogs,
                    std::promise<Started> started);

    void Navigate(const std::string& url, Navigator::Done done);
    // Back or forward in the window's history; false, with nothing started, at its end.
    bool Go(History::Move move, Navigator::Done done);
    // Follows a link of the window's document; false, with nothing started, when there is no
    // such link.
    bool FollowLink(const LinkChoice& link, Navigator::Done done);
    // Follows the anchor (an <a> element of the document shown in the frame; the top frame is
    // the window) to the frame its target names; false when it is no anchor or has no link.
    bool FollowLink(FrameNode& frame, NodeIndex anchor, Navigator::Done done);
    void WhenRested(std::function<void()> work);
    ButtonPress PressButton(const std::string& text);

    // What the window shows, for a page view to lay out.
    const FrameNode& Content() const;
    std::vector<LinkSummary> Links() const;
    std::optional<std::vector<LinkSummary>> FrameLinks(const std::string& frame);
    std::vector<FrameSummary> Frames() const;

    HWND FrameWindow() const override { return m_frame; }
    const std::string& LocationURL() const override;
    void NavigateTo(const std::string& url, const std::optional<std::string>& target) override;
    const ShownPage* TopPage() const override;
    bool NavigateFrom(FrameNode& frame, const std::string& url,
                      const std::optional<std::string>& target) override;

    void OnWork() override;
    void OnCloseRequest() override;
    void OnAddressEntered(const std::string& url) override;
    void OnToolbarButton(size_t position) override;
    void OnHistoryButton(bool forward) override;

private:
    WindowSession(EventObserver observer, DialogEventListener dialogs);
    ~WindowSession();

    [[nodiscard]] bool Open(std::string& error);
    void OnDialog(const DialogEvent& event);
    void OnEvent(const BrowserEvent& event);
    // What the page view shows is made again from the frames once a page has been shown.
    void ShowContent();
    // A link that a click on the page view followed, in a frame found again among those shown.
    void FollowShownLink(const FrameNode* frame, NodeIndex anchor);
    // After each message that the thread's own loop has dispatched.
    void AfterMessage(const MSG& msg);
    void CloseWhenCallsReturn();
    void TearDown();
    // The frame that a link's target names, seen from the frame that holds the link.
    FrameNode& TargetOf(FrameNode& from, const std::optional<std::string>& target);
    bool NavigateFrom(FrameNode& frame, const std::string& url,
                      const std::optional<std::string>& target, Navigator::Done done);

    EventObserver m_observer;
    DialogEventListener m_dialogs;
    HWND m_frame = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    std::shared_ptr<WaitBoard> m_board = std::make_shared<WaitBoard>();
    DWORD m_dialogListener = 0;
    CallDepth m_depth;
    std::optional<MainWindow> m_window;
    ComPtr<BrowserObject> m_browser;
    std::optional<EventSource> m_events;
    std::optional<Navigator> m_navigator;
    HelperObjects m_helpers{m_depth};
    std::optional<ToolbarButtons> m_buttons;
    // Pages have been shown since the page view's content was made: the window's (true), or only
    // frames' (false).
    std::optional<bool> m_contentChanged;
    bool m_closePending = false;
    bool m_closed = false;
};
