#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"

namespace {

class ScriptTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        for (const char* path : {"/a", "/b"}) {
            m_server.Routes().Get(path, [](const httplib::Request&, httplib::Response& response) {
                response.set_content("<html><body>page</body></html>", "text/html");
            });
        }
        m_server.Routes().Get("/frames", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<frameset><frame src=/a name=left></frameset>", "text/html");
        });
        m_server.Start();
    }

    ProgramRun Run(const std::string& script) {
        WriteTextFile(m_root.File("script.txt"), script);
        return RunProgram(BROWSER_PROGRAM,
                          {"--root", m_root.Path(), "--script", m_root.File("script.txt")});
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    HttpServer m_server;
};

TEST_F(ScriptTest, TranscriptOfEventsAndResultsInTheOrderTheyHappen) {
    AddHelperObject();
    HKEY button = CreateKey(HKEY_LOCAL_MACHINE,
                            (std::string(kExtensionsKey) + "\\" + kTestHelperClass).c_str());
    SetString(button, "CLSID", "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
    SetString(button, "ClsidExtension", kTestHelperClass);
    SetString(button, "ButtonText", "Test Button");
    RegCloseKey(button);
    std::string a = m_server.URL("/a"), b = m_server.URL("/b");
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
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        Lines(run.out),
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
            R"({"command":"wait","ok":true})",
            R"({"command":"quit","ok":true})",
            R"({"command":"location","ok":false,"error":"the window is closed"})",
        }));
    // Quitting released the objects and unloaded their library.
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"exit", "unloaded"}));
}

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
        ProgramRun run = RunProgram(BROWSER_PROGRAM, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find("usage:") != std::string::npos, c.exitCode == 2) << run.err;
    }
}

TEST_F(ScriptTest, AFramesNavigationsNameTheFrame) {
    std::string frames = m_server.URL("/frames"), a = m_server.URL("/a");
    ProgramRun run = Run("open " + frames + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        Lines(run.out),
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

TEST_F(ScriptTest, ARegistryItCannotReadIsAnInternalFailureAndStaysAsItWas) {
    const std::string broken = "not a hive\n";
    WriteTextFile(HiveFile(), broken);
    ProgramRun run = Run("location\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("registry keys"), std::string::npos) << run.err;
    EXPECT_EQ(ReadTextFile(HiveFile()), broken);
}

} // namespace
