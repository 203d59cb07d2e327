#pragma once

// A browser window as its own thread sees it: the frame window of the window system, COM, the
// browser object with its events, the navigations, the helper objects and the toolbar buttons.
// Everything here runs on the window's thread; other threads reach it only through its inbox.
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
#include "platform/window/DialogEvents.h"

#include <future>
#include <memory>
#include <optional>
#include <string>

class WindowSession final : public BrowserFrame {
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
    void WhenRested(std::function<void()> work);
    ButtonPress PressButton(const std::string& text);

    HWND FrameWindow() const override { return m_frame; }
    const std::string& LocationURL() const override;
    void NavigateTo(const std::string& url) override;

private:
    WindowSession(EventObserver observer, DialogEventListener dialogs);
    ~WindowSession();

    [[nodiscard]] bool Open(std::string& error);
    static LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnWork();
    void OnClose();
    void OnDialog(const DialogEvent& event);
    void CloseWhenCallsReturn();
    void TearDown();

    EventObserver m_observer;
    DialogEventListener m_dialogs;
    HWND m_frame = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    std::shared_ptr<WaitBoard> m_board = std::make_shared<WaitBoard>();
    DWORD m_dialogListener = 0;
    CallDepth m_depth;
    ComPtr<BrowserObject> m_browser;
    std::optional<EventSource> m_events;
    std::optional<Navigator> m_navigator;
    HelperObjects m_helpers{m_depth};
    std::optional<ToolbarButtons> m_buttons;
    bool m_closePending = false;
    bool m_closed = false;
};
