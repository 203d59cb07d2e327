// Pages with frames, links and the history of a window, against a loopback site, with the test
// helper object watching the events and reading the documents through the document model.

#include "browser/navigation/Frames.h"

#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"

#include <map>

namespace {

// Pages of HTML by path; anything else is not found.
class PageSite {
public:
    // The routes are set before the server starts. Each handler captures its body by value,
    // because the map is gone once the constructor returns.
    explicit PageSite(std::map<std::string, std::string> pages) {
        for (const auto& [path, body] : pages) {
            m_server.Routes().Get(path, [body](const httplib::Request&, httplib::Response& r) {
                r.set_content(body, "text/html");
            });
        }
        // The text looks like a link but is sent as plain text, so a window that parsed it as HTML
        // would wrongly report an anchor.
        m_server.Routes().Get("/plain", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<a href=x>not html</a>", "text/plain");
        });
        // This handler runs before a route is chosen, so requests for paths that are not found
        // count too. Unhandled lets the normal routing go on.
        m_server.Routes().set_pre_routing_handler(
            [this](const httplib::Request&, httplib::Response&) {
                ++m_requests;
                return httplib::Server::HandlerResponse::Unhandled;
            });
        m_server.Start();
    }
    std::string URL(const std::string& path) const { return m_server.URL(path); }
    int Requests() const { return m_requests.load(); }

private:
    HttpServer m_server;
    // Atomic because the server's threads add to it while the test's thread reads it.
    std::atomic<int> m_requests{0};
};

class Frames : public BrowserTest {
protected:
    // The helper object is registered before the window opens, as the window's events are to reach
    // it from the first navigation on.
    void SetUp() override {
        BrowserTest::SetUp();
        AddHelperObject();
        m_window = OpenWindow(m_recorder.Observer());
        ASSERT_TRUE(m_window);
    }

    // A status other than Done marks the test as failed but does not stop it, so callers still
    // check the outcome they get.
    NavigationResult Open(const std::string& path) {
        Reply<NavigationResult> reply = m_window->Navigate(m_site.URL(path));
        EXPECT_EQ(reply.status, WaitStatus::Done);
        return reply.value;
    }

    // "URL FRAME" for each event of the kind since the last call, FRAME "-" for the window.
    std::vector<std::string> Seen(const char* name) {
        std::vector<std::string> seen;
        std::vector<BrowserEvent> events = m_recorder.Events();
        for (size_t i = m_seen; i < events.size(); ++i) {
            if (std::string(events[i].name) == name) {
                // Cuts the site's address off the front, so that the page "/left" in the frame
                // "left" reads "/left left".
                std::string url = events[i].url.substr(m_site.URL("").size());
                seen.push_back(url + " " + events[i].frame.value_or("-"));
            }
        }
        return seen;
    }
    // Moves the start of what Seen() reads past the events recorded so far. Seen() leaves the mark
    // alone, so one stretch of events can be asked for several names in turn.
    void Forget() { m_seen = m_recorder.Events().size(); }

    // Gives "name=path" for each frame the window reports, with "(empty)" for a frame that holds
    // no page. A location outside the site keeps its full address.
    std::vector<std::string> FrameList() {
        std::vector<std::string> frames;
        for (const FrameSummary& frame : m_window->Frames().value) {
            std::string location = frame.location.empty() ? "(empty)" : frame.location;
            if (location.starts_with(m_site.URL(""))) {
                location = location.substr(m_site.URL("").size());
            }
            frames.push_back(frame.name + "=" + location);
        }
        return frames;
    }

    // Relative links resolve against the page that holds them, so "a" in "/left" is "/a".
    // "/inline" has one link to its frame, one to a target that does not exist, and an anchor
    // without href; "/self" holds itself in a frame.
    PageSite m_site{{
        {"/frames", "<frameset cols='50%,50%'><frame src=left name=left>"
                    "<frame src=right name=right></frameset>"},
        {"/left", "<a href=a>left</a>"},
        {"/right", "<a href=/b>right one</a><a href=/c>right two</a>"},
        {"/inline", "<body><a href=a target=inner>to the frame</a> <a href=b target=nowhere>"
                    "elsewhere</a> <a name=top>named</a><iframe src=left name=inner></iframe>"
                    "</body>"},
        {"/self", "<body><a href=a>self</a><iframe src=self name=again></iframe></body>"},
        {"/a", "<title>Page A</title><p>a"},
        {"/b", "<p>b"},
        {"/c", "<p>c"},
    }};
    EventRecorder m_recorder;
    // Declared after the site and the recorder and so destroyed before them: the window never
    // outlives what it loads from or reports to.
    std::unique_ptr<BrowserWindow> m_window;
    size_t m_seen = 0;
};

TEST_F(Frames, EachFrameIsANavigationOfItsOwnAndThePageIsShownWithThem) {
    NavigationResult result = Open("/frames");
    EXPECT_EQ(result.outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(result.location, m_site.URL("/frames"));
    // The page's own navigation comes first and then one for each frame, in the order of the
    // markup.
    EXPECT_EQ(Seen("BeforeNavigate2"),
              (std::vector<std::string>{"/frames -", "/left left", "/right right"}));
    EXPECT_EQ(Seen("NavigateComplete2"),
              (std::vector<std::string>{"/frames -", "/left left", "/right right"}));
    EXPECT_EQ(m_recorder.Names().back(), "ProgressChange");
    EXPECT_EQ(FrameList(), (std::vector<std::string>{"left=/left", "right=/right"}));

    // Each frame's events carry its own object and name; its document is its own, and the
    // window's document holds none of the frames' anchors.
    std::vector<std::string> before = LogLinesStarting("1 event 250 ");
    // Event 250 is BeforeNavigate2, logged once for the page and once for each of the two frames.
    // self=0 says that the event's object is not the window's browser object.
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[1].find("frame=left self=0"), std::string::npos) << before[1];
    std::vector<std::string> complete = LogLinesStarting("1 event 259 ");
    ASSERT_EQ(complete.size(), 3u);
    // Event 259 is DocumentComplete. The frames complete before the page around them, so the
    // page's line with self=1 is the last, and its frameset document has no anchors.
    EXPECT_NE(complete[0].find("self=0 anchors=1 first=" + m_site.URL("/a")), std::string::npos)
        << complete[0];
    EXPECT_NE(complete[1].find("self=0 anchors=2 first=" + m_site.URL("/b")), std::string::npos)
        << complete[1];
    EXPECT_NE(complete[2].find("self=1 anchors=0"), std::string::npos) << complete[2];
    EXPECT_TRUE(m_window->Links().value.empty());
}

TEST_F(Frames, ACancelledFrameStaysEmptyAndTheRestOfThePageLoads) {
    // The helper's sink reads this direction during BeforeNavigate2 and sets the event's cancel
    // argument when the URL matches.
    Direct("cancel " + m_site.URL("/right"));
    NavigationResult result = Open("/frames");
    EXPECT_EQ(result.outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(m_window->Location().value, m_site.URL("/frames"));
    // The cancelled frame has no NavigateComplete2, while the page and the other frame have
    // theirs.
    EXPECT_EQ(Seen("NavigateComplete2"), (std::vector<std::string>{"/frames -", "/left left"}));
    EXPECT_EQ(FrameList(), (std::vector<std::string>{"left=/left", "right=(empty)"}));
}

TEST_F(Frames, LinksGoWhereTheirTargetSaysAndFramesKeepTheirPageWhenCancelled) {
    ASSERT_EQ(Open("/inline").outcome, NavigationOutcome::Loaded);
    // Only the window's own anchors, named ones without a target.
    std::vector<LinkSummary> links = m_window->Links().value;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].text, "to the frame");
    EXPECT_EQ(links[0].href, m_site.URL("/a"));
    EXPECT_EQ(links[2].text, "named");
    EXPECT_EQ(links[2].href, std::nullopt);
    EXPECT_EQ(links[2].colour, std::nullopt);

    // Cancelled, a frame keeps the page it had.
    Direct("cancel " + m_site.URL("/a"));
    // Link 0 targets the frame "inner", which holds "/left" at this point.
    Reply<std::optional<NavigationResult>> followed = m_window->FollowLink(size_t{0});
    ASSERT_EQ(followed.status, WaitStatus::Done);
    ASSERT_TRUE(followed.value);
    EXPECT_EQ(followed.value->outcome, NavigationOutcome::Cancelled);
    EXPECT_EQ(FrameList(), std::vector<std::string>{"inner=/left"});

    // A target naming a frame navigates that frame alone.
    std::remove((m_log + ".do").c_str());
    Forget();
    followed = m_window->FollowLink(std::string("to the frame"));
    ASSERT_TRUE(followed.value);
    EXPECT_EQ(followed.value->outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(Seen("BeforeNavigate2"), std::vector<std::string>{"/a inner"});
    EXPECT_EQ(Seen("NavigateComplete2"), std::vector<std::string>{"/a inner"});
    EXPECT_EQ(m_window->Location().value, m_site.URL("/inline"));
    EXPECT_EQ(FrameList(), std::vector<std::string>{"inner=/a"});
    EXPECT_EQ(m_recorder.Names().back(), "ProgressChange");

    // A target that names no frame is the window itself; a named anchor and text that no link
    // has start nothing.
    Forget();
    followed = m_window->FollowLink(std::string("elsewhere"));
    ASSERT_TRUE(followed.value);
    EXPECT_EQ(Seen("BeforeNavigate2"), std::vector<std::string>{"/b -"});
    EXPECT_EQ(m_window->Location().value, m_site.URL("/b"));
    // Back to "/inline", so that the indexes below count its links: 2 is the anchor without href,
    // and 3 is past the end.
    ASSERT_EQ(m_window->Back().value->outcome, NavigationOutcome::Loaded);
    EXPECT_FALSE(m_window->FollowLink(size_t{2}).value);
    EXPECT_FALSE(m_window->FollowLink(size_t{3}).value);
    EXPECT_FALSE(m_window->FollowLink(std::string("nothing like it")).value);
}

TEST_F(Frames, AFrameThatFramesItselfEndsAtTheDepthLimit) {
    ASSERT_EQ(Open("/self").outcome, NavigationOutcome::Loaded);
    std::vector<std::string> frames = FrameList();
    // Every level adds one frame, and the last one is listed but never navigated. With a limit of
    // 3 there would be 4 frames, the fourth empty, and 4 requests: one for the page and one for
    // each of the 3 filled frames.
    ASSERT_EQ(frames.size(), static_cast<size_t>(kMaxFrameDepth + 1));
    for (int i = 0; i < kMaxFrameDepth; ++i) {
        EXPECT_EQ(frames[static_cast<size_t>(i)], "again=/self");
    }
    EXPECT_EQ(frames.back(), "again=(empty)");
    EXPECT_EQ(Seen("BeforeNavigate2").size(), static_cast<size_t>(kMaxFrameDepth + 1));
    EXPECT_EQ(m_site.Requests(), kMaxFrameDepth + 1);
}

TEST_F(Frames, BackAndForwardWalkTheHistoryAndACancelledOneLeavesItAlone) {
    // With no page visited there is nowhere to go back to, so the reply holds no value.
    EXPECT_FALSE(m_window->Back().value);
    for (const char* path : {"/a", "/b", "/c"}) {
        ASSERT_EQ(Open(path).outcome, NavigationOutcome::Loaded);
    }
    // One move through the history of "/a", "/b", "/c": its direction, the page to cancel if any,
    // the expected outcome, and the location afterwards. An outcome of nullopt means that there
    // was no entry to move to. After each cancelled step the same move is made again and must
    // reach the page that was cancelled, which shows that the position had not changed.
    struct Step {
        bool back;
        const char* cancel;
        std::optional<NavigationOutcome> outcome;
        const char* location;
    } steps[] = {
        {true, nullptr, NavigationOutcome::Loaded, "/b"},
        {true, "/a", NavigationOutcome::Cancelled, "/b"},
        {true, nullptr, NavigationOutcome::Loaded, "/a"},
        {true, nullptr, std::nullopt, "/a"},
        {false, nullptr, NavigationOutcome::Loaded, "/b"},
        {false, "/c", NavigationOutcome::Cancelled, "/b"},
        {false, nullptr, NavigationOutcome::Loaded, "/c"},
        {false, nullptr, std::nullopt, "/c"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.back ? "back to " : "forward to ") + step.location);
        // Drops the direction of the step before; otherwise the repeated move would be cancelled
        // as well.
        std::remove((m_log + ".do").c_str());
        if (step.cancel != nullptr) {
            Direct("cancel " + m_site.URL(step.cancel));
        }
        Reply<std::optional<NavigationResult>> reply =
            step.back ? m_window->Back() : m_window->Forward();
        ASSERT_EQ(reply.status, WaitStatus::Done);
        // Reduces the reply to an optional outcome, so that "no move" and a wrong outcome fail the
        // same comparison.
        EXPECT_EQ(reply.value ? std::optional(reply.value->outcome) : std::nullopt, step.outcome);
        EXPECT_EQ(m_window->Location().value, m_site.URL(step.location));
    }
    // A new page after going back drops what lay ahead.
    ASSERT_EQ(m_window->Back().value->outcome, NavigationOutcome::Loaded);
    // From "/c" back to "/b", then on to "/frames": the entry for "/c" is replaced, and nothing
    // lies ahead.
    ASSERT_EQ(Open("/frames").outcome, NavigationOutcome::Loaded);
    EXPECT_FALSE(m_window->Forward().value);
}

TEST_F(Frames, ThePageTitleAndThePageThatIsNotHtml) {
    ASSERT_EQ(Open("/a").outcome, NavigationOutcome::Loaded);
    std::vector<BrowserEvent> events = m_recorder.Events();
    auto title = std::find_if(events.begin(), events.end(), [](const BrowserEvent& event) {
        return std::string(event.name) == "TitleChange";
    });
    ASSERT_NE(title, events.end());
    EXPECT_EQ(title->text, "Page A");

    // The document of a page left answers no more; a page that is not HTML has no document.
    ASSERT_EQ(Open("/plain").outcome, NavigationOutcome::Loaded);
    EXPECT_TRUE(m_window->Links().value.empty());
    std::vector<std::string> complete = LogLinesStarting("1 event 259 ");
    // One line for "/a" and one for "/plain"; the second shows that the event is sent even where
    // there is no document to read.
    ASSERT_EQ(complete.size(), 2u);
    EXPECT_NE(complete[1].find("anchors=none"), std::string::npos) << complete[1];
    ASSERT_EQ(Open("/b").outcome, NavigationOutcome::Loaded);
    complete = LogLinesStarting("1 event 259 ");
    // The sink still holds the anchors of "/a", because "/plain" had none to take their place.
    // When "/b" completes, it asks that old collection for its length and must get E_FAIL.
    EXPECT_NE(complete.back().find("left=E_FAIL"), std::string::npos) << complete.back();
}

} // namespace
