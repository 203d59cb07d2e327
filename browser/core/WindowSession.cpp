#include "browser/core/WindowSession.h"

#include "platform/com/Activation.h"
#include "platform/module/Module.h"
#include "platform/window/Queue.h"
#include "platform/window/Window.h"

#include <mutex>

namespace {

constexpr LPCSTR kFrameClass = "SentraneBrowserFrame";
constexpr LPCSTR kFrameTitle = "Sentrane browser";

bool RegisterFrameClass(WNDPROC procedure) {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [&] {
        WNDCLASSA frameClass{};
        frameClass.lpfnWndProc = procedure;
        frameClass.hInstance = GetModuleHandleA(nullptr);
        frameClass.lpszClassName = kFrameClass;
        registered = RegisterClassA(&frameClass) != 0;
    });
    return registered;
}

IUnknown* Identity(BrowserObject* browser) {
    return static_cast<IWebBrowser2*>(browser);
}

} // namespace

void WindowSession::Run(EventObserver observer, DialogEventListener dialogs,
                        std::promise<Started> started) {
    // The thread's queue exists before the window's handle is known to anyone who posts to it.
    MSG msg{};
    (void)PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    (void)CoInitialize(nullptr);
    {
        WindowSession session(std::move(observer), std::move(dialogs));
        Started answer;
        if (!session.Open(answer.error)) {
            started.set_value(std::move(answer));
        } else {
            answer.thread = GetCurrentThreadId();
            answer.frame = session.m_frame;
            answer.inbox = session.m_inbox;
            answer.board = session.m_board;
            answer.session = &session;
            started.set_value(std::move(answer));
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    CoUninitialize();
}

WindowSession::WindowSession(EventObserver observer, DialogEventListener dialogs)
    : m_observer(std::move(observer)), m_dialogs(std::move(dialogs)) {}

// The loop also ends when something else asked the thread to quit; the window still closes in
// order then.
WindowSession::~WindowSession() {
    TearDown();
}

bool WindowSession::Open(std::string& error) {
    if (!RegisterFrameClass(&FrameProcedure)) {
        error = "cannot register the browser's window class";
        return false;
    }
    m_frame = CreateWindowExA(0, kFrameClass, kFrameTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleA(nullptr), this);
    if (m_frame == nullptr) {
        error = "cannot create the browser's window";
        return false;
    }
    m_inbox = std::make_shared<Inbox>(m_frame);
    m_depth.OnWaitingChanged([this] { m_board->Publish(m_depth.Waiting()); });
    // The listeners hear of every thread's dialogs, on that thread; this window's are those of
    // its own thread, and only those reach the session.
    m_dialogListener =
        AddDialogEventListener([this, thread = GetCurrentThreadId()](const DialogEvent& event) {
            if (GetCurrentThreadId() == thread) {
                OnDialog(event);
            }
        });
    m_browser = ComPtr<BrowserObject>::Adopt(new BrowserObject(*this));
    m_events.emplace(static_cast<IWebBrowser2*>(m_browser.Get()), m_browser->Events(), m_depth,
                     m_observer);
    m_navigator.emplace(*m_events, [inbox = m_inbox](std::function<void()> work) {
        return inbox->Post(std::move(work));
    });
    m_buttons.emplace(m_depth, m_frame);
    m_buttons->Load();
    m_helpers.Attach(Identity(m_browser.Get()));
    CloseWhenCallsReturn();
    return true;
}

LRESULT WindowSession::FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* session = reinterpret_cast<WindowSession*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_BROWSER_WORK:
        if (session != nullptr) {
            session->OnWork();
        }
        return 0;
    case WM_CLOSE:
        if (session != nullptr) {
            session->OnClose();
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void WindowSession::OnWork() {
    if (m_inbox) {
        m_inbox->RunOne();
    }
    CloseWhenCallsReturn();
}

// The observer first, so that a dialog is told before anyone waiting learns that the window
// waits on it.
void WindowSession::OnDialog(const DialogEvent& event) {
    if (m_dialogs) {
        m_dialogs(event);
    }
    if (event.kind == DialogEvent::Kind::Opened) {
        m_depth.DialogOpened(event.dialog, event.caption);
    } else {
        m_depth.DialogClosed(event.dialog);
    }
}

void WindowSession::OnClose() {
    if (m_depth.Busy()) {
        m_closePending = true;
        return;
    }
    TearDown();
}

void WindowSession::CloseWhenCallsReturn() {
    if (m_closePending && !m_depth.Busy()) {
        m_closePending = false;
        (void)PostMessageA(m_frame, WM_CLOSE, 0, 0);
    }
}

// The button objects go before the helper objects, which they may have found and point to.
void WindowSession::TearDown() {
    if (m_closed || m_frame == nullptr) {
        return;
    }
    m_closed = true;
    if (m_inbox) {
        m_inbox->Close();
    }
    if (m_events) {
        m_events->OnQuit();
    }
    if (m_navigator) {
        m_navigator->Abandon();
    }
    if (m_buttons) {
        m_buttons->Release();
    }
    m_helpers.Detach();
    if (m_browser) {
        m_browser->Detach();
        m_browser.Reset();
    }
    CoFreeUnusedLibraries();
    // After the objects went, so that the dialogs they closed as they went are told.
    RemoveDialogEventListener(m_dialogListener);
    m_board->Publish(std::nullopt);
    DestroyWindow(m_frame);
}

void WindowSession::Navigate(const std::string& url, Navigator::Done done) {
    if (!m_closed) {
        m_navigator->Navigate(url, std::move(done));
    }
}

void WindowSession::WhenRested(std::function<void()> work) {
    if (!m_closed) {
        m_navigator->WhenRested(std::move(work));
    }
}

ButtonPress WindowSession::PressButton(const std::string& text) {
    return m_closed ? ButtonPress{} : m_buttons->Press(text);
}

const std::string& WindowSession::LocationURL() const {
    return m_navigator->Location();
}

void WindowSession::NavigateTo(const std::string& url) {
    Navigate(url, {});
}
