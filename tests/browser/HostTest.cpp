/*
 * Drives real browser windows against a loopback HTTP server and checks what a navigation does
 * from three sides. The helper object's log shows which events its sinks received and when the
 * object was created and destroyed, an EventRecorder shows what an observer of the window heard,
 * and the site's path list shows which requests really went out. Tests call AddHelperObject before
 * opening the window whose object they examine, and use Direct to have the object cancel, navigate
 * or close when a given URL comes up. Replies carry a wait status apart from the navigation's
 * outcome, so a failed or cancelled navigation still has the status Done.
 */
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"

#include <mutex>
#include <set>

namespace {

// Compared as literal text within the expected log line for event 250, so spacing and commas must
// match what the helper object writes.
constexpr const char* kBeforeNavigateTypes = "types=9,16396,16396,16396,16396,16396,16395";

// A loopback site that counts the requests for each path.
class Site {
public:
    Site() {
        // Runs ahead of routing, so a path is recorded even if no route matches it, and a redirect
        // counts as a request of its own.
        m_server.Routes().set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response&) {
                // Requests arrive on the server's threads while the test thread reads the list, so
                // both sides take the lock.
                std::lock_guard lock(m_lock);
                m_paths.push_back(request.path);
                // Unhandled lets the request go on to its route; Handled would end it here with no
                // page or redirect sent.
                return httplib::Server::HandlerResponse::Unhandled;
            });
        Page("/a");
        Page("/b");
        // The target is relative on purpose: seen from "/one", "two" has to resolve to "/two".
        Redirect("/one", 302, "two");
        // The query and fragment must survive into the reported location, although the recorded
        // path is just "/three".
        Redirect("/two", 301, "/three?x=1#part");
        Page("/three");
        // Redirects to itself, so only the browser's own limit on redirects can end the
        // navigation.
        Redirect("/loop", 302, "/loop");
    }
    void Start() { m_server.Start(); }
    std::string URL(const std::string& path) const { return m_server.URL(path); }
    // Returns a copy made under the lock, so the caller can compare it while further requests come
    // in.
    std::vector<std::string> Paths() {
        std::lock_guard lock(m_lock);
        return m_paths;
    }

private:
    void Page(const std::string& path) {
        m_server.Routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>page</body></html>", "text/html");
        });
    }
    void Redirect(const std::string& path, int status, const std::string& target) {
        m_server.Routes().Get(
            path, [status, target](const httplib::Request&, httplib::Response& response) {
                // The captures are by value because the handler runs long after Redirect has
                // returned and its arguments are gone.
                response.status = status;
                response.set_header("Location", target);
            });
    }

    HttpServer m_server;
    std::mutex m_lock;
    std::vector<std::string> m_paths;
};

// Adds the site to the browser fixture. Each test gets a new fixture object, so the recorded paths
// start out empty every time.
class HostTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        m_site.Start();
    }

    Site m_site;
};

TEST_F(HostTest, HelperObjectsLiveAndGoWithTheirWindow) {
    AddHelperObject();
    // Skipped: a class that is not registered, one whose library is missing, a name that is no
    // class identifier.
    AddHelperObject("{00000000-1111-2222-3333-444444444444}");
    const char* missing = "{00000000-1111-2222-3333-555555555555}";
    RegisterClass(missing, m_root.File("Missing.dll"));
    AddHelperObject(missing);
    AddHelperObject("not a class");

    auto first = OpenWindow();
    auto second = OpenWindow();
    // Both windows are dereferenced next, so the test has to stop here if either failed to open.
    ASSERT_TRUE(first && second);
    std::string t1 = On(*first), t2 = On(*second);
    EXPECT_NE(t1, t2);
    // Comparing the whole log also proves that the three skipped entries left no trace, and the
    // single "init" shows that the second window shares the library already loaded.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"init", "1 create " + t1, "1 site browser " + t1,
                                        "2 create " + t2, "2 site browser " + t2}));

    // The first window's object goes; the library stays for the second's.
    EXPECT_EQ(first->Close(), WaitStatus::Done);
    EXPECT_EQ(LogLinesStarting("1 "),
              (std::vector<std::string>{"1 create " + t1, "1 site browser " + t1,
                                        "1 event 253 " + t1 + " types=", "1 site null " + t1,
                                        "1 destroy " + t1}));
    EXPECT_EQ(LogCount("exit"), 0u);

    EXPECT_EQ(second->Close(), WaitStatus::Done);
    std::vector<std::string> lines = LogLines();
    // The second close adds exactly five lines: three for the object, then the library's "exit"
    // and "unloaded", which come only after the last object is destroyed.
    std::vector<std::string> end(lines.end() - 5, lines.end());
    EXPECT_EQ(end, (std::vector<std::string>{"2 event 253 " + t2 + " types=", "2 site null " + t2,
                                             "2 destroy " + t2, "exit", "unloaded"}));
    // Closing a window that is already closed succeeds again rather than reporting it as gone.
    EXPECT_EQ(first->Close(), WaitStatus::Done);
}

TEST_F(HostTest, SinksGetEveryEventWithItsDeclaredTypesInOrder) {
    AddHelperObject();
    EventRecorder recorder;
    auto window = OpenWindow(recorder.Observer());
    ASSERT_TRUE(window);
    Reply<std::string> before = window->Location();
    EXPECT_EQ(before.status, WaitStatus::Done);
    EXPECT_EQ(before.value, "");

    std::string url = m_site.URL("/a");
    Reply<NavigationResult> opened = window->Navigate(url);
    ASSERT_EQ(opened.status, WaitStatus::Done);
    EXPECT_EQ(opened.value.outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(opened.value.location, url);
    EXPECT_EQ(window->Location().value, url);

    // Carries its own spaces, so that "1 event 104" + t + "types=" reads as one log line.
    std::string t = " " + On(*window) + " ";
    // The prefix leaves out the create and site lines, so the eleven events of one plain load are
    // compared alone and in order. The page has no title element, which is why event 113 carries
    // the URL as its text.
    EXPECT_EQ(LogLinesStarting("1 event"),
              (std::vector<std::string>{
                  "1 event 250" + t + kBeforeNavigateTypes + " url=" + url +
                      " inner=3,8,0,8 frame=null self=1",
                  "1 event 102" + t + "types=8 text=Opening page " + url + "...",
                  "1 event 108" + t + "types=3,3 progress=100 max=100",
                  "1 event 252" + t + "types=9,16396 url=" + url + " location=" + url + " self=1",
                  "1 event 105" + t + "types=3,11 command=2 enable=0",
                  "1 event 105" + t + "types=3,11 command=1 enable=0",
                  "1 event 113" + t + "types=8 text=" + url,
                  "1 event 104" + t + "types=",
                  "1 event 259" + t + "types=9,16396 url=" + url + " location=" + url +
                      " self=1 anchors=0",
                  "1 event 102" + t + "types=8 text=Done",
                  "1 event 108" + t + "types=3,3 progress=0 max=0",
              }));
    // The observer hears the same eleven events in the same order as the sinks: 250 pairs with
    // BeforeNavigate2, 252 with NavigateComplete2, 259 with DocumentComplete.
    EXPECT_EQ(recorder.Names(),
              (std::vector<std::string>{"BeforeNavigate2", "StatusTextChange", "ProgressChange",
                                        "NavigateComplete2", "CommandStateChange",
                                        "CommandStateChange", "TitleChange", "DownloadComplete",
                                        "DocumentComplete", "StatusTextChange", "ProgressChange"}));

    // With a page shown, the back command is enabled by the next one.
    ASSERT_EQ(window->Navigate(m_site.URL("/b")).value.outcome, NavigationOutcome::Loaded);
    // The first load logged this command with enable=0, so the one match can only come from the
    // second load.
    EXPECT_EQ(LogCount("command=2 enable=1"), 1u);
}

TEST_F(HostTest, CancelledNavigationKeepsPageAndLocation) {
    AddHelperObject();
    EventRecorder recorder;
    auto window = OpenWindow(recorder.Observer());
    ASSERT_TRUE(window);
    std::string a = m_site.URL("/a"), b = m_site.URL("/b");
    ASSERT_EQ(window->Navigate(a).value.outcome, NavigationOutcome::Loaded);
    // Given after the window opened and "/a" loaded, so the object must pick up directions while
    // it is already live.
    Direct("cancel " + b);

    Reply<NavigationResult> cancelled = window->Navigate(b);
    ASSERT_EQ(cancelled.status, WaitStatus::Done);
    EXPECT_EQ(cancelled.value.outcome, NavigationOutcome::Cancelled);
    EXPECT_EQ(cancelled.value.location, a);
    EXPECT_EQ(window->Location().value, a);
    // "/b" is absent because the cancel takes effect before any request is sent.
    EXPECT_EQ(m_site.Paths(), std::vector<std::string>{"/a"});
    // Nothing follows the cancelled event.
    EXPECT_TRUE(LogLinesStarting("1 event").back().starts_with("1 event 250 "));
    BrowserEvent last = recorder.Events().back();
    EXPECT_EQ(last.name, std::string("BeforeNavigate2"));
    EXPECT_EQ(last.url, b);
    EXPECT_TRUE(last.cancelled);
}

TEST_F(HostTest, EachRedirectHopIsANavigationOfItsOwn) {
    AddHelperObject();
    struct Case {
        const char* name;
        const char* start;
        const char* cancel;
        NavigationOutcome outcome;
        // Null means that no location is expected: the window is new and the cancelled navigation
        // leaves it without a page.
        const char* location;
        // The URLs announced, with query and fragment. In the first case the last one is
        // "/three?x=1#part", while the request recorded for it is "/three". A cancelled hop is
        // listed here but not in requests.
        std::vector<std::string> navigations;
        std::vector<std::string> requests;
    } cases[] = {
        {"followed",
         "/one",
         nullptr,
         NavigationOutcome::Loaded,
         "/three?x=1#part",
         {"/one", "/two", "/three?x=1#part"},
         {"/one", "/two", "/three"}},
        {"second hop cancelled",
         "/one",
         "/two",
         NavigationOutcome::Cancelled,
         nullptr,
         {"/one", "/two"},
         {"/one"}},
        {"endless", "/loop", nullptr, NavigationOutcome::Failed, "/loop",
         std::vector<std::string>(21, "/loop"), std::vector<std::string>(21, "/loop")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the direction of an earlier case so that it can't act on this one. On the first
        // pass there may be nothing to remove, and the result is ignored.
        std::remove((m_log + ".do").c_str());
        if (c.cancel != nullptr) {
            Direct("cancel " + m_site.URL(c.cancel));
        }
        // The site lives through all the cases, so its list keeps growing. The second case starts
        // at 3 after the first one's three requests, and only the entries from there on are
        // compared.
        size_t requestsBefore = m_site.Paths().size();
        EventRecorder recorder;
        auto window = OpenWindow(recorder.Observer());
        ASSERT_TRUE(window);
        Reply<NavigationResult> reply = window->Navigate(m_site.URL(c.start));
        ASSERT_EQ(reply.status, WaitStatus::Done);
        EXPECT_EQ(reply.value.outcome, c.outcome);
        EXPECT_EQ(reply.value.location, c.location ? m_site.URL(c.location) : "");
        std::vector<std::string> navigations;
        for (const std::string& path : c.navigations) {
            navigations.push_back(m_site.URL(path));
        }
        EXPECT_EQ(recorder.Navigations(), navigations);
        std::vector<std::string> paths = m_site.Paths();
        EXPECT_EQ(std::vector<std::string>(paths.begin() + requestsBefore, paths.end()),
                  c.requests);
        // Every hop that had a response ends with the download at rest.
        BrowserEvent last = recorder.Events().back();
        EXPECT_EQ(last.name, std::string("ProgressChange"));
        EXPECT_EQ(last.progress, 0);
        EXPECT_EQ(last.progressMax, 0);
    }
}

// Covers a server that can't be reached and a scheme that is refused. Unlike a cancelled
// navigation, a failed one moves the location to the URL asked for, and it still raises
// NavigateComplete2 and ends with ProgressChange.
TEST_F(HostTest, APageThatCannotBeHadShowsTheErrorPage) {
    struct Case {
        std::string url;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1:1/", "cannot connect to the server"},
        {"ftp://127.0.0.1/file", "only http URLs can be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EventRecorder recorder;
        auto window = OpenWindow(recorder.Observer());
        ASSERT_TRUE(window);
        Reply<NavigationResult> reply = window->Navigate(c.url);
        ASSERT_EQ(reply.status, WaitStatus::Done);
        EXPECT_EQ(reply.value.outcome, NavigationOutcome::Failed);
        EXPECT_EQ(reply.value.error, c.error);
        EXPECT_EQ(reply.value.location, c.url);
        std::vector<std::string> names = recorder.Names();
        EXPECT_NE(std::find(names.begin(), names.end(), "NavigateComplete2"), names.end());
        EXPECT_EQ(names.back(), "ProgressChange");
    }
}

TEST_F(HostTest, ANavigationFromInsideAHandlerSupersedesTheOneUnderWay) {
    AddHelperObject();
    std::string a = m_site.URL("/a"), b = m_site.URL("/b");
    // Tells the object to navigate to b while it is handling the event for a, so the second
    // navigation starts inside the first one's handler.
    Direct("navigate " + a + " " + b);
    EventRecorder recorder;
    auto window = OpenWindow(recorder.Observer());
    ASSERT_TRUE(window);

    Reply<NavigationResult> superseded = window->Navigate(a);
    ASSERT_EQ(superseded.status, WaitStatus::Done);
    EXPECT_EQ(superseded.value.outcome, NavigationOutcome::Superseded);
    // The reply for a only says that it was replaced; b may still be loading, so its location and
    // log lines are checked after this wait.
    EXPECT_EQ(window->WaitUntilRested(), WaitStatus::Done);
    EXPECT_EQ(window->Location().value, b);
    // An observer hears of an event once its handlers have returned: the inner one first.
    EXPECT_EQ(recorder.Navigations(), (std::vector<std::string>{b, a}));
    // Both navigations are announced, but only b completes and only b is requested: a is dropped
    // before its request goes out.
    EXPECT_EQ(LogCount("event 250"), 2u);
    EXPECT_EQ(LogCount("event 252"), 1u);
    EXPECT_EQ(m_site.Paths(), std::vector<std::string>{"/b"});
}

TEST_F(HostTest, ACloseDispatchedInsideAHandlerWaitsForItToReturn) {
    AddHelperObject();
    std::string a = m_site.URL("/a");
    Direct("close " + a);
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    // Taken while the window is still open, because the log is compared after it has gone.
    std::string t = On(*window);

    // The navigation is cancelled, so nothing of it is still under way when the window closes.
    Reply<NavigationResult> reply = window->Navigate(a);
    EXPECT_EQ(reply.status, WaitStatus::Done);
    EXPECT_EQ(reply.value.outcome, NavigationOutcome::Cancelled);
    // The handler's close has been carried out or is on its way, and asking again still gives
    // Done; after that, other calls report WindowGone.
    EXPECT_EQ(window->Close(), WaitStatus::Done);
    EXPECT_EQ(window->Location().status, WaitStatus::WindowGone);
    std::vector<std::string> lines = LogLines();
    std::vector<std::string> end(lines.end() - 6, lines.end());
    // The order is the point: the handler's modal loop ends first, and only then does the object
    // get event 253, lose its site and go, followed by the library.
    EXPECT_EQ(end, (std::vector<std::string>{"1 modal loop ended " + t,
                                             "1 event 253 " + t + " types=", "1 site null " + t,
                                             "1 destroy " + t, "exit", "unloaded"}));
}

} // namespace
