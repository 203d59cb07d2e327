#pragma once

// The navigations of one window, on the window's thread: the window's own (an address, a link,
// back and forward) and those of its frames.
//
// A navigation raises BeforeNavigate2 for its URL and honours the cancel flag; a worker thread
// fetches the page (and parses it when it is HTML) and posts the response back to the window's
// thread, where each redirect raises BeforeNavigate2 for its target again. The frames of the
// new page then navigate in turn, in document order and each one's own frames first, every one
// raising BeforeNavigate2 with the frame's object and name: a frame whose navigation is
// cancelled stays empty, the rest of the page is unaffected. Once every frame has come to rest,
// the page is shown, announced by NavigateComplete2 for it and then for each frame that loaded,
// and by the events that follow a load, the last being ProgressChange 0 of 0.
//
// A navigation of one frame (a link whose target names it, or its object's Navigate) goes the
// same way for that frame alone; when it is cancelled, the frame keeps its page.
//
// A navigation started while another is under way (from a handler of one of its events, or a
// command dispatched by a handler's modal loop) supersedes it: the older one stops at its next
// step, and its response, when it comes, is dropped.

#include "browser/events/EventSource.h"
#include "browser/navigation/Fetch.h"
#include "browser/navigation/Frames.h"
#include "browser/navigation/History.h"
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

    // browser is the window's browser object; site is what the frames' objects reach.
    Navigator(EventSource& events, FrameSite& site, IDispatch* browser, Post post);
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;
    // Downloads still running are left to end on their own; their responses go nowhere.
    ~Navigator();

    // The window navigates to the URL, as when a person types it. done runs once the
    // navigation is decided and, when it goes on, has come to rest.
    void Navigate(const std::string& url, Done done = {});
    // The frame navigates, which must be one of the frames shown (the top one is the window).
    void NavigateFrame(FrameNode& frame, const std::string& url, Done done = {});
    // The window goes back or forward in its history; false, with nothing started, at the end.
    [[nodiscard]] bool Go(History::Move move, Done done = {});
    // Runs the work now when nothing is under way, else once the navigation under way is done.
    void WhenRested(std::function<void()> work);
    // The window is closing: the navigation under way and the work waiting for rest are dropped
    // without being told.
    void Abandon();

    // "" before the first page.
    const std::string& Location() const { return m_location; }
    FrameNode& Top() { return m_top; }
    const FrameNode& Top() const { return m_top; }
    // Whether the frame belongs to what the window shows (and not to a page still loading).
    bool IsShown(const FrameNode& frame) const;

private:
    // The page of one frame being fetched: the target's own, or one of its new frames'.
    struct Load {
        FrameNode* frame = nullptr;
        // The URL of the hop under way.
        std::string url;
        int redirects = 0;
    };
    struct Navigation {
        unsigned id = 0;
        FrameNode* target = nullptr;
        History::Move move = History::Move::Visit;
        Done done;
        Load load;
        // A response has come, so a download has taken place that must come to rest.
        bool downloaded = false;
        // The target's new page, once it has come.
        std::unique_ptr<ShownPage> page;
        std::string error;
        // Frames of the new pages still to navigate, the next one last.
        std::vector<FrameNode*> frames;
        int framesStarted = 0;
    };
    struct Response;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void Start(FrameNode& target, const std::string& url, History::Move move, Done done);
    bool IsCurrent(unsigned id) const { return m_active && m_active->id == id; }
    void Hop(unsigned id);
    void StartFetch(unsigned id, const std::string& url);
    void OnResponse(unsigned id, Response& response);
    void Loaded(unsigned id, std::unique_ptr<ShownPage> page, const std::string& error);
    void AddFrames(FrameNode& frame);
    void NextFrame(unsigned id);
    void Show(unsigned id);
    void Cancelled(unsigned id);
    void Finish(NavigationOutcome outcome, const std::string& error = {});
    void JoinFinishedWorkers();

    EventSource& m_events;
    FrameSite& m_site;
    Post m_post;
    FrameNode m_top;
    History m_history;
    std::optional<Navigation> m_active;
    unsigned m_lastId = 0;
    std::string m_location;
    std::vector<std::function<void()>> m_restWaiters;
    std::vector<Worker> m_workers;
};
