/*
 * Runs one browser window on its thread: Run opens it, hands its handles back through the promise
 * and pumps messages, while commands arrive as closures from the inbox or as callbacks of the
 * visible window. Navigations go to the navigator, and their events come back through OnEvent,
 * which only marks the content as changed; AfterMessage then rebuilds it. The call depth decides
 * when closing may proceed: while it is busy, a close request is remembered and posted again
 * later. TearDown does its work once, from the close or from the destructor, and m_closed then
 * turns commands away.
 */
#include "browser/core/WindowSession.h"

#include "browser/document/Letters.h"
#include "browser/window/DocumentContent.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/Activation.h"
#include "platform/window/Queue.h"
#include "platform/window/Window.h"

namespace {

// Going through IWebBrowser2 fixes the base by which the object is converted to IUnknown.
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
        // The inner block ends the session, and releases the COM objects it holds, before
        // CoUninitialize runs.
        WindowSession session(std::move(observer), std::move(dialogs));
        Started answer;
        if (!session.Open(answer.error)) {
            started.set_value(std::move(answer));
        } else {
            answer.thread = GetCurrentThreadId();
            answer.frame = session.m_frame;
            answer.inbox = session.m_inbox;
            answer.board = session.m_board;
            // This points into the thread's stack, so it holds only until the loop below has
            // ended; the inbox and the board are shared and outlive it.
            answer.session = &session;
            started.set_value(std::move(answer));
            // Zero means WM_QUIT and -1 an error; either ends the loop.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                session.AfterMessage(msg);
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
    m_window.emplace(*this, m_depth);
    if (!m_window->Create(error)) {
        // m_frame is still null here, so the destructor's TearDown returns at once and the window
        // has to be destroyed now.
        m_window->Destroy();
        return false;
    }
    m_frame = m_window->Frame();
    m_inbox = std::make_shared<Inbox>(m_frame);
    // Each change of the waiting dialog goes to the board, where other threads can read it without
    // touching m_depth.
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
    m_events.emplace(m_browser->Events(), m_depth,
                     [this](const BrowserEvent& event) { OnEvent(event); });
    // The function holds the inbox itself, not the session: a response that arrives after the
    // close still finds an inbox, whose Post then answers false.
    m_navigator.emplace(
        *m_events, *this, static_cast<IWebBrowser2*>(m_browser.Get()),
        [inbox = m_inbox](std::function<void()> work) { return inbox->Post(std::move(work)); });
    m_buttons.emplace(m_depth, m_frame);
    m_buttons->Load();
    m_window->ShowButtons(m_buttons->Faces());
    m_helpers.Attach(Identity(m_browser.Get()));
    m_window->OpenBands();
    m_window->Show();
    // Helper objects and bands may have run calls during which a close was requested; it is taken
    // up here, before the first message.
    CloseWhenCallsReturn();
    return true;
}

void WindowSession::OnEvent(const BrowserEvent& event) {
    if (!m_closed) {
        m_window->OnEvent(event);
        if (event.dispid == DISPID_NAVIGATECOMPLETE2) {
            // True wins over false until the content is made: a frame's event followed by the
            // window's gives false, then true, and a later frame's event leaves it true.
            m_contentChanged = m_contentChanged.value_or(false) || !event.frame;
        }
    }
    if (m_observer) {
        m_observer(event);
    }
}

// Made once after the events of a page shown, not at each of its frames; until then the view
// shows the content before, whose links and backgrounds answer nothing once their page is gone.
void WindowSession::ShowContent() {
    // The mark must be set, which AfterMessage checks. It is cleared before the content is made,
    // so that a page completed meanwhile marks it again.
    bool window = *std::exchange(m_contentChanged, std::nullopt);
    m_window->ShowPage(
        ContentOf(m_navigator->Top(), [this](const FrameNode* frame,
                                             NodeIndex anchor) { FollowShownLink(frame, anchor); }),
        !window);
}

// The pointer comes from content made earlier, and its frame may have gone since. It is therefore
// only compared with the frames found by walking down from the top, and the link is followed
// through the node found; without a match nothing happens.
void WindowSession::FollowShownLink(const FrameNode* frame, NodeIndex anchor) {
    std::vector<FrameNode*> shown{&m_navigator->Top()};
    while (!shown.empty()) {
        FrameNode* node = shown.back();
        shown.pop_back();
        if (node == frame) {
            (void)FollowLink(*node, anchor, {});
            return;
        }
        if (ShownPage* page = node->Page()) {
            for (const std::unique_ptr<FrameNode>& child : page->frames) {
                shown.push_back(child.get());
            }
        }
    }
}

void WindowSession::AfterMessage(const MSG& msg) {
    if (!m_closed) {
        // Only the thread's own loop gets here, so a modal loop inside a call does not rebuild the
        // content under that call.
        if (m_contentChanged) {
            ShowContent();
        }
        m_window->AfterMessage(msg);
    }
    CloseWhenCallsReturn();
}

void WindowSession::OnWork() {
    // There is no inbox until Open has created the frame.
    if (m_inbox) {
        m_inbox->RunOne();
    }
    // The work may have been the last call that held back a close.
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

void WindowSession::OnCloseRequest() {
    if (m_depth.Busy()) {
        // Tearing down now would release objects that a running call still uses further up the
        // stack.
        m_closePending = true;
        return;
    }
    TearDown();
}

void WindowSession::CloseWhenCallsReturn() {
    // The flag is cleared first, so one request posts one WM_CLOSE. That message leads to
    // OnCloseRequest, which tests Busy again and puts the close off once more if another call has
    // begun by then.
    if (m_closePending && !m_depth.Busy()) {
        m_closePending = false;
        (void)PostMessageA(m_frame, WM_CLOSE, 0, 0);
    }
}

// The button objects and the bands go before the helper objects, which they may have found and
// point to.
void WindowSession::TearDown() {
    // A second run, as when the destructor follows a close, ends here, and so does one for a
    // window that was never created.
    if (m_closed || m_frame == nullptr) {
        return;
    }
    // Set before anything is released, because the objects may call back as they go: commands such
    // as Navigate, Go and PressButton then do nothing.
    m_closed = true;
    if (m_inbox) {
        // Work still queued is dropped before the objects it might use are gone.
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
    // Libraries can be unloaded only once their objects have been released, so this follows the
    // helpers and the buttons.
    CoFreeUnusedLibraries();
    // After the objects went, so that the dialogs they closed as they went are told.
    RemoveDialogEventListener(m_dialogListener);
    // This also wakes the waiting threads, which would otherwise sleep on until their deadline.
    m_board->Publish(std::nullopt);
    m_window->Destroy();
}

void WindowSession::Navigate(const std::string& url, Navigator::Done done) {
    // After the close, done is destroyed without being called; the same holds for the work given
    // to WhenRested.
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
    // The address line then shows where the navigation ended, which may differ from what was
    // typed.
    Navigate(url,
             [this](const NavigationResult& result) { m_window->ShowLocation(result.location); });
}

void WindowSession::OnToolbarButton(size_t position) {
    if (!m_closed) {
        (void)m_buttons->PressAt(position);
    }
}

void WindowSession::OnHistoryButton(bool forward) {
    (void)Go(forward ? History::Move::Forward : History::Move::Back, {});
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
        // A position counts all anchors, those without href included: with a bare anchor first and
        // a link second, 1 is the link, while 0 is found but answers false for want of an href.
        return *position < anchors.size() &&
               FollowLink(m_navigator->Top(), anchors[*position], std::move(done));
    }
    for (NodeIndex anchor : anchors) {
        // Anchors without href are passed over, so the first real link with exactly this text is
        // taken even when a bare anchor before it reads the same.
        if (document.Node(anchor).Attribute("href") != nullptr &&
            document.Text(anchor) == std::get<std::string>(link)) {
            return FollowLink(m_navigator->Top(), anchor, std::move(done));
        }
    }
    return false;
}

bool WindowSession::FollowLink(FrameNode& frame, NodeIndex anchor, Navigator::Done done) {
    const ShownPage* page = frame.Page();
    // The anchor may come from content made for an earlier document, so its index and its element
    // are checked before use.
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
    // No frame of that name answers none; a frame that shows no HTML answers an empty list.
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
    // A frame that is no longer shown starts nothing, and done is not called.
    if (m_closed || !m_navigator->IsShown(frame)) {
        return false;
    }
    FrameNode& to = TargetOf(frame, target);
    // The top frame's navigation is the window's own; any other frame changes alone.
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
    // The reserved names are compared without regard to case and before any frame's name, so a
    // frame called "_top" is never looked up. From a frame inside the top one, "_PARENT" gives the
    // top; from the top itself, which has no parent, it gives the top again.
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
