// The status panel and the policy viewer in the browser with the installed server: the panel
// that the toolbar button opens beside the window and its picture of the page's evaluation, the
// link check it runs, and the viewer opened from it and from a prompt, whose added rule decides
// the next navigation, in this browser process and the next.

#include "platform/automation/Automation.h"
#include "platform/gdi/Gdi.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "server/resources/resource.h"
#include "tests/browser/InstalledFixture.h"
#include "tests/browser/Transcripts.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Pixels.h"

#include <algorithm>

namespace {

using Panel = InstalledTest;

constexpr const char* kPanel = "P3P Status";
constexpr const char* kViewer = "P3P Policy Viewer";

// What the panel's status picture shows, and the bitmap of the server's resources it is.
std::vector<COLORREF> PanelPicture() {
    HWND panel = automation::FindWindowByCaption(kPanel);
    for (const automation::ControlInfo& control : automation::ListControls(panel)) {
        if (control.id == IDC_STATUS_PICTURE) {
            return Pixels(control.picture.value_or(nullptr));
        }
    }
    return {};
}

std::vector<COLORREF> ServerPicture(HMODULE server, WORD id) {
    HBITMAP bitmap = LoadBitmapA(server, MAKEINTRESOURCEA(id));
    std::vector<COLORREF> pixels = Pixels(bitmap);
    DeleteObject(bitmap);
    return pixels;
}

TEST_F(Panel, TheToolbarButtonShowsThePagesEvaluationBesideTheWindow) {
    IgnoreUnknown("Yes");
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    // The window's driver has loaded the server already; this only finds it.
    HMODULE server = LoadLibraryA(m_module.File("Sentrane.dll").c_str());
    ASSERT_NE(server, nullptr);
    struct Case {
        const char* page;
        WORD picture;
    } cases[] = {
        {"accept.html", IDB_STATUS_ACCEPT},
        // No rule matches: the page tells as little as one without a policy.
        {"nomatch.html", IDB_STATUS_UNKNOWN},
        {"nopolicy.html", IDB_STATUS_UNKNOWN},
        {"other.html", IDB_STATUS_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(window->Navigate(m_site.URL(c.page)).value.outcome, NavigationOutcome::Loaded);
        ASSERT_EQ(window->PressToolbarButton("P3P").status, WaitStatus::Done);
        std::vector<COLORREF> shown = PanelPicture();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown, ServerPicture(server, c.picture));
    }
    FreeLibrary(server);

    // Each press puts the panel beside the browser window again, level with its top: on its left
    // where there is room, else on its right, else at the screen's right edge over it.
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    RECT panel{};
    ASSERT_TRUE(GetWindowRect(automation::FindWindowByCaption(kPanel), &panel));
    const int width = panel.right - panel.left;
    struct Place {
        RECT browser;
        int left;
    } places[] = {
        {{width + 10, 40, width + 410, 340}, 10},
        {{0, 20, 400, 320}, 400},
        {{0, 0, screen, 500}, screen - width},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.left);
        const RECT& r = place.browser;
        ASSERT_TRUE(
            MoveWindow(window->Frame(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE));
        ASSERT_EQ(window->PressToolbarButton("P3P").status, WaitStatus::Done);
        ASSERT_TRUE(GetWindowRect(automation::FindWindowByCaption(kPanel), &panel));
        EXPECT_EQ(panel.left, place.left);
        EXPECT_EQ(panel.top, r.top);
        EXPECT_EQ(panel.right - panel.left, width);
    }
}

// References are built by the pages visited, also by those whose navigation was cancelled; the
// link check then marks the links of a page by them alone.
TEST_F(Panel, CheckLinksMarksTheLinksByTheirStoredPoliciesAndUnCheckTakesTheMarksAway) {
    IgnoreUnknown("Yes");
    std::string script;
    for (const char* page : {"accept.html", "reject.html", "warn.html", "inform.html"}) {
        script += "open " + m_site.URL(page) + "\n";
    }
    script += "press \"Information from P3P User Agent\" Cancel\n"
              "wait\n";
    script += "open " + m_site.URL("links.html") +
              "\n"
              "toolbar P3P\n"
              "press \"P3P Status\" \"Check Links\"\n"
              "links\n"
              "controls \"P3P Status\"\n"
              "press \"P3P Status\" UnCheck\n"
              "links\n";
    // The warn prompt is answered in the middle: its open waits.
    script.insert(script.find("open " + m_site.URL("inform.html")),
                  "press \"Warning from P3P User Agent\" Proceed\nwait\n");
    ProgramRun run = RunBrowserScript(m_root, script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> links = LinesStarting(run.out, R"({"command":"links")");
    ASSERT_EQ(links.size(), 2u) << run.out;
    auto link = [&](const char* text, const char* page, const char* colour) {
        return std::string(R"({"text":")") + text + R"(","href":)" +
               (page != nullptr ? "\"" + m_site.URL(page) + "\"" : std::string("null")) +
               R"(,"color":)" + (colour != nullptr ? "\"" + std::string(colour) + "\"" : "null") +
               "}";
    };
    auto list = [&](bool marked) {
        return R"({"command":"links","ok":true,"links":[)" +
               link("accept", "accept.html", nullptr) + "," +
               link("reject", "reject.html", marked ? "RED" : nullptr) + "," +
               link("warn", "warn.html", marked ? "PINK" : nullptr) + "," +
               link("inform", "inform.html", marked ? "PINK" : nullptr) + "," +
               // Never visited: no stored reference covers it.
               link("other", "other.html", marked ? "YELLOW" : nullptr) + "," +
               link("nopolicy", "nopolicy.html", marked ? "YELLOW" : nullptr) + "," +
               // A named anchor is looked up with the empty text.
               link("named", nullptr, marked ? "YELLOW" : nullptr) + "]}";
    };
    EXPECT_EQ(links[0], list(true));
    EXPECT_EQ(links[1], list(false));
    EXPECT_NE(run.out.find(R"("id":4120,"class":"Button","text":"UnCheck")"), std::string::npos)
        << run.out;
    // The link check asks no server about the links' targets.
    EXPECT_EQ(m_site.Requests("other.html"), 0);
}

// A page of a great many links: the check marks each of them and the window keeps answering, all
// within the window's bound for one command.
TEST_F(Panel, TheLinkCheckOfAHundredThousandAnchors) {
    constexpr int kAnchors = 100000;
    HttpServer site;
    site.Routes().Get("/big", [&](const httplib::Request&, httplib::Response& response) {
        std::string page = "<html><body>";
        for (int i = 0; i < kAnchors; ++i) {
            // Every other link goes where the page's own policy covers it.
            page += i % 2 == 0 ? "<a href=/big?" + std::to_string(i) + ">" : "<a href=/other>";
            page += std::to_string(i) + "</a>\n";
        }
        response.set_header("Opt", "\"http://www.w3.org/2000/P3Pv1\";ns=11");
        response.set_header("11-Policy", site.URL("/policy.xml"));
        response.set_header("11-Prefix", "/big");
        response.set_content(page + "</body></html>", "text/html");
    });
    site.Routes().Get("/policy.xml", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<POLICY><STATEMENT><PURPOSE><current/></PURPOSE></STATEMENT></POLICY>", "text/xml");
    });
    site.Start();
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Navigate(site.URL("/big")).value.outcome, NavigationOutcome::Loaded);
    ASSERT_EQ(window->PressToolbarButton("P3P").status, WaitStatus::Done);
    automation::Outcome checked =
        automation::PressButton(automation::FindWindowByCaption(kPanel), "Check Links");
    ASSERT_TRUE(checked.ok) << checked.reason;
    Reply<std::vector<LinkSummary>> links = window->Links();
    ASSERT_EQ(links.status, WaitStatus::Done);
    ASSERT_EQ(links.value.size(), static_cast<size_t>(kAnchors));
    EXPECT_EQ(std::count_if(links.value.begin(), links.value.end(),
                            [](const LinkSummary& link) { return link.colour == "YELLOW"; }),
              kAnchors / 2);
    EXPECT_EQ(std::count_if(links.value.begin(), links.value.end(),
                            [](const LinkSummary& link) { return !link.colour; }),
              kAnchors / 2);
}

// Only the window's own document is checked: a frame's links keep their colours.
TEST_F(Panel, TheLinkCheckLeavesTheFramesLinksAlone) {
    IgnoreUnknown("Yes");
    HttpServer site;
    auto page = [&](const char* path, std::string body) {
        site.Routes().Get(path, [&site, body](const httplib::Request&, httplib::Response& r) {
            r.set_header("Opt", "\"http://www.w3.org/2000/P3Pv1\";ns=11");
            r.set_header("11-Policy", site.URL("/policy.xml"));
            r.set_header("11-Prefix", "/inner");
            r.set_content(body, "text/html");
        });
    };
    page("/framed", "<body><a href=/elsewhere>outside</a> <iframe name=inner src=/inner></iframe>");
    page("/inner", "<body><a href=/elsewhere>inside</a>");
    site.Routes().Get("/policy.xml", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<POLICY><STATEMENT><PURPOSE><current/></PURPOSE></STATEMENT></POLICY>", "text/xml");
    });
    site.Start();
    ProgramRun run = RunBrowserScript(m_root, "open " + site.URL("/framed") +
                                                  "\ntoolbar P3P\npress \"P3P Status\" \"Check "
                                                  "Links\"\nlinks\nlinks inner\n");
    std::vector<std::string> links = LinesStarting(run.out, R"({"command":"links")");
    ASSERT_EQ(links.size(), 2u) << run.out;
    EXPECT_EQ(links[0], R"({"command":"links","ok":true,"links":[{"text":"outside","href":")" +
                            site.URL("/elsewhere") + R"(","color":"YELLOW"}]})");
    EXPECT_EQ(links[1], R"({"command":"links","ok":true,"links":[{"text":"inside","href":")" +
                            site.URL("/elsewhere") + R"(","color":null}]})");
}

// A rule added from the viewer decides the next navigation to the page and is there for the next
// browser process; the viewer opens from the panel too.
TEST_F(Panel, ARuleAddedInTheViewerDecidesTheNextNavigationAndOutlivesTheBrowser) {
    const std::string links = m_site.URL("links.html");
    const std::string warn = "\"Warning from P3P User Agent\"";
    const std::string viewer = "\"" + std::string(kViewer) + "\"";
    ProgramRun run = RunBrowserScript(
        m_root, "open " + links + "\nclick warn\npress " + warn + " \"View Policy...\"\nchoose " +
                    viewer + " " + std::to_string(IDC_CHOICE_ACCEPT) + "\npress " + viewer +
                    " Modify\nclose " + viewer + "\npress " + warn + " Cancel\nwait\nclick warn\n" +
                    "toolbar P3P\npress \"P3P Status\" \"View Policy\"\ncontrols " + viewer +
                    "\nclose " + viewer + "\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> clicks = LinesStarting(run.out, R"({"command":"click")");
    ASSERT_EQ(clicks.size(), 2u) << run.out;
    EXPECT_EQ(clicks[0],
              R"({"command":"click","ok":true,"waiting":"Warning from P3P User Agent"})");
    EXPECT_EQ(clicks[1], R"({"command":"click","ok":true,"outcome":"loaded","location":")" +
                             m_site.URL("warn.html") + R"("})");
    // The viewer of the panel shows the page's new result, with its behavior.
    EXPECT_NE(run.out.find(R"("id":4118,"class":"Edit","text":"accept")"), std::string::npos)
        << run.out;
    EXPECT_NE(ReadTextFile(m_module.File("pref.xml")).value_or("").find("behavior=\"accept\""),
              std::string::npos);

    run = RunBrowserScript(m_root, "open " + links + "\nclick warn\n");
    EXPECT_EQ(ResultLines(run.out).back(),
              R"({"command":"click","ok":true,"outcome":"loaded","location":")" +
                  m_site.URL("warn.html") + R"("})");
    EXPECT_EQ(run.out.find("dialog-opened"), std::string::npos) << run.out;
}

} // namespace
