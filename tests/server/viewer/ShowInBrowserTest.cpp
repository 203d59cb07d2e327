// "Show XML code..." and "Show in Natural Language...": the desktop's HTML program, here a
// recording program registered for HTML in a desktop of the test's own, is started on the URL,
// which arrives as one argument whatever it holds.

#include "server/resources/resource.h"
#include "tests/server/viewer/ViewerFixture.h"

#include <filesystem>

namespace {

using namespace automation;

// The test compares the box's text with this whole string, so any change of wording in the viewer
// has to be made here too.
constexpr const char* kNoNaturalLanguage = "There is no natural language expression of the policy";

// The fixture builds a small desktop configuration in the test's directory, so that the program
// found for HTML is the recorder and not the developer's browser. A test then presses a button
// through Started, when a program is expected, or through Message, when a box is.
class ShowDocuments : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // A file name ending in .html gets the type text/html, which the two files below then tie
        // to the recorder.
        Write("xdg/system/mime/globs2", "# weight:type:glob\n80:text/html:*.html\n");
        // The %u in Exec stands for one URL, and the recorder writes down what it got in its
        // place.
        Write("xdg/system/applications/html.desktop",
              std::string("[Desktop Entry]\nType=Application\nName=HTML\nExec=") + RECORDER_PATH +
                  " %u\nMimeType=text/html;\n");
        Write("xdg/config/mimeapps.list", "[Default Applications]\ntext/html=html.desktop\n");
        // All four XDG variables point into the test's directory, because one left alone would let
        // the desktop settings of the person running the tests decide which program starts.
        m_environment.Set("XDG_DATA_HOME", m_dir.File("xdg/data").c_str());
        m_environment.Set("XDG_CONFIG_HOME", m_dir.File("xdg/config").c_str());
        m_environment.Set("XDG_DATA_DIRS", m_dir.File("xdg/system").c_str());
        m_environment.Set("XDG_CONFIG_DIRS", m_dir.File("xdg/system-config").c_str());
        m_environment.Set("BROWSER", nullptr);
        // Only its name and its being there matter.
        WriteTextFile(m_dir.File("p3p.html"), "");
    }

    void Write(const std::string& relative, const std::string& content) const {
        // The files lie several folders deep in a fresh directory, so the parents have to be made
        // before the write.
        std::filesystem::path path = m_dir.File(relative);
        std::filesystem::create_directories(path.parent_path());
        WriteTextFile(path.string(), content);
    }

    // The arguments of the program that pressing the button started.
    std::optional<std::vector<std::string>> Started(HWND viewer, const char* button) {
        // Each press records into a file of its own, record1, record2 and so on, so the record of
        // an earlier press cannot be taken for this one.
        std::string record = m_dir.File("record" + std::to_string(++m_records));
        // Set before the press, because the started program gets its environment at its start.
        m_environment.Set("SENTRANE_RECORD", record.c_str());
        Outcome pressed = PressButton(viewer, button);
        EXPECT_TRUE(pressed.ok) << pressed.reason;
        return WaitForRecord(record);
    }

    // The text of the message box that pressing the button showed, answered with OK.
    std::string Message(HWND viewer, const char* button) {
        // A box that never appears or never closes would block the test, so the guard ends the run
        // instead.
        Guard guard;
        std::string text;
        // The person is set up before the press, since a modal box keeps the press from returning
        // until someone answers it.
        Person person([&] {
            // The box is found by its title, for which MFC uses the application's name by default.
            HWND box = WaitForWindow(AfxGetModuleApp(GetModuleHandleA(nullptr))->m_pszAppName);
            for (const ControlInfo& control : ListControls(box)) {
                // Static controls without text, such as one that holds an icon, are passed over.
                if (control.className == "Static" && !control.text.empty()) {
                    text = control.text;
                }
            }
            EXPECT_TRUE(PressButton(box, "OK").ok);
        });
        EXPECT_TRUE(PressButton(viewer, button).ok);
        // The text is filled in by the person's steps, so it may be read only after they have
        // finished.
        person.Finish();
        return text;
    }

    int m_records = 0;
};

TEST_F(ShowDocuments, ThePolicyURIArrivesWholeAsOneArgument) {
    // After a plain URI come blanks and quotes, a trailing backslash that could escape a closing
    // quote, characters a shell would act on, and a URI that begins like an option.
    const std::string uris[] = {
        "http://policies.test/plain.xml",
        "http://policies.test/a b/\"quoted\" c.xml",
        "http://policies.test/dir\\",
        "http://policies.test/?q=\" --new-window \"x&y=$(id)`id`;|",
        "-x http://policies.test/",
    };
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri.substr(0, 80));
        HWND viewer = OpenViewer(GetPref().Evaluate(*PolicyAt(uri, kCurrentPolicy)));
        std::optional<std::vector<std::string>> arguments = Started(viewer, "Show XML code...");
        // Stops the test here when no record came, because the next line reads the optional's
        // value.
        ASSERT_TRUE(arguments);
        // Exactly two entries, the program and the URI, show that nothing was split, dropped or
        // added on the way.
        EXPECT_EQ(*arguments, (std::vector<std::string>{RECORDER_PATH, uri}));
        EXPECT_TRUE(PressCloseBox(viewer).ok);
    }
}

TEST_F(ShowDocuments, TheFirstDisclosureOfThePolicyGivesTheDescription) {
    // Together the cases fix the rule: only a direct child of POLICY counts, its name must match
    // in case, and the first DISCLOSURE decides even when it has no discuri and a later one has.
    // The policies are XML, so &quot; in a discuri is expected as a plain quote in the argument.
    struct Case {
        const char* what;
        const char* policy;
        const char* opened; // null: the message instead
    } cases[] = {
        {"a disclosure as the third child",
         "<POLICY><ENTITY/><ACCESS/><DISCLOSURE discuri='http://example.com/our privacy.html'/>"
         "<STATEMENT/></POLICY>",
         "http://example.com/our privacy.html"},
        {"quotes, blanks and a trailing backslash",
         "<POLICY><DISCLOSURE discuri='http://example.com/&quot;a&quot; b\\'/></POLICY>",
         "http://example.com/\"a\" b\\"},
        {"longer than the desktop's command lines",
         "<POLICY><DISCLOSURE discuri='http://example.com/LONG'/></POLICY>",
         "http://example.com/LONG"},
        {"no disclosure", "<POLICY><STATEMENT/></POLICY>", nullptr},
        {"a disclosure deeper down",
         "<POLICY><STATEMENT><DISCLOSURE discuri='http://example.com/deep.html'/></STATEMENT>"
         "</POLICY>",
         nullptr},
        {"the first disclosure without its discuri",
         "<POLICY><DISCLOSURE access='none'/><DISCLOSURE discuri='http://example.com/2.html'/>"
         "</POLICY>",
         nullptr},
        {"a name in another case", "<POLICY><disclosure discuri='http://example.com/x'/></POLICY>",
         nullptr},
    };
    // A 3000-character path: the command line is built as long as it needs to be.
    const std::string longPath(3000, 'l');
    auto expand = [&](std::string text) {
        size_t at = text.find("LONG");
        return at == std::string::npos ? text : text.replace(at, 4, longPath);
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND viewer =
            OpenViewer(Evaluated("policy" + std::to_string(++index) + ".xml", expand(c.policy)));
        if (c.opened != nullptr) {
            std::optional<std::vector<std::string>> arguments =
                Started(viewer, "Show in Natural Language...");
            ASSERT_TRUE(arguments);
            EXPECT_EQ(*arguments, (std::vector<std::string>{RECORDER_PATH, expand(c.opened)}));
        } else {
            EXPECT_EQ(Message(viewer, "Show in Natural Language..."), kNoNaturalLanguage);
        }
        EXPECT_TRUE(PressCloseBox(viewer).ok);
    }
}

} // namespace
