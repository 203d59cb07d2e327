// The browser host with the real server, loaded through the registry and the loader as the
// browser loads it, against the loopback policy site.

#include "platform/automation/Automation.h"
#include "tests/browser/InstalledFixture.h"

#include <sstream>

namespace {

using EndToEnd = InstalledTest;

TEST_F(EndToEnd, EachNavigationIsDecidedByThePagesPolicy) {
    IgnoreUnknown("no");
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    struct Case {
        const char* page;
        NavigationOutcome outcome;
        const char* location;
    } cases[] = {
        {"accept.html", NavigationOutcome::Loaded, "accept.html"},
        {"reject.html", NavigationOutcome::Cancelled, "accept.html"},
        // A behavior that is none of the four, and no policy where "IgnoreUnknown" is not "No".
        {"other.html", NavigationOutcome::Loaded, "other.html"},
        {"nopolicy.html", NavigationOutcome::Loaded, "nopolicy.html"},
        {"reject.html", NavigationOutcome::Cancelled, "nopolicy.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Reply<NavigationResult> reply = window->Navigate(m_site.URL(c.page));
        ASSERT_EQ(reply.status, WaitStatus::Done);
        EXPECT_EQ(reply.value.outcome, c.outcome);
        EXPECT_EQ(reply.value.location, m_site.URL(c.location));
        EXPECT_EQ(window->Location().value, m_site.URL(c.location));
    }
    // The rejected page had the driver's one HEAD request, and never the browser's GET.
    EXPECT_EQ(m_site.Requests("reject.html"), 1);
}

// Every row of the decision table from a link click is in PromptsTest.cpp.
TEST_F(EndToEnd, ACancelledNavigationLeavesTheHistoryWhereItWas) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    const std::string links = m_site.URL("links.html");
    ASSERT_EQ(window->Navigate(links).value.outcome, NavigationOutcome::Loaded);
    ASSERT_EQ(window->FollowLink(std::string("accept")).value->outcome, NavigationOutcome::Loaded);
    ASSERT_EQ(window->Navigate(m_site.URL("reject.html")).value.outcome,
              NavigationOutcome::Cancelled);
    EXPECT_EQ(window->Back().value->outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(window->Location().value, links);
    EXPECT_EQ(window->Forward().value->outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(window->Location().value, m_site.URL("accept.html"));
}

TEST_F(EndToEnd, AFrameIsCheckedOnItsOwnAndTheRestOfThePageStays) {
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    // No settings: the no-policy prompt asks for the frame alone, and its Cancel leaves the
    // frame empty and the page shown.
    Reply<NavigationResult> reply = window->Navigate(m_site.URL("frames.html"));
    ASSERT_EQ(reply.status, WaitStatus::DialogWaiting);
    EXPECT_EQ(reply.dialog, "P3P Warning");
    automation::Outcome cancelled =
        automation::PressButton(automation::FindWindowByCaption("P3P Warning"), "Cancel");
    EXPECT_TRUE(cancelled.ok) << cancelled.reason;
    ASSERT_EQ(window->WaitUntilRested(), WaitStatus::Done);
    EXPECT_EQ(window->Location().value, m_site.URL("frames.html"));
    std::vector<FrameSummary> frames = window->Frames().value;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].location, m_site.URL("accept.html"));
    EXPECT_EQ(frames[1].location, "");
    EXPECT_EQ(m_site.Requests("nopolicy.html"), 1);

    // A rejected frame stays empty, and the page around it, which has no policy, is still
    // evaluated once it has come to rest, though the last check was the frame's and cancelled:
    // the check's HEAD, the GET, and the evaluation's HEAD.
    IgnoreUnknown("Yes");
    ASSERT_EQ(window->Navigate(m_site.URL("framed.html")).value.outcome, NavigationOutcome::Loaded);
    frames = window->Frames().value;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].location, m_site.URL("accept.html"));
    EXPECT_EQ(frames[1].location, "");
    EXPECT_EQ(m_site.Requests("framed.html"), 3);
}

TEST_F(EndToEnd, TheShownPageIsEvaluatedOnceItHasComeToRest) {
    IgnoreUnknown("Yes");
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    // Requests for the page after each of two visits. A page with a policy: the check's HEAD
    // and the browser's GET, then only the GET, as the stored reference covers it. A page
    // without: the check's HEAD, the GET and the page evaluation's HEAD, which puts it in the
    // no-policy list, so that the second visit has only the GET.
    struct Case {
        const char* page;
        int first;
        int second;
    } cases[] = {
        {"accept.html", 2, 3},
        {"nopolicy.html", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        for (int expected : {c.first, c.second}) {
            Reply<NavigationResult> reply = window->Navigate(m_site.URL(c.page));
            ASSERT_EQ(reply.status, WaitStatus::Done);
            EXPECT_EQ(reply.value.outcome, NavigationOutcome::Loaded);
            EXPECT_EQ(m_site.Requests(c.page), expected);
        }
    }
}

TEST_F(EndToEnd, EachWindowsToolbarCommandReachesItsOwnHelperObject) {
    auto first = OpenWindow();
    auto second = OpenWindow();
    ASSERT_TRUE(first && second);
    // The second window first: its helper object waits under its own thread's id, behind the
    // first window's. Pressed again, the button's object keeps the helper object it found.
    for (BrowserWindow* window : {second.get(), first.get(), second.get()}) {
        Reply<ButtonPress> press = window->PressToolbarButton("P3P");
        ASSERT_EQ(press.status, WaitStatus::Done);
        EXPECT_TRUE(press.value.executed);
        EXPECT_HR(S_OK, press.value.result);
    }
    // A window opened without the helper object: no driver waits for its button.
    ASSERT_EQ(
        RegDeleteKeyA(
            HKEY_LOCAL_MACHINE,
            (std::string(kHelperObjectsKey) + "\\{F2F9786A-C9DC-11d3-85D0-00004CCDD200}").c_str()),
        ERROR_SUCCESS);
    auto third = OpenWindow();
    ASSERT_TRUE(third);
    ButtonPress alone = third->PressToolbarButton("P3P").value;
    EXPECT_TRUE(alone.executed);
    EXPECT_HR(E_FAIL, alone.result);
}

TEST_F(EndToEnd, TheReferenceCacheOutlivesTheBrowserProcess) {
    std::string script = m_root.File("script.txt");
    WriteTextFile(script, "open " + m_site.URL("accept.html") + "\nquit\n");
    auto browse = [&] {
        ProgramRun run = RunProgram(BROWSER_PROGRAM, {"--root", m_root.Path(), "--script", script});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(R"("outcome":"loaded")"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(R"({"command":"quit","ok":true})"), std::string::npos) << run.out;
    };

    browse();
    // Written when the window closed and the server was unloaded.
    std::string cache = ReadTextFile(CacheFile()).value_or("");
    EXPECT_NE(cache.find(m_site.URL("policy/current.xml")), std::string::npos) << cache;
    EXPECT_EQ(m_site.Requests("accept.html"), 2);
    EXPECT_EQ(m_site.Requests("policy/current.xml"), 1);

    // The next process reads the cache: no HEAD for the page, no GET for its policy, only the
    // browser's GET of the page.
    browse();
    EXPECT_EQ(m_site.Requests("accept.html"), 3);
    EXPECT_EQ(m_site.Requests("policy/current.xml"), 1);
}

} // namespace
