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
#include "browser/events/EventSource.h"
#include "browser/extensions/HelperObjects.h"
#include "browser/extensions/ToolbarButtons.h"
#include "browser/navigation/Navigator.h"
#include "browser/window/MainWindow.h"

#include <future>
#include <memory>
#include <optional>
#include <string>

class WindowSession final : public BrowserFrame, public FrameOwner {
public:
    struct Started {
        // Empty when the window opened.
        std::string error;
        DWORD thread = 0;
        HWND frame = nullptr;
        std::shared_ptr<Inbox> inbox;
        WindowSession* session = nullptr;
    };

    // The window's whole life on the calling thread, which becomes the window's: it opens the
    // window, tells started, and runs the thread's messages until the window has closed.
    static void Run(EventObserver observer, std::promise<Started> started);

    void Navigate(const std::string& url, Navigator::Done done);
    void WhenRested(std::function<void()> work);
    ButtonPress PressButton(const std::string& text);

    HWND FrameWindow() const override { return m_frame; }
    const std::string& LocationURL() const override;
    void NavigateTo(const std::string& url) override;

    void OnWork() override;
    void OnCloseRequest() override;
    void OnAddressEntered(const std::string& url) override;
    void OnToolbarButton(size_t position) override;

private:
    explicit WindowSession(EventObserver observer);
    ~WindowSession();

    [[nodiscard]] bool Open(std::string& error);
    void OnEvent(const BrowserEvent& event);
    // After each message that the thread's own loop has dispatched.
    void AfterMessage(const MSG& msg);
    void CloseWhenCallsReturn();
    void TearDown();

    EventObserver m_observer;
    HWND m_frame = nullptr;
    std::shared_ptr<Inbox> m_inbox;
    CallDepth m_depth;
    std::optional<MainWindow> m_window;
    ComPtr<BrowserObject> m_browser;
    std::optional<EventSource> m_events;
    std::optional<Navigator> m_navigator;
    HelperObjects m_helpers{m_depth};
    std::optional<ToolbarButtons> m_buttons;
    bool m_closePending = false;
    bool m_closed = false;
};
