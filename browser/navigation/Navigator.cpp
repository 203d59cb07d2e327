#include "browser/navigation/Navigator.h"

#include "platform/inet/Inet.h"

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

// The target of a redirect, resolved against the URL that was requested. The platform's
// resolution drops the fragment, which no request sends; a browser keeps the one the target
// names, since it is part of the page's location.
std::optional<std::string> RedirectTarget(const std::string& requested,
                                          const std::string& location) {
    size_t hash = location.find('#');
    std::string reference = location.substr(0, hash);
    DWORD length = 0;
    if (InternetCombineUrlA(requested.c_str(), reference.c_str(), nullptr, &length, 0) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return std::nullopt;
    }
    std::string target(length, '\0');
    if (!InternetCombineUrlA(requested.c_str(), reference.c_str(), target.data(), &length, 0)) {
        return std::nullopt;
    }
    target.resize(length);
    if (hash != std::string::npos) {
        target += location.substr(hash);
    }
    return target;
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

Page ErrorPage(const std::string& url, const std::string& error) {
    std::string body = "<html><head><title>" + std::string(kErrorTitle) +
                       "</title></head><body><h1>" + kErrorTitle + "</h1><p>" + HtmlEscaped(url) +
                       "</p><p>" + HtmlEscaped(error) + "</p></body></html>";
    return Page{url, 0, "text/html", std::move(body)};
}

} // namespace

Navigator::Navigator(EventSource& events, Post post) : m_events(events), m_post(std::move(post)) {}

Navigator::~Navigator() {
    for (Worker& worker : m_workers) {
        worker.thread.join();
    }
}

void Navigator::Navigate(const std::string& url, Done done) {
    std::optional<Navigation> superseded = std::move(m_active);
    m_active = Navigation{++m_lastId, url, 0, false, std::move(done)};
    if (superseded && superseded->done) {
        superseded->done({NavigationOutcome::Superseded, m_location, {}});
    }
    Hop(m_lastId, url);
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

void Navigator::Hop(unsigned id, const std::string& url) {
    bool cancelled = m_events.BeforeNavigate2(url, std::nullopt);
    if (!IsCurrent(id)) {
        return;
    }
    if (cancelled) {
        Cancelled(id);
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
            auto response = std::make_shared<FetchResult>(FetchPage(url));
            // Dropped, unrun, when the window is already going.
            (void)post([this, id, response] { OnResponse(id, *response); });
            finished->store(true);
        });
        m_workers.push_back({std::move(thread), finished});
    } catch (const std::system_error&) {
        ShowError(id, "cannot start the download");
    }
}

void Navigator::OnResponse(unsigned id, const FetchResult& response) {
    if (!IsCurrent(id)) {
        return;
    }
    m_active->downloaded = true;
    if (response.error != ERROR_SUCCESS) {
        ShowError(id, response.errorText);
        return;
    }
    std::optional<std::string> location = HeaderValue(response.headers, "Location");
    if (IsRedirect(response.status) && location && !location->empty()) {
        if (++m_active->redirects > kMaxRedirects) {
            ShowError(id, "too many redirects");
            return;
        }
        std::optional<std::string> next = RedirectTarget(m_active->url, *location);
        if (!next) {
            ShowError(id, "the redirect's target is not a URL");
            return;
        }
        m_active->url = *next;
        Hop(id, *next);
        return;
    }
    Page page{m_active->url, response.status,
              HeaderValue(response.headers, "Content-Type").value_or(""), response.body};
    Show(id, std::move(page), NavigationOutcome::Loaded, {});
}

// A page that could not be had is shown as the browser's error page, at the URL that failed, with
// the events of any other page: the window has navigated, to a page of its own.
void Navigator::ShowError(unsigned id, const std::string& error) {
    Show(id, ErrorPage(m_active->url, error), NavigationOutcome::Failed, error);
}

void Navigator::Show(unsigned id, Page page, NavigationOutcome outcome, const std::string& error) {
    bool hadPage = m_page.has_value();
    std::string url = page.url;
    // Until the document model reads titles, a page is titled by its URL.
    std::string title = outcome == NavigationOutcome::Failed ? kErrorTitle : url;
    m_location = url;
    m_page = std::move(page);
    // A handler may start another navigation at any of these events; the rest then belong to it.
    const std::function<void()> steps[] = {
        [&] { m_events.ProgressChange(kDownloaded, kDownloaded); },
        [&] { m_events.NavigateComplete2(url); },
        [&] { m_events.CommandStateChange(CSC_NAVIGATEBACK, hadPage); },
        [&] { m_events.CommandStateChange(CSC_NAVIGATEFORWARD, false); },
        [&] { m_events.TitleChange(title); },
        [&] { m_events.DownloadComplete(); },
        [&] { m_events.DocumentComplete(url); },
        [&] { m_events.StatusTextChange(outcome == NavigationOutcome::Failed ? error : "Done"); },
        [&] { m_events.ProgressChange(0, 0); },
    };
    for (const std::function<void()>& step : steps) {
        step();
        if (!IsCurrent(id)) {
            return;
        }
    }
    Finish(outcome, error);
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
