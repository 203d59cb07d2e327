#pragma once

// The navigations of one window, on the window's thread. A navigation raises BeforeNavigate2 for
// its URL and honours the cancel flag; a worker thread fetches the page and posts the response
// back to the window's thread, where each redirect raises BeforeNavigate2 for its target again;
// the final response becomes the page shown, announced by NavigateComplete2 and the events that
// follow a load, the last being ProgressChange 0 of 0 once the download has come to rest.
//
// A navigation started while another is under way (from a handler of one of its events, or a
// command dispatched by a handler's modal loop) supersedes it: the older one stops at its next
// step, and its response, when it comes, is dropped.

#include "browser/events/EventSource.h"
#include "browser/navigation/Fetch.h"
#include "browser/navigation/Navigation.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Navigator {
public:
    using Done = std::function<void(const NavigationResult&)>;
    // Hands work to the window's thread from any thread; false once the window is going.
    using Post = std::function<bool(std::function<void()>)>;

    Navigator(EventSource& events, Post post);
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;
    // Waits for the fetches still running; their responses go nowhere.
    ~Navigator();

    // done runs once the navigation is decided and, when it goes on, has come to rest.
    void Navigate(const std::string& url, Done done = {});
    // Runs the work now when nothing is under way, else once the navigation under way is done.
    void WhenRested(std::function<void()> work);
    // The window is closing: the navigation under way and the work waiting for rest are dropped
    // without being told.
    void Abandon();

    // "" before the first page.
    const std::string& Location() const { return m_location; }
    const std::optional<Page>& CurrentPage() const { return m_page; }

private:
    struct Navigation {
        unsigned id;
        // The URL of the hop under way.
        std::string url;
        int redirects = 0;
        // A response has come, so a download has taken place that must come to rest.
        bool downloaded = false;
        Done done;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    bool IsCurrent(unsigned id) const { return m_active && m_active->id == id; }
    void Hop(unsigned id, const std::string& url);
    void StartFetch(unsigned id, const std::string& url);
    void OnResponse(unsigned id, const FetchResult& response);
    void Show(unsigned id, Page page, NavigationOutcome outcome, const std::string& error);
    void ShowError(unsigned id, const std::string& error);
    void Cancelled(unsigned id);
    void Finish(NavigationOutcome outcome, const std::string& error = {});
    void JoinFinishedWorkers();

    EventSource& m_events;
    Post m_post;
    std::optional<Navigation> m_active;
    unsigned m_lastId = 0;
    std::string m_location;
    std::optional<Page> m_page;
    std::vector<std::function<void()>> m_restWaiters;
    std::vector<Worker> m_workers;
};
