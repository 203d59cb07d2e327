// The navigation check's decision table in the browser program with the installed server: each
// row from a click on a link, the prompts answered through the script mode as a person answers
// them.

#include "server/resources/resource.h"
#include "tests/browser/InstalledFixture.h"
#include "tests/browser/Transcripts.h"

namespace {

using Prompts = InstalledTest;

constexpr const char* kWarn = "Warning from P3P User Agent";
constexpr const char* kInform = "Information from P3P User Agent";
constexpr const char* kNoPolicy = "P3P Warning";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

struct Row {
    const char* link;
    const char* prompt; // null: none is shown
    bool tick;          // the no-policy prompt's check box
    const char* answer; // a button's text; null: the close box
    int result;         // the id the prompt ends with
    bool cancelled;
};

// Each row as a script: the page of links, the click, the answer, and where the window is then.
struct RowScript {
    std::string script;
    std::vector<std::string> results;
    std::vector<std::string> closed;
};

RowScript Script(const std::vector<Row>& rows, const PolicySite& site) {
    const std::string links = site.URL("links.html");
    auto loaded = [](const std::string& command, const std::string& url) {
        return R"({"command":")" + command + R"(","ok":true,"outcome":"loaded","location":")" +
               url + R"("})";
    };
    RowScript made;
    for (const Row& row : rows) {
        std::string target = row.cancelled ? links : site.URL(std::string(row.link) + ".html");
        made.script += "open " + links + "\nclick " + row.link + "\n";
        made.results.push_back(loaded("open", links));
        if (row.prompt == nullptr) {
            made.results.push_back(
                row.cancelled
                    ? R"({"command":"click","ok":true,"outcome":"cancelled","location":")" + links +
                          R"("})"
                    : loaded("click", target));
        } else {
            made.results.push_back(R"({"command":"click","ok":true,"waiting":")" +
                                   std::string(row.prompt) + R"("})");
            if (row.tick) {
                made.script +=
                    "tick " + Quoted(row.prompt) + " " + std::to_string(IDC_ALWAYS_ACCESS) + "\n";
                made.results.push_back(R"({"command":"tick","ok":true})");
            }
            made.script += row.answer != nullptr
                               ? "press " + Quoted(row.prompt) + " " + row.answer + "\n"
                               : "close " + Quoted(row.prompt) + "\n";
            made.results.push_back(R"({"command":")" +
                                   std::string(row.answer != nullptr ? "press" : "close") +
                                   R"(","ok":true})");
            made.script += "wait\n";
            made.results.push_back(R"({"command":"wait","ok":true,"waiting":null})");
            made.closed.push_back(R"({"event":"dialog-closed","caption":")" +
                                  std::string(row.prompt) + R"(","result":)" +
                                  std::to_string(row.result) + "}");
        }
        made.script += "location\n";
        made.results.push_back(R"({"command":"location","ok":true,"location":")" + target +
                               R"("})");
    }
    return made;
}

TEST_F(Prompts, EveryRowOfTheDecisionTableFromALinkClick) {
    // Without a settings file the no-policy prompt is asked.
    const std::vector<Row> rows = {
        {"accept", nullptr, false, nullptr, 0, false},
        {"reject", nullptr, false, nullptr, 0, true},
        // A behavior that is none of the four: its letters differ in case.
        {"other", nullptr, false, nullptr, 0, false},
        // The warn prompt's default button, id 1, is "&Cancel"; the close box is Cancel's id 2.
        {"warn", kWarn, false, "Proceed", 2, false},
        {"warn", kWarn, false, "Cancel", 1, true},
        {"warn", kWarn, false, nullptr, 2, false},
        {"inform", kInform, false, "Proceed", 1, false},
        {"inform", kInform, false, "Cancel", 2, true},
        {"inform", kInform, false, nullptr, 2, true},
        {"nopolicy", kNoPolicy, false, "Proceed", 1, false},
        {"nopolicy", kNoPolicy, true, "Cancel", 2, true},
        {"nopolicy", kNoPolicy, true, nullptr, 2, true},
    };
    RowScript made = Script(rows, m_site);
    ProgramRun run = RunBrowserScript(m_root, made.script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ResultLines(run.out), made.results);
    EXPECT_EQ(LinesStarting(run.out, R"({"event":"dialog-closed")"), made.closed);
    // Only the proceed with the box ticked writes the setting.
    EXPECT_FALSE(ReadTextFile(m_module.File("P3P.ini")));

    made = Script({{"nopolicy", kNoPolicy, true, "Proceed", 1, false},
                   {"nopolicy", nullptr, false, nullptr, 0, false}},
                  m_site);
    run = RunBrowserScript(m_root, made.script);
    EXPECT_EQ(ResultLines(run.out), made.results);
    EXPECT_NE(ReadTextFile(m_module.File("P3P.ini")).value_or("").find("IgnoreUnknown=Yes"),
              std::string::npos);
}

TEST_F(Prompts, TheBrowserWindowTakesNoInputWhileAPromptWaits) {
    const std::string browser = "{" + std::string(kBrowserCaption) + R"(,"enabled":)";
    ProgramRun run = RunBrowserScript(m_root, "open " + m_site.URL("links.html") +
                                                  "\nclick inform\nwindows\nclose \"Sentrane "
                                                  "browser\"\npress " +
                                                  Quoted(kInform) + " Proceed\nwait\nwindows\n");
    std::vector<std::string> results = ResultLines(run.out);
    ASSERT_EQ(results.size(), 7u) << run.out;
    EXPECT_EQ(results[2], R"({"command":"windows","ok":true,"windows":[{"caption":")" +
                              std::string(kInform) + R"(","enabled":true},)" + browser +
                              "false}]}");
    EXPECT_EQ(results[3].find(R"({"command":"close","ok":false,"error":)"), 0u) << results[3];
    EXPECT_EQ(results[6], R"({"command":"windows","ok":true,"windows":[)" + browser + "true}]}");
}

// "View Policy..." opens a viewer on a copy of the prompt's result each time; the viewers stay
// when the prompt has been answered.
TEST_F(Prompts, ViewersOpenedFromAPromptOutliveIt) {
    const std::string viewer = "P3P Policy Viewer";
    ProgramRun run = RunBrowserScript(
        m_root, "open " + m_site.URL("links.html") + "\nclick warn\npress " + Quoted(kWarn) +
                    " \"View Policy...\"\npress " + Quoted(kWarn) + " 3\nwait\npress " +
                    Quoted(kWarn) + " Proceed\nwait\nwindows\nlocation\nclose " + Quoted(viewer) +
                    "\nclose " + Quoted(viewer) + "\nwindows\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> results = ResultLines(run.out);
    ASSERT_EQ(results.size(), 12u) << run.out;
    // The prompt still waits while its viewers are open.
    EXPECT_EQ(results[4],
              R"({"command":"wait","ok":true,"waiting":")" + std::string(kWarn) + R"("})");
    EXPECT_EQ(results[6], R"({"command":"wait","ok":true,"waiting":null})");
    EXPECT_EQ(results[7], R"({"command":"windows","ok":true,"windows":[{"caption":")" + viewer +
                              R"(","enabled":true},{"caption":")" + viewer +
                              R"(","enabled":true},{)" + kBrowserCaption + R"(,"enabled":true}]})");
    EXPECT_EQ(results[8], R"({"command":"location","ok":true,"location":")" +
                              m_site.URL("warn.html") + R"("})");
    EXPECT_EQ(results[11], R"({"command":"windows","ok":true,"windows":[{)" +
                               std::string(kBrowserCaption) + R"(,"enabled":true}]})");
    EXPECT_EQ(
        LinesStarting(run.out, R"({"event":"dialog-opened","caption":"P3P Policy Viewer"})").size(),
        2u);
}

} // namespace
