/*
 * Drives the built browser program with command scripts against a local HTTP server and checks the
 * JSON lines it prints, its error text and its exit code. A test first prepares the state the
 * program will find (registry values, the helper's directions, pages on the server), then builds a
 * script, runs the program to its end and compares the transcript with expected lines. Events and
 * command results share one output stream, so some tests compare the whole stream, where order
 * matters, and others only the result lines. What the helper object did inside the program is read
 * from its log afterwards.
 */
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/Transcripts.h"
#include "tests/support/HttpServer.h"

namespace {

// Adds to the browser fixture a server with four small pages and the helpers that prepare and run
// a script. GoogleTest builds a new fixture for each test, so the server and its routes are not
// shared between tests.
class ScriptTest : public BrowserTest {
protected:
    // The base fixture is set up first, and the routes are in place before the server starts to
    // answer. Tests ask for URLs only after this has run.
    void SetUp() override {
        BrowserTest::SetUp();
        // Both paths serve the same page, so only the location in the transcript tells them apart.
        for (const char* path : {"/a", "/b"}) {
            m_server.Routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
                response.set_content("<html><body>page</body></html>", "text/html");
            });
        }
        // Opening this page makes two navigations: the window's own, and that of the frame "left"
        // to /a.
        m_server.Routes().Get("/frames", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<frameset><frame src=/a name=left></frameset>", "text/html");
        });
        // Three anchors for three cases: a relative address whose text has two spaces in a row, an
        // anchor with a name but no href, and a link whose target is the iframe "side". The iframe
        // itself begins at /a, so a click on the third link, to /b, shows as a change of the
        // frame's location.
        m_server.Routes().Get("/links", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<body><a href=a>First  page</a> <a name=top>Named</a> "
                          "<a href=/b target=side>Beside</a> <iframe name=side src=/a></iframe>",
                          "text/html");
        });
        m_server.Start();
    }

    ProgramRun Run(const std::string& script) { return RunBrowserScript(m_root, script); }

    // Registers a toolbar button in the way Internet Explorer reads its extensions: the fixed
    // CLSID says that the button runs a COM object, and ClsidExtension names that object's class,
    // here the helper's. The key is named after the helper's class, so a second call in one test
    // replaces the first button's text instead of adding a button. Call it before Run, so that the
    // program finds the key when it starts.
    void AddButton(const std::string& text) {
        HKEY button = CreateKey(HKEY_LOCAL_MACHINE,
                                (std::string(kExtensionsKey) + "\\" + kTestHelperClass).c_str());
        SetString(button, "CLSID", "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
        SetString(button, "ClsidExtension", kTestHelperClass);
        SetString(button, "ButtonText", text);
        RegCloseKey(button);
    }

    // Takes out of lines the first line after the line after: a result that races with the
    // events of a navigation going on behind it.
    static void TakeOut(std::vector<std::string>& lines, const std::string& line,
                        const std::string& after) {
        // The search for the line begins at the marker and not at the top, because the same text
        // may stand earlier. With two equal press results in the transcript, the one before the
        // marker stays and the one after it goes.
        auto from = std::find(lines.begin(), lines.end(), after);
        // A failed ASSERT leaves only this helper, with the lines unchanged; the calling test goes
        // on to its own comparison. The macro also requires the function to return void.
        ASSERT_NE(from, lines.end()) << after;
        auto at = std::find(from, lines.end(), line);
        ASSERT_NE(at, lines.end()) << line << " after " << after;
        lines.erase(at);
    }

    HttpServer m_server;
};

TEST_F(ScriptTest, TranscriptOfEventsAndResultsInTheOrderTheyHappen) {
    AddHelperObject();
    AddButton("Test Button");
    std::string a = m_server.URL("/a"), b = m_server.URL("/b");
    // The helper now sets the cancel flag for b alone, so the first open loads a and the second
    // must leave the window there.
    Direct("cancel " + b);

    ProgramRun run = Run("# the first commands\n"
                         "location\n"
                         "\n"
                         "open " +
                         a +
                         "\r\n"
                         "  open " +
                         b +
                         "\n"
                         "location\n"
                         "toolbar \"Test Button\"\n"
                         "toolbar Missing\n"
                         "toolbar \"unclosed\n" +
                         std::string(9000, 'x') +
                         "\n"
                         "frobnicate now\n"
                         "open\n"
                         "wait\n"
                         "quit\n"
                         "location\n");
    // Failed commands do not change the exit code: the script goes on after each of them and the
    // program still ends with 0.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole stream is compared, so each event must stand before the result of the command that
    // caused it. The cancelled open has neither NavigateComplete2 nor ProgressChange, and its
    // result gives a, the page still shown. After quit the last command is still answered, with an
    // error.
    EXPECT_EQ(
        TranscriptLines(run.out),
        (std::vector<std::string>{
            R"({"command":"location","ok":true,"location":""})",
            R"({"event":"BeforeNavigate2","url":")" + a + R"(","frame":null,"cancelled":false})",
            R"({"event":"NavigateComplete2","url":")" + a + R"(","frame":null})",
            R"({"event":"ProgressChange","progress":0,"max":0})",
            R"({"command":"open","ok":true,"outcome":"loaded","location":")" + a + R"("})",
            R"({"event":"BeforeNavigate2","url":")" + b + R"(","frame":null,"cancelled":true})",
            R"({"command":"open","ok":true,"outcome":"cancelled","location":")" + a + R"("})",
            R"({"command":"location","ok":true,"location":")" + a + R"("})",
            R"({"command":"toolbar","ok":true,"button":"Test Button","executed":true,)"
            R"("result":"0x00000000"})",
            R"({"command":"toolbar","ok":false,"error":"no toolbar button \"Missing\""})",
            R"({"command":null,"ok":false,"error":"line 9: a double quote is not closed"})",
            R"({"command":null,"ok":false,"error":"line 10: longer than 8192 bytes"})",
            R"({"command":"frobnicate","ok":false,"error":"unknown command"})",
            R"({"command":"open","ok":false,"error":"open takes one URL"})",
            R"({"command":"wait","ok":true,"waiting":null})",
            R"({"command":"quit","ok":true})",
            R"({"command":"location","ok":false,"error":"the window is closed"})",
        }));
    // Quitting released the objects and unloaded their library.
    std::vector<std::string> lines = LogLines();
    // Without two lines, the iterator two before the end used next would be undefined behavior, so
    // the test has to stop here.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"exit", "unloaded"}));
}

// A dialog that a handler shows inside BeforeNavigate2 holds the navigation until it is answered
// through the dialog commands; one shown by a button's command holds the command.
TEST_F(ScriptTest, DialogsThatTheWindowWaitsOn) {
    AddHelperObject();
    AddButton("Test Button");
    std::string a = m_server.URL("/a"), b = m_server.URL("/b");
    // Both directions hold for the whole run: each navigation to b asks, and so does each press of
    // the button.
    Direct("ask " + b);
    Direct("ask exec");
    const std::string question = kTestHelperQuestion;
    const std::string opened = R"({"event":"dialog-opened","caption":"Helper question"})";
    // The result is the id the message box returns: 1 for OK, 2 for Cancel.
    auto closed = [](int result) {
        return R"({"event":"dialog-closed","caption":"Helper question","result":)" +
               std::to_string(result) + "}";
    };
    auto before = [](const std::string& url, bool cancelled) {
        return R"({"event":"BeforeNavigate2","url":")" + url + R"(","frame":null,"cancelled":)" +
               (cancelled ? "true" : "false") + "}";
    };
    // The two events that follow when a navigation of the window is let through, in this order; a
    // cancelled one has neither.
    auto loaded = [](const std::string& url) {
        return std::vector<std::string>{R"({"event":"NavigateComplete2","url":")" + url +
                                            R"(","frame":null})",
                                        R"({"event":"ProgressChange","progress":0,"max":0})"};
    };
    // The two answers to wait: the first while a box is still open, the second when nothing holds
    // the window any more.
    const std::string waiting = R"({"command":"wait","ok":true,"waiting":"Helper question"})";
    const std::string rested = R"({"command":"wait","ok":true,"waiting":null})";
    const std::string okPressed = R"({"command":"press","ok":true})";

    // Three boxes open in turn. The first, for b, is answered by the button's text Cancel, so the
    // window stays on a; quit is refused while it is open. The second, for b again, is answered by
    // the id 1, which is OK, and b loads. The third comes from the toolbar button and is closed by
    // its close box. The wait after each answer lets the held navigation or command finish before
    // the script goes on.
    ProgramRun run = Run("open " + a + "\nopen " + b +
                         "\n"
                         "windows\n"
                         "wait\n"
                         "quit\n"
                         "press \"Helper question\" Cancel\n"
                         "wait\n"
                         "location\n"
                         "open " +
                         b +
                         "\n"
                         "press \"Helper question\" 1\n"
                         "wait\n"
                         "press \"Helper question\" OK\n"
                         "tick \"Helper question\" first\n"
                         "toolbar \"Test Button\"\n"
                         "press \"Helper question\" Retry\n"
                         "close \"Helper question\"\n"
                         "wait\n"
                         "quit\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = TranscriptLines(run.out);
    // Once OK is in, the navigation goes on behind the press.
    TakeOut(lines, okPressed, closed(1));
    // The expected list is put together in the order of the script, with the two events of a
    // finished load inserted after each navigation that goes through.
    std::vector<std::string> expected{before(a, false)};
    for (const std::string& line : loaded(a)) {
        expected.push_back(line);
    }
    // From the end of the first load to the second question's answer. The press of Cancel keeps
    // its place after the cancelled event; the press of OK is absent after closed(1), since it was
    // taken out of the actual lines above.
    for (const std::string& line : std::vector<std::string>{
             R"({"command":"open","ok":true,"outcome":"loaded","location":")" + a + R"("})",
             opened,
             R"({"command":"open","ok":true,"waiting":"Helper question"})",
             // The browser's window is disabled while its box is open.
             R"({"command":"windows","ok":true,"windows":[{"caption":"Helper question",)"
             R"("enabled":true},{)" +
                 std::string(kBrowserCaption) + R"(,"enabled":false}]})",
             waiting,
             R"({"command":"quit","ok":false,"error":"a dialog is waiting for an answer: )"
             R"(\"Helper question\""})",
             closed(2),
             before(b, true),
             okPressed,
             rested,
             R"({"command":"location","ok":true,"location":")" + a + R"("})",
             opened,
             R"({"command":"open","ok":true,"waiting":"Helper question"})",
             closed(1),
             before(b, false),
         }) {
        expected.push_back(line);
    }
    for (const std::string& line : loaded(b)) {
        expected.push_back(line);
    }
    // The second press of OK fails because its box has already been answered. The tick fails
    // because "first" is not an id, and Retry fails without closing the box, which still waits for
    // the close that follows.
    for (
        const std::string& line : std::vector<std::string>{
            rested,
            R"({"command":"press","ok":false,"error":"there is no window \"Helper question\""})",
            R"({"command":"tick","ok":false,)"
            R"("error":"tick takes a window's caption and a check box's id"})",
            opened,
            R"({"command":"toolbar","ok":true,"button":"Test Button","waiting":"Helper question"})",
            R"({"command":"press","ok":false,"error":"there is no button \"Retry\""})",
            // A box with only OK answers its close box with OK.
            closed(1),
            R"({"command":"close","ok":true})",
            rested,
            R"({"command":"quit","ok":true})",
        }) {
        expected.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    // Three boxes were answered, but only two of the answers are logged under object 1.
    EXPECT_EQ(LogLinesStarting("1 answer").size(), 2u);
}

// A script that ends while the window waits on a dialog cannot close it: the program says so at
// once and ends, rather than waiting for an answer that cannot come.
TEST_F(ScriptTest, AScriptThatEndsWhileADialogWaits) {
    AddHelperObject();
    Direct("ask " + m_server.URL("/b"));
    // No press follows, so the question raised by this open can never be answered from the script.
    ProgramRun run = Run("open " + m_server.URL("/b") + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("a dialog is waiting for an answer: \"Helper question\""),
              std::string::npos)
        << run.err;
    // The result of the open is still printed before the program gives up, so a reader of the
    // transcript can see which dialog was waiting.
    EXPECT_NE(run.out.find(R"("waiting":"Helper question")"), std::string::npos) << run.out;
}

// Exit code 2 stands for a call the program cannot use, and a script file that does not exist
// counts as one. An empty script is no error and ends with 0.
TEST_F(ScriptTest, UsageErrorsAndFailures) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"--script"}, 2},
        {{"--script", ""}, 2},
        {{"--verbose", "--script", "-"}, 2},
        {{"--root", m_root.Path(), "--script", m_root.File("missing.txt")}, 2},
        // Standard input is empty here: nothing to run, nothing printed.
        {{"--root", m_root.Path(), "--script", "-"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // The program is started directly, because Run would always supply a root and a script
        // file.
        ProgramRun run = RunProgram(BROWSER_PROGRAM, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        // Compares two truth values, so the usage text must appear with exit code 2 and must be
        // absent with 0.
        EXPECT_EQ(run.err.find("usage:") != std::string::npos, c.exitCode == 2) << run.err;
    }
}

// The frame field is null for the window and holds the frame's name otherwise. The frame's
// navigation begins before the outer page reports completion, and ProgressChange comes once, after
// both have completed.
TEST_F(ScriptTest, AFramesNavigationsNameTheFrame) {
    std::string frames = m_server.URL("/frames"), a = m_server.URL("/a");
    ProgramRun run = Run("open " + frames + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        TranscriptLines(run.out),
        (std::vector<std::string>{
            R"({"event":"BeforeNavigate2","url":")" + frames +
                R"(","frame":null,"cancelled":false})",
            R"({"event":"BeforeNavigate2","url":")" + a + R"(","frame":"left","cancelled":false})",
            R"({"event":"NavigateComplete2","url":")" + frames + R"(","frame":null})",
            R"({"event":"NavigateComplete2","url":")" + a + R"(","frame":"left"})",
            R"({"event":"ProgressChange","progress":0,"max":0})",
            R"({"command":"open","ok":true,"outcome":"loaded","location":")" + frames + R"("})",
        }));
}

TEST_F(ScriptTest, LinksFramesAndTheHistory) {
    std::string links = m_server.URL("/links"), a = m_server.URL("/a"), b = m_server.URL("/b");
    // The location is the window's, also when only a frame has moved: the click on "Beside"
    // expects the links page here, and the frames command after it shows the frame at /b.
    auto at = [](const std::string& command, const std::string& url) {
        return R"({"command":")" + command + R"(","ok":true,"outcome":"loaded","location":")" +
               url + R"("})";
    };
    // Each step is one command and its one result, and depends on the page and history left by the
    // steps before it. The first ones run before any page is open. A link is named by its text,
    // with runs of spaces reduced to one, or by # and its index from zero: #0 is "First page",
    // while #7 lies beyond the three anchors. "Named" cannot be clicked because it has no href.
    struct Step {
        std::string command;
        std::string result;
    } steps[] = {
        {"links", R"({"command":"links","ok":true,"links":[]})"},
        // No band is listed for the strip.
        {"band", R"({"command":"band","ok":true,"band":{"shown":false,"picture":null}})"},
        {"back", R"({"command":"back","ok":false,"error":"there is no page before this one"})"},
        {"address " + links, at("address", links)},
        {"links", R"({"command":"links","ok":true,"links":[{"text":"First page","href":")" + a +
                      R"(","color":null},{"text":"Named","href":null,"color":null},)"
                      R"({"text":"Beside","href":")" +
                      b + R"(","color":null}]})"},
        {"frames",
         R"({"command":"frames","ok":true,"frames":[{"name":"side","location":")" + a + R"("}]})"},
        {"links side", R"({"command":"links","ok":true,"links":[]})"},
        {"links top", R"({"command":"links","ok":false,"error":"there is no frame \"top\""})"},
        // A link whose target names a frame navigates the frame alone.
        {"click Beside", at("click", links)},
        {"frames",
         R"({"command":"frames","ok":true,"frames":[{"name":"side","location":")" + b + R"("}]})"},
        {"click Named", R"({"command":"click","ok":false,"error":"there is no link \"Named\""})"},
        {"click #7", R"({"command":"click","ok":false,"error":"there is no link \"#7\""})"},
        {"click #0", at("click", a)},
        {"back", at("back", links)},
        {"forward", at("forward", a)},
        {"forward",
         R"({"command":"forward","ok":false,"error":"there is no page after this one"})"},
        {"click \"First page\"",
         R"({"command":"click","ok":false,"error":"there is no link \"First page\""})"},
        {"back", at("back", links)},
        {"click \"First page\"", at("click", a)},
        {"click #x", R"({"command":"click","ok":false,"error":"there is no link \"#x\""})"},
        {"address", R"({"command":"address","ok":false,"error":"address takes one URL"})"},
    };
    std::string script;
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        script += step.command + "\n";
        expected.push_back(step.result);
    }
    ProgramRun run = Run(script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only results are compared, so the events of the many navigations need not be listed.
    EXPECT_EQ(ResultLines(run.out), expected);
}

// An unreadable registry ends the program with 1, unlike the 2 of a usage error, and before the
// script's command has printed anything.
TEST_F(ScriptTest, ARegistryItCannotReadIsAnInternalFailureAndStaysAsItWas) {
    const std::string broken = "not a hive\n";
    // The file is replaced before the program starts, so this text is what it finds in place of
    // its registry.
    WriteTextFile(HiveFile(), broken);
    ProgramRun run = Run("location\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("registry keys"), std::string::npos) << run.err;
    // ReadTextFile gives an optional, which equals the string only when it holds the same text, so
    // a hive that was deleted or written anew fails the test as well.
    EXPECT_EQ(ReadTextFile(HiveFile()), broken);
}

} // namespace
