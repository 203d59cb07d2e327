#include "browser/navigation/Navigator.h"

#include "browser/document/ResolveUrl.h"
#include "browser/navigation/ContentType.h"
#include "platform/inet/Inet.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace {

// Servers can redirect without end; a browser gives up after a score of hops.
constexpr int kMaxRedirects = 20;

// The progress reported once a response is in, before the page is shown. Only 0 of 0 has a
// meaning of its own (the download has come to rest); the scale is the browser's choice.
constexpr LONG kDownloaded = 100;

constexpr const char* kErrorTitle = "Cannot open the page";

bool IsRedirect(DWORD status) {
    switch (status) {
    case HTTP_STATUS_MOVED:
    case HTTP_STATUS_REDIRECT:
    case HTTP_STATUS_REDIRECT_METHOD:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

// The redirect's target as the response names it; none when the response is not one to follow.
std::optional<std::string> RedirectLocation(const FetchResult& response) {
    std::optional<std::string> location = HeaderValue(response.headers, "Location");
    if (!IsRedirect(response.status) || !location || location->empty()) {
        return std::nullopt;
    }
    return location;
}

std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::unique_ptr<ShownPage> ErrorPage(const std::string& url, const std::string& error) {
    std::string body = "<html><head><title>" + std::string(kErrorTitle) +
                       "</title></head><body><h1>" + kErrorTitle + "</h1><p>" + HtmlEscaped(url) +
                       "</p><p>" + HtmlEscaped(error) + "</p></body></html>";
    auto page = std::make_unique<ShownPage>();
    page->page = Page{url, 0, "text/html", {}};
    page->document = std::make_unique<Document>(url, ParseHtml(body, "UTF-8"));
    return page;
}

// The status line once a page is shown; a page cut at a limit of the parser says so.
std::string StatusOf(const Document* document) {
    if (document == nullptr || document->Cut() == PageCut::None) {
        return "Done";
    }
    return "Done, but only the start of the page is shown: " + PageCutText(document->Cut());
}

Navigating Who(const FrameNode& frame) {
    return {frame.Object(), frame.IsTop() ? std::nullopt : std::optional(frame.Name())};
}

// A frame that came to show a page, as its events name it after the page is shown.
struct ShownFrame {
    ComPtr<IDispatch> object;
    std::optional<std::string> name;
    std::string url;

    Navigating Who() const { return {object.Get(), name}; }
};

// The frames of the page that frame shows that loaded a page, in document order, each one's
// own frames after it.
void CollectShown(const FrameNode& frame, std::vector<ShownFrame>& shown) {
    if (frame.Page() == nullptr) {
        return;
    }
    for (const std::unique_ptr<FrameNode>& inner : frame.Page()->frames) {
        if (inner->Page() != nullptr) {
            shown.push_back({ComPtr<IDispatch>(inner->Object()), inner->Name(), inner->Location()});
            CollectShown(*inner, shown);
        }
    }
}

} // namespace

// A download's result: the response and, for an HTML page that is not a redirect, its document,
// parsed where it was fetched.
struct Navigator::Response {
    FetchResult fetched;
    std::unique_ptr<Document> document;
};

namespace {

void Download(const std::string& url, FetchResult& fetched, std::unique_ptr<Document>& document) {
    fetched = FetchPage(url);
    if (fetched.error != ERROR_SUCCESS || RedirectLocation(fetched)) {
        return;
    }
    std::optional<std::string> type = HeaderValue(fetched.headers, "Content-Type");
    if (!IsHtml(type, fetched.body)) {
        return;
    }
    try {
        std::optional<std::string> charset = type ? ParseContentType(*type).charset : std::nullopt;
        document = std::make_unique<Document>(url, ParseHtml(fetched.body, charset));
        fetched.body.clear();
    } catch (const std::bad_alloc&) {
        fetched.error = ERROR_NOT_ENOUGH_MEMORY;
        fetched.errorText = "not enough memory to show the page";
    }
}

} // namespace

Navigator::Navigator(EventSource& events, FrameSite& site, IDispatch* browser, Post post)
    : m_events(events), m_site(site), m_post(std::move(post)), m_top(browser) {}

// A download that is still running may take as long as the client allows; the window does not
// wait for it.
Navigator::~Navigator() {
    for (Worker& worker : m_workers) {
        if (worker.finished->load()) {
            worker.thread.join();
        } else {
            worker.thread.detach();
        }
    }
}

void Navigator::Navigate(const std::string& url, Done done) {
    Start(m_top, url, History::Move::Visit, std::move(done));
}

void Navigator::NavigateFrame(FrameNode& frame, const std::string& url, Done done) {
    Start(frame, url, History::Move::Visit, std::move(done));
}

bool Navigator::Go(History::Move move, Done done) {
    std::optional<std::string> target = m_history.Target(move);
    if (!target) {
        return false;
    }
    Start(m_top, *target, move, std::move(done));
    return true;
}

void Navigator::WhenRested(std::function<void()> work) {
    if (m_active) {
        m_restWaiters.push_back(std::move(work));
    } else {
        work();
    }
}

void Navigator::Abandon() {
    m_active.reset();
    m_restWaiters.clear();
}

bool Navigator::IsShown(const FrameNode& frame) const {
    for (const FrameNode* inner = &frame; !inner->IsTop(); inner = inner->Parent()) {
        const ShownPage* page = inner->Parent()->Page();
        if (page == nullptr ||
            std::none_of(page->frames.begin(), page->frames.end(),
                         [&](const auto& shown) { return shown.get() == inner; })) {
            return false;
        }
    }
    return true;
}

void Navigator::Start(FrameNode& target, const std::string& url, History::Move move, Done done) {
    std::optional<Navigation> superseded = std::move(m_active);
    m_active.emplace(Navigation{});
    m_active->id = ++m_lastId;
    m_active->target = &target;
    m_active->move = move;
    m_active->done = std::move(done);
    m_active->load = {&target, url, 0};
    if (superseded && superseded->done) {
        superseded->done({NavigationOutcome::Superseded, m_location, {}});
    }
    Hop(m_lastId);
}

void Navigator::Hop(unsigned id) {
    // Copies, and the frame's object held: a handler may start a navigation that replaces this
    // one and the frame with it.
    FrameNode* frame = m_active->load.frame;
    const std::string url = m_active->load.url;
    const ComPtr<IDispatch> object(frame->Object());
    bool cancelled = m_events.BeforeNavigate2(Who(*frame), url);
    if (!IsCurrent(id)) {
        return;
    }
    if (cancelled && frame == m_active->target) {
        Cancelled(id);
        return;
    }
    if (cancelled) {
        frame->SetState(FrameNode::State::Cancelled);
        NextFrame(id);
        return;
    }
    m_events.StatusTextChange("Opening page " + url + "...");
    if (IsCurrent(id)) {
        StartFetch(id, url);
    }
}

void Navigator::StartFetch(unsigned id, const std::string& url) {
    JoinFinishedWorkers();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([this, post = m_post, finished, id, url] {
            auto response = std::make_shared<Response>();
            Download(url, response->fetched, response->document);
            // Dropped, unrun, when the window is already going.
            (void)post([this, id, response] { OnResponse(id, *response); });
            finished->store(true);
        });
        m_workers.push_back({std::move(thread), finished});
    } catch (const std::system_error&) {
        Loaded(id, ErrorPage(url, "cannot start the download"), "cannot start the download");
    }
}

void Navigator::OnResponse(unsigned id, Response& response) {
    if (!IsCurrent(id)) {
        return;
    }
    m_active->downloaded = true;
    Load& load = m_active->load;
    const FetchResult& fetched = response.fetched;
    if (fetched.error != ERROR_SUCCESS) {
        Loaded(id, ErrorPage(load.url, fetched.errorText), fetched.errorText);
        return;
    }
    if (std::optional<std::string> location = RedirectLocation(fetched)) {
        std::optional<std::string> next = ResolveUrl(load.url, *location);
        const char* error = ++load.redirects > kMaxRedirects ? "too many redirects"
                            : !next                          ? "the redirect's target is not a URL"
                                                             : nullptr;
        if (error != nullptr) {
            Loaded(id, ErrorPage(load.url, error), error);
            return;
        }
        load.url = *next;
        Hop(id);
        return;
    }
    auto page = std::make_unique<ShownPage>();
    page->page = Page{load.url, fetched.status,
                      HeaderValue(fetched.headers, "Content-Type").value_or(""), fetched.body};
    page->document = std::move(response.document);
    Loaded(id, std::move(page), {});
}

// A page that could not be had is shown as the browser's error page, at the URL that failed,
// with the events of any other page: the frame has navigated, to a page of its own.
void Navigator::Loaded(unsigned id, std::unique_ptr<ShownPage> page, const std::string& error) {
    Navigation& navigation = *m_active;
    FrameNode& frame = *navigation.load.frame;
    if (&frame == navigation.target) {
        navigation.page = std::move(page);
        navigation.error = error;
    } else {
        frame.Show(std::move(page));
    }
    AddFrames(frame);
    NextFrame(id);
}

// The frames of the page that frame has just received; the target's page is not shown yet.
void Navigator::AddFrames(FrameNode& frame) {
    Navigation& navigation = *m_active;
    ShownPage& page = &frame == navigation.target ? *navigation.page : *frame.Page();
    if (!page.document) {
        return;
    }
    for (const Document::Frame& element : page.document->Frames()) {
        auto inner = std::make_unique<FrameNode>(m_site, frame, element);
        if (inner->Depth() > kMaxFrameDepth) {
            inner->SetState(FrameNode::State::TooDeep);
        } else if (navigation.framesStarted >= kMaxFrames) {
            inner->SetState(FrameNode::State::TooMany);
        } else {
            ++navigation.framesStarted;
        }
        page.frames.push_back(std::move(inner));
    }
    // The first frame goes next, and the frames of each before the frames after it.
    for (auto inner = page.frames.rbegin(); inner != page.frames.rend(); ++inner) {
        if ((*inner)->GetState() == FrameNode::State::Navigated) {
            navigation.frames.push_back(inner->get());
        }
    }
}

void Navigator::NextFrame(unsigned id) {
    Navigation& navigation = *m_active;
    if (navigation.frames.empty()) {
        Show(id);
        return;
    }
    FrameNode* frame = navigation.frames.back();
    navigation.frames.pop_back();
    navigation.load = {frame, frame->Source(), 0};
    Hop(id);
}

void Navigator::Show(unsigned id) {
    Navigation& navigation = *m_active;
    FrameNode& target = *navigation.target;
    const bool failed = !navigation.error.empty();
    const std::string error = navigation.error;
    const std::string url = navigation.page->page.url;
    const Document* document = navigation.page->document.get();
    const std::string title =
        document != nullptr && !document->Title().empty() ? document->Title() : url;
    const std::string status = failed ? error : StatusOf(document);
    target.Show(std::move(navigation.page));
    if (target.IsTop()) {
        m_location = url;
        m_history.Shown(navigation.move, url);
    }
    // Held for the events: a handler may start a navigation that replaces these frames.
    const ShownFrame shown{ComPtr<IDispatch>(target.Object()), Who(target).frame, url};
    std::vector<ShownFrame> frames;
    CollectShown(target, frames);

    // A handler may start another navigation at any of these events; the rest then belong to it.
    std::vector<std::function<void()>> steps{
        [&] { m_events.ProgressChange(kDownloaded, kDownloaded); },
        [&] { m_events.NavigateComplete2(shown.Who(), url); },
    };
    if (target.IsTop()) {
        steps.push_back(
            [&] { m_events.CommandStateChange(CSC_NAVIGATEBACK, m_history.CanGoBack()); });
        steps.push_back(
            [&] { m_events.CommandStateChange(CSC_NAVIGATEFORWARD, m_history.CanGoForward()); });
        steps.push_back([&] { m_events.TitleChange(title); });
    }
    for (const ShownFrame& frame : frames) {
        steps.push_back([&] { m_events.NavigateComplete2(frame.Who(), frame.url); });
    }
    steps.push_back([&] { m_events.DownloadComplete(); });
    for (const ShownFrame& frame : frames) {
        steps.push_back([&] { m_events.DocumentComplete(frame.Who(), frame.url); });
    }
    steps.push_back([&] { m_events.DocumentComplete(shown.Who(), url); });
    steps.push_back([&] { m_events.StatusTextChange(status); });
    steps.push_back([&] { m_events.ProgressChange(0, 0); });
    for (const std::function<void()>& step : steps) {
        step();
        if (!IsCurrent(id)) {
            return;
        }
    }
    Finish(failed ? NavigationOutcome::Failed : NavigationOutcome::Loaded, error);
}

// After a cancelled redirect the download of the redirect response still comes to rest.
void Navigator::Cancelled(unsigned id) {
    if (m_active->downloaded) {
        m_events.DownloadComplete();
        if (!IsCurrent(id)) {
            return;
        }
        m_events.ProgressChange(0, 0);
        if (!IsCurrent(id)) {
            return;
        }
    }
    Finish(NavigationOutcome::Cancelled);
}

void Navigator::Finish(NavigationOutcome outcome, const std::string& error) {
    Navigation done = std::move(*m_active);
    m_active.reset();
    if (done.done) {
        done.done({outcome, m_location, error});
    }
    std::vector<std::function<void()>> waiters;
    waiters.swap(m_restWaiters);
    for (const std::function<void()>& work : waiters) {
        work();
    }
}

void Navigator::JoinFinishedWorkers() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.finished->load()) {
            return false;
        }
        worker.thread.join();
        return true;
    });
}
