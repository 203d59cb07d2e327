// The band in the browser's band strip with the installed server: the script's "band" tells
// which status picture a person sees there after each page, from the pixels the band paints.

#include "server/resources/resource.h"
#include "tests/browser/InstalledFixture.h"
#include "tests/browser/Transcripts.h"

#include <filesystem>

namespace {

constexpr const char* kBandClass = "{F2F97869-C9DC-11D3-85D0-00004CCDD200}";
constexpr const char* kInform = "\"Information from P3P User Agent\"";
constexpr const char* kViewer = "\"P3P Policy Viewer\"";

// The band's class registered beside the installed server, with its pictures, and listed for
// the browser's band strip, as the README says to do by hand.
class Band : public InstalledTest {
protected:
    void SetUp() override {
        InstalledTest::SetUp();
        std::filesystem::copy(SENTRANE_IMAGE_DIR, m_module.File("images"));
        HKEY server = CreateKey(HKEY_CLASSES_ROOT,
                                (std::string("CLSID\\") + kBandClass + "\\InprocServer32").c_str());
        ASSERT_EQ(SetString(server, nullptr, m_module.File("Sentrane.dll")), ERROR_SUCCESS);
        ASSERT_EQ(SetString(server, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
        RegCloseKey(server);
        List(true);
    }

    void List(bool listed) {
        HKEY toolbar = CreateKey(HKEY_LOCAL_MACHINE, kToolbarKey);
        if (listed) {
            EXPECT_EQ(SetString(toolbar, kBandClass, ""), ERROR_SUCCESS);
        } else {
            EXPECT_EQ(RegDeleteValueA(toolbar, kBandClass), ERROR_SUCCESS);
        }
        RegCloseKey(toolbar);
    }

    struct Step {
        std::string command;
        // The band's result line; empty for a command whose result is not looked at.
        std::string band;
    };

    void Expect(const std::vector<Step>& steps) {
        std::string script;
        std::vector<std::string> expected;
        for (const Step& step : steps) {
            script += step.command + "\n";
            if (!step.band.empty()) {
                expected.push_back(step.band);
            }
        }
        ProgramRun run = RunBrowserScript(m_root, script);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The steps that lead to each page succeed, or the bands would be seen elsewhere.
        std::vector<std::string> failed = LinesStarting(run.out, R"({"command":)");
        std::erase_if(failed, [](const std::string& line) {
            return line.find(R"("ok":true)") != std::string::npos ||
                   line.starts_with(R"({"command":"band")");
        });
        EXPECT_EQ(failed, std::vector<std::string>{}) << run.out;
        std::vector<std::string> bands = LinesStarting(run.out, R"({"command":"band")");
        EXPECT_EQ(bands, expected) << run.out;
    }
};

std::string Shows(const char* picture) {
    return R"({"command":"band","ok":true,"band":{"shown":true,"picture":)" +
           (picture != nullptr ? "\"" + std::string(picture) + "\"" : std::string("null")) + "}}";
}

TEST_F(Band, ItShowsThePictureOfEachShownPagesEvaluation) {
    const std::string links = "open " + m_site.URL("links.html");
    Expect({
        // Before the first page there is no result, though the band paints a picture.
        {"band", Shows(nullptr)},
        {links, ""},
        {"band", Shows("accept")},
        // A rejected page is never shown: the band stays with the page that stays.
        {"click reject", ""},
        {"band", Shows("accept")},
        // So it does while a prompt asks about the next page, and until that page has come.
        {"click inform", ""},
        {"band", Shows("accept")},
        {std::string("press ") + kInform + " Proceed", ""},
        {"wait", ""},
        {"band", Shows("prompt")},
        {"open " + m_site.URL("warn.html"), ""},
        {"press \"Warning from P3P User Agent\" Proceed", ""},
        {"wait", ""},
        {"band", Shows("prompt")},
        {"open " + m_site.URL("other.html"), ""},
        {"band", Shows("unknown")},
        {"open " + m_site.URL("nopolicy.html"), ""},
        {"press \"P3P Warning\" Proceed", ""},
        {"wait", ""},
        {"band", Shows("unknown")},
        // A rule added from the prompt's viewer decides the page's own evaluation once it has
        // come, though the prompt let it through.
        {links, ""},
        {"click inform", ""},
        {std::string("press ") + kInform + " \"View Policy...\"", ""},
        {std::string("choose ") + kViewer + " " + std::to_string(IDC_CHOICE_REJECT), ""},
        {std::string("press ") + kViewer + " Modify", ""},
        {std::string("close ") + kViewer, ""},
        {std::string("press ") + kInform + " Proceed", ""},
        {"wait", ""},
        {"band", Shows("reject")},
        {"band now", R"({"command":"band","ok":false,"error":"band takes no argument"})"},
        {"quit", ""},
        {"band", R"({"command":"band","ok":false,"error":"the window is closed"})"},
    });
}

TEST_F(Band, APictureThatDidNotLoadAndABandThatIsNotListedShowNothing) {
    std::filesystem::remove(m_module.File("images/s_accept.bmp"));
    Expect({{"open " + m_site.URL("accept.html"), ""}, {"band", Shows(nullptr)}});
    List(false);
    Expect({{"open " + m_site.URL("accept.html"), ""},
            {"band", R"({"command":"band","ok":true,"band":{"shown":false,"picture":null}})"}});
}

} // namespace
