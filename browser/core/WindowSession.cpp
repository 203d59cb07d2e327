#include "browser/core/WindowSession.h"

#include "browser/document/Letters.h"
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
    m_events.emplace(m_browser->Events(), m_depth, m_observer);
    m_navigator.emplace(
        *m_events, *this, static_cast<IWebBrowser2*>(m_browser.Get()),
        [inbox = m_inbox](std::function<void()> work) { return inbox->Post(std::move(work)); });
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

bool WindowSession::Go(History::Move move, Navigator::Done done) {
    return !m_closed && m_navigator->Go(move, std::move(done));
}

bool WindowSession::FollowLink(const LinkChoice& link, Navigator::Done done) {
    const ShownPage* page = m_closed ? nullptr : TopPage();
    if (page == nullptr || !page->document) {
        return false;
    }
    const Document& document = *page->document;
    const std::vector<NodeIndex>& anchors = document.Anchors();
    if (const size_t* position = std::get_if<size_t>(&link)) {
        return *position < anchors.size() &&
               FollowLink(m_navigator->Top(), anchors[*position], std::move(done));
    }
    for (NodeIndex anchor : anchors) {
        if (document.Node(anchor).Attribute("href") != nullptr &&
            document.Text(anchor) == std::get<std::string>(link)) {
            return FollowLink(m_navigator->Top(), anchor, std::move(done));
        }
    }
    return false;
}

bool WindowSession::FollowLink(FrameNode& frame, NodeIndex anchor, Navigator::Done done) {
    const ShownPage* page = frame.Page();
    if (m_closed || page == nullptr || !page->document ||
        anchor >= page->document->Nodes().size() || !page->document->Node(anchor).IsElement("a")) {
        return false;
    }
    std::optional<std::string> href = page->document->Link(anchor, "href");
    if (!href) {
        return false;
    }
    const std::string* target = page->document->Node(anchor).Attribute("target");
    return NavigateFrom(frame, *href, target != nullptr ? std::optional(*target) : std::nullopt,
                        std::move(done));
}

const FrameNode& WindowSession::Content() const {
    return m_navigator->Top();
}

std::vector<LinkSummary> WindowSession::Links() const {
    const ShownPage* page = TopPage();
    return page != nullptr && page->document ? LinksOf(*page->document)
                                             : std::vector<LinkSummary>();
}

std::optional<std::vector<LinkSummary>> WindowSession::FrameLinks(const std::string& frame) {
    const FrameNode* found = m_closed ? nullptr : m_navigator->Top().Find(frame);
    if (found == nullptr) {
        return std::nullopt;
    }
    const ShownPage* page = found->Page();
    return page != nullptr && page->document ? LinksOf(*page->document)
                                             : std::vector<LinkSummary>();
}

std::vector<FrameSummary> WindowSession::Frames() const {
    return FramesOf(m_navigator->Top());
}

const std::string& WindowSession::LocationURL() const {
    return m_navigator->Location();
}

const ShownPage* WindowSession::TopPage() const {
    return m_navigator->Top().Page();
}

void WindowSession::NavigateTo(const std::string& url, const std::optional<std::string>& target) {
    (void)NavigateFrom(m_navigator->Top(), url, target, {});
}

bool WindowSession::NavigateFrom(FrameNode& frame, const std::string& url,
                                 const std::optional<std::string>& target) {
    return NavigateFrom(frame, url, target, {});
}

bool WindowSession::NavigateFrom(FrameNode& frame, const std::string& url,
                                 const std::optional<std::string>& target, Navigator::Done done) {
    if (m_closed || !m_navigator->IsShown(frame)) {
        return false;
    }
    FrameNode& to = TargetOf(frame, target);
    if (to.IsTop()) {
        m_navigator->Navigate(url, std::move(done));
    } else {
        m_navigator->NavigateFrame(to, url, std::move(done));
    }
    return true;
}

// "_blank", and a name that no frame has, name the window itself: the browser opens no other
// window.
FrameNode& WindowSession::TargetOf(FrameNode& from, const std::optional<std::string>& target) {
    FrameNode& top = m_navigator->Top();
    if (!target || target->empty() || SameLetters(*target, "_self")) {
        return from;
    }
    if (SameLetters(*target, "_parent")) {
        return from.Parent() != nullptr ? *from.Parent() : from;
    }
    if (SameLetters(*target, "_top") || SameLetters(*target, "_blank")) {
        return top;
    }
    FrameNode* named = top.Find(*target);
    return named != nullptr ? *named : top;
}
