#include "browser/core/WindowSession.h"

#include "browser/window/PlainContent.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/Activation.h"
#include "platform/window/Queue.h"
#include "platform/window/Window.h"

namespace {

IUnknown* Identity(BrowserObject* browser) {
    return static_cast<IWebBrowser2*>(browser);
}

} // namespace

void WindowSession::Run(EventObserver observer, std::promise<Started> started) {
    // The thread's queue exists before the window's handle is known to anyone who posts to it.
    MSG msg{};
    (void)PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    (void)CoInitialize(nullptr);
    {
        WindowSession session(std::move(observer));
        Started answer;
        if (!session.Open(answer.error)) {
            started.set_value(std::move(answer));
        } else {
            answer.thread = GetCurrentThreadId();
            answer.frame = session.m_frame;
            answer.inbox = session.m_inbox;
            answer.session = &session;
            started.set_value(std::move(answer));
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                session.AfterMessage(msg);
            }
        }
    }
    CoUninitialize();
}

WindowSession::WindowSession(EventObserver observer) : m_observer(std::move(observer)) {}

// The loop also ends when something else asked the thread to quit; the window still closes in
// order then.
WindowSession::~WindowSession() {
    TearDown();
}

bool WindowSession::Open(std::string& error) {
    m_window.emplace(*this, m_depth);
    if (!m_window->Create(error)) {
        m_window->Destroy();
        return false;
    }
    m_frame = m_window->Frame();
    m_inbox = std::make_shared<Inbox>(m_frame);
    m_browser = ComPtr<BrowserObject>::Adopt(new BrowserObject(*this));
    m_events.emplace(static_cast<IWebBrowser2*>(m_browser.Get()), m_browser->Events(), m_depth,
                     [this](const BrowserEvent& event) { OnEvent(event); });
    m_navigator.emplace(*m_events, [inbox = m_inbox](std::function<void()> work) {
        return inbox->Post(std::move(work));
    });
    m_buttons.emplace(m_depth, m_frame);
    m_buttons->Load();
    m_window->ShowButtons(m_buttons->Faces());
    m_helpers.Attach(Identity(m_browser.Get()));
    m_window->OpenBands();
    m_window->Show();
    CloseWhenCallsReturn();
    return true;
}

void WindowSession::OnEvent(const BrowserEvent& event) {
    if (!m_closed) {
        m_window->OnEvent(event);
        if (event.dispid == DISPID_DOCUMENTCOMPLETE && !event.frame && m_navigator->CurrentPage()) {
            m_window->ShowPage(PlainPageContent(*m_navigator->CurrentPage()));
        }
    }
    if (m_observer) {
        m_observer(event);
    }
}

void WindowSession::AfterMessage(const MSG& msg) {
    if (!m_closed) {
        m_window->AfterMessage(msg);
    }
    CloseWhenCallsReturn();
}

void WindowSession::OnWork() {
    if (m_inbox) {
        m_inbox->RunOne();
    }
    CloseWhenCallsReturn();
}

void WindowSession::OnCloseRequest() {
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

// The button objects and the bands go before the helper objects, which they may have found and
// point to.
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
    m_window->CloseBands();
    m_window->ReleaseIcons();
    m_helpers.Detach();
    if (m_browser) {
        m_browser->Detach();
        m_browser.Reset();
    }
    CoFreeUnusedLibraries();
    m_window->Destroy();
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

void WindowSession::OnAddressEntered(const std::string& url) {
    Navigate(url,
             [this](const NavigationResult& result) { m_window->ShowLocation(result.location); });
}

void WindowSession::OnToolbarButton(size_t position) {
    if (!m_closed) {
        (void)m_buttons->PressAt(position);
    }
}

const std::string& WindowSession::LocationURL() const {
    return m_navigator->Location();
}

void WindowSession::NavigateTo(const std::string& url) {
    Navigate(url, {});
}
