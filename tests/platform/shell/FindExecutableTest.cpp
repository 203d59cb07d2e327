/*
 * Checks the way from a file name to the program that opens it. MimeTypeOfName finds the media
 * type in the glob databases, and FindExecutableA goes on to an application through the
 * mimeapps.list files and desktop entries, after trying the BROWSER variable for HTML. The tests
 * write these databases into a temporary directory, where "data" and "config" belong to the user
 * and "system" to the machine. The table tests delete the databases before each case, so that one
 * case cannot answer for the next. The last tests cover the error values and the size of the
 * result buffer.
 */
#include "platform/shell/MimeGlobs.h"
#include "platform/shell/Shell.h"
#include "tests/platform/shell/ShellFixture.h"

#include <cstring>
#include <filesystem>

namespace {

struct FileText {
    const char* path; // relative to the test's directory
    std::string text;
};

class FindExecutableTest : public DesktopTest {
protected:
    void WriteAll(const std::vector<FileText>& files) const {
        for (const FileText& file : files) {
            Write(file.path, file.text);
        }
    }

    // The program found for the file, or the error value.
    std::variant<std::string, INT_PTR> Find(const std::string& file,
                                            const char* directory = nullptr) const {
        // Filled with a visible byte, so that the check for an empty result below shows that the
        // function cleared it and not that it happened to be zero.
        char result[FIND_EXECUTABLE_RESULT_SIZE];
        std::memset(result, 'x', sizeof result);
        // The returned handle is really a number: above 32 means success, and anything up to 32 is
        // an error value.
        auto value = reinterpret_cast<INT_PTR>(FindExecutableA(file.c_str(), directory, result));
        if (value > 32) {
            return std::string(result);
        }
        EXPECT_EQ(result[0], '\0');
        return value;
    }

    std::string Program(const std::string& name) const { return ProgramsFolder() + "/" + name; }
};

// The command goes in unchanged, so the caller does the quoting and escaping. The extra lines land
// in the same group after Exec and must bring their own newline.
std::string Desktop(const std::string& exec, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=App\nExec=" + exec + "\n" + extra;
}

TEST_F(FindExecutableTest, MediaTypeFromTheGlobs) {
    struct Case {
        const char* name;
        std::vector<FileText> files;
        // Only the name matters for the media type; no such file is created here.
        const char* file;
        std::optional<std::string> expected;
    };
    // A globs2 line is weight, type, pattern and optional flags. The weight decides first, so 80
    // beats an earlier 50, and then the length of the pattern, so *.tar.gz beats *.gz. The flag cs
    // keeps *.C from matching a.c, which leaves the pattern of weight 40. __NOGLOBS__ in the
    // user's file drops the system's patterns for text/html, so the other type wins with 50
    // although text/html had 80.
    const Case cases[] = {
        {"weight before order",
         {{"system/data/mime/globs2", "50:application/xhtml+xml:*.html\n80:text/html:*.html\n"}},
         "p3p.html",
         "text/html"},
        {"longer pattern at equal weight",
         {{"system/data/mime/globs2", "50:application/gzip:*.gz\n50:application/x-tar:*.tar.gz\n"}},
         "a.tar.gz",
         "application/x-tar"},
        {"case ignored unless flagged",
         {{"system/data/mime/globs2", "50:text/x-c:*.C:cs\n50:text/html:*.HTML\n"}},
         "P3P.Html",
         "text/html"},
        {"case-sensitive pattern",
         {{"system/data/mime/globs2", "50:text/x-c++src:*.C:cs\n40:text/x-csrc:*.c\n"}},
         "a.c",
         "text/x-csrc"},
        {"user's database first at equal weight",
         {{"data/mime/globs2", "50:text/x-mine:*.html\n"},
          {"system/data/mime/globs2", "50:text/html:*.html\n"}},
         "p3p.html",
         "text/x-mine"},
        {"older globs file where there is no globs2",
         {{"system/data/mime/globs", "# comment\ntext/html:*.html\n"}},
         "p3p.html",
         "text/html"},
        {"no globs dropped by the user",
         {{"data/mime/globs2", "50:text/html:__NOGLOBS__\n"},
          {"system/data/mime/globs2", "80:text/html:*.html\n50:application/xhtml+xml:*.html\n"}},
         "p3p.html",
         "application/xhtml+xml"},
        {"broken lines skipped",
         {{"system/data/mime/globs2",
           "x:text/bad:*.html\n80\n80:text/html\n50:text/html:*.html\n"}},
         "p3p.html",
         "text/html"},
        {"no pattern matches", {{"system/data/mime/globs2", "50:text/html:*.html\n"}}, "p3p", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both databases go before each case, and the lookup has to see the new files although it
        // has already read others in the same process.
        std::filesystem::remove_all(m_dir.File("data"));
        std::filesystem::remove_all(m_dir.File("system"));
        WriteAll(test.files);
        EXPECT_EQ(MimeTypeOfName(test.file), test.expected);
    }
}

TEST_F(FindExecutableTest, DefaultApplicationByTheDesktopRules) {
    // Installed once for all cases, because the loop below deletes only databases and desktop
    // entries.
    for (const char* name : {"recorder-a", "recorder-b", "recorder-c", "recorder-user"}) {
        InstallProgram(name);
    }
    const std::string a = Desktop("recorder-a %u", "MimeType=text/html;\n");
    const std::string b = Desktop("recorder-b %U", "MimeType=text/html;\n");
    // Lists no media type, so it can be chosen only where a mimeapps.list names it.
    const std::string c = Desktop("recorder-c");
    struct Case {
        const char* name;
        std::vector<FileText> files;
        // XDG_CURRENT_DESKTOP is a list separated by colons. "Other:TEST" must lead to
        // test-mimeapps.list: the name is lowered, and Other is passed over because it has no list
        // of its own.
        const char* currentDesktop;
        const char* expected; // nullptr: no association
    };
    // Defaults from all lists come first, then added associations, then the types that entries
    // list themselves. A default whose entry cannot be used is skipped for the next one. A removal
    // acts on its own level and less important ones, not on more important ones. The id of
    // vendor/app.desktop is vendor-app.desktop. In the case with the quoted path the file holds
    // two backslashes before each inner quote: reading the value leaves one, and undoing the
    // quoting leaves the folder name my "apps" dir.
    const Case cases[] = {
        {"default before added and listed types",
         {{"config/mimeapps.list", "[Added Associations]\ntext/html=c.desktop\n"
                                   "[Default Applications]\ntext/html=missing.desktop;b.desktop\n"},
          {"system/data/applications/a.desktop", a},
          {"system/data/applications/b.desktop", b},
          {"system/data/applications/c.desktop", c}},
         nullptr,
         "recorder-b"},
        {"default of a less important list still before added ones",
         {{"config/mimeapps.list", "[Added Associations]\ntext/html=c.desktop\n"},
          {"system/data/applications/mimeapps.list",
           "[Default Applications]\nTEXT/HTML=b.desktop\n"},
          {"system/data/applications/b.desktop", b},
          {"system/data/applications/c.desktop", c}},
         nullptr,
         "recorder-b"},
        {"desktop-specific list first",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=a.desktop\n"},
          {"config/test-mimeapps.list", "[Default Applications]\ntext/html=c.desktop\n"},
          {"system/data/applications/a.desktop", a},
          {"system/data/applications/c.desktop", c}},
         "Other:TEST",
         "recorder-c"},
        {"default not installed: TryExec missing, hidden, no Exec, bad quote",
         {{"config/mimeapps.list",
           "[Default Applications]\ntext/html=t.desktop;h.desktop;n.desktop;q.desktop\n"
           "[Added Associations]\ntext/html=c.desktop\n"},
          {"system/data/applications/t.desktop", Desktop("recorder-a", "TryExec=no-such\n")},
          {"system/data/applications/h.desktop", Desktop("recorder-a", "Hidden=true\n")},
          {"system/data/applications/n.desktop", "[Desktop Entry]\nType=Application\n"},
          {"system/data/applications/q.desktop", Desktop("\"recorder-a")},
          {"system/data/applications/c.desktop", c}},
         nullptr,
         "recorder-c"},
        {"listed types when nothing is named, in directory order",
         {{"data/applications/b.desktop", b}, {"system/data/applications/a.desktop", a}},
         nullptr,
         "recorder-b"},
        {"removed association hides a listed type",
         {{"config/mimeapps.list", "[Removed Associations]\ntext/html=a.desktop;\n"},
          {"system/data/applications/a.desktop", a},
          {"system/data/applications/b.desktop", b}},
         nullptr,
         "recorder-b"},
        {"removal reaches no more important directory",
         {{"system/data/applications/mimeapps.list",
           "[Removed Associations]\ntext/html=a.desktop\n"},
          {"data/applications/a.desktop", a}},
         nullptr,
         "recorder-a"},
        {"removal by a more important list skips an added association",
         {{"config/mimeapps.list", "[Removed Associations]\ntext/html=c.desktop\n"},
          {"data/applications/mimeapps.list", "[Added Associations]\ntext/html=c.desktop\n"},
          {"system/data/applications/c.desktop", c},
          {"system/data/applications/b.desktop", b}},
         nullptr,
         "recorder-b"},
        {"user's entry of the same id wins, ids from subfolders",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=vendor-app.desktop\n"},
          {"data/applications/vendor/app.desktop", Desktop("recorder-user")},
          {"system/data/applications/vendor/app.desktop", a}},
         nullptr,
         "recorder-user"},
        {"quoted program path with blanks, quotes and escapes",
         {{"config/mimeapps.list", "[Default Applications]\ntext/html=q.desktop\n"},
          {"system/data/applications/q.desktop",
           Desktop("\"" + m_dir.File("my \\\\\"apps\\\\\" dir") + "/recorder-a\" %f --x")}},
         nullptr,
         "recorder-a"},
        {"no application for the type",
         {{"config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"},
          {"system/data/applications/c.desktop", c},
          {"system/data/applications/x.desktop", Desktop("recorder-a", "MimeType=text/xml\n")}},
         nullptr,
         nullptr},
    };
    // Written once, because the loop deletes only the applications folder below system/data and so
    // leaves this pattern in place.
    Write("system/data/mime/globs2", "80:text/html:*.html\n");
    std::string probe = Probe();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(m_dir.File("data"));
        std::filesystem::remove_all(m_dir.File("config"));
        // Narrower than the two removals above, to keep the glob database that gives the probe its
        // type.
        std::filesystem::remove_all(m_dir.File("system/data/applications"));
        m_environment.Set("XDG_CURRENT_DESKTOP", test.currentDesktop);
        WriteAll(test.files);
        if (test.expected != nullptr) {
            // Comparing the variants checks that a path came back and not an error value, as well
            // as the path itself.
            EXPECT_EQ(Find(probe), (std::variant<std::string, INT_PTR>(Program(test.expected))));
        } else {
            EXPECT_EQ(Find(probe), (std::variant<std::string, INT_PTR>(SE_ERR_NOASSOC)));
        }
    }
}

TEST_F(FindExecutableTest, BrowserVariableFirstForHtml) {
    AssociateHtml();
    Write("system/data/mime/globs2", "80:text/html:*.html\n50:text/plain:*.txt\n");
    // Plain text gets the same application as HTML, so that the notes.txt case shows BROWSER being
    // ignored for a file that is not HTML.
    Write("config/mimeapps.list",
          "[Default Applications]\ntext/html=html.desktop\ntext/plain=html.desktop\n");
    std::string browser = InstallProgram("recorder-browser");
    std::string html = Program("recorder-html");
    struct Case {
        const char* browser;
        const char* file;
        std::string expected;
    };
    // BROWSER is a list of commands separated by colons, and the first one that is installed wins.
    // Leading blanks and arguments are not part of the result, and a full path works like a bare
    // name. If the list is empty or names nothing installed, the associated application is used.
    const Case cases[] = {
        {"no-such-browser:recorder-browser %s", "p3p.html", browser},
        {"  recorder-browser --new-window", "p3p.html", browser},
        {browser.c_str(), "p3p.html", browser},
        {"no-such-browser::", "p3p.html", html},
        {"", "p3p.html", html},
        {"recorder-browser", "notes.txt", html},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.browser);
        m_environment.Set("BROWSER", test.browser);
        EXPECT_EQ(Find(Probe(test.file)), (std::variant<std::string, INT_PTR>(test.expected)));
    }
}

TEST_F(FindExecutableTest, FileNamesAndErrors) {
    AssociateHtml();
    std::string probe = Probe();
    std::string html = Program("recorder-html");
    using Outcome = std::variant<std::string, INT_PTR>;
    // A relative name is looked up in the given directory, with or without a slash at its end.
    EXPECT_EQ(Find("p3p.html", m_dir.File("module").c_str()), Outcome(html));
    EXPECT_EQ(Find("p3p.html", (m_dir.File("module") + "/").c_str()), Outcome(html));
    EXPECT_EQ(Find(probe, "c:/"), Outcome(html));
    // The same directory as in the line before, but the bare name depends on it and is not found
    // there, while the probe's path does not need it.
    EXPECT_EQ(Find("p3p.html", "c:/"), Outcome(SE_ERR_FNF));
    EXPECT_EQ(Find(m_dir.File("module/missing.html")), Outcome(SE_ERR_FNF));
    EXPECT_EQ(Find(""), Outcome(SE_ERR_FNF));
    // Here the file exists but no pattern gives it a type, which is a different error from a
    // missing file.
    EXPECT_EQ(Find(Probe("p3p.unknown")), Outcome(SE_ERR_NOASSOC));
    // Called directly, because Find always passes a file name and a buffer. The return value is
    // the general SE_ERR_OOM, and the last error tells the real cause.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(FindExecutableA(nullptr, nullptr, nullptr)), SE_ERR_OOM);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A program path that does not fit the result fails whole, and nothing is written past it.
TEST_F(FindExecutableTest, ResultNeverOverrunsItsBuffer) {
    AssociateHtml();
    std::string probe = Probe();
    // The first length just fits together with its terminating zero; the second is one character
    // too long.
    for (size_t length : {FIND_EXECUTABLE_RESULT_SIZE - 1, FIND_EXECUTABLE_RESULT_SIZE}) {
        SCOPED_TRACE(length);
        std::string folder = m_dir.File("long");
        std::filesystem::remove_all(folder);
        // Adds folders of 200 characters, short enough for common file systems, until the rest
        // fits into one name of at most 200. With a folder of 40 and a length of 259, one round
        // gives 241, and the program name gets 259 - 241 - 1 = 17 characters.
        while (folder.size() + 1 + 200 < length) {
            folder += "/" + std::string(200, 'd');
        }
        std::string program = folder + "/" + std::string(length - folder.size() - 1, 'p');
        ASSERT_EQ(program.size(), length);
        std::filesystem::create_directories(folder);
        // A link gives the long path a program that can really be run; its folders must exist
        // first.
        std::filesystem::create_symlink(RECORDER_PATH, program);
        // BROWSER hands this path over directly, so no desktop entry is involved in the choice.
        m_environment.Set("BROWSER", program.c_str());

        // The 16 extra bytes lie behind the size the function may use, and the last check expects
        // them unchanged in both rounds.
        std::vector<char> result(FIND_EXECUTABLE_RESULT_SIZE + 16, 'x');
        auto value =
            reinterpret_cast<INT_PTR>(FindExecutableA(probe.c_str(), "c:/", result.data()));
        if (length < FIND_EXECUTABLE_RESULT_SIZE) {
            EXPECT_GT(value, 32);
            // The path must come back complete at the greatest length that fits, not shortened.
            EXPECT_EQ(std::string(result.data()), program);
        } else {
            EXPECT_EQ(value, SE_ERR_OOM);
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            // A path that is too long leaves an empty result and no partial path that could be
            // taken for another program.
            EXPECT_EQ(result[0], '\0');
        }
        EXPECT_EQ(std::string(result.begin() + FIND_EXECUTABLE_RESULT_SIZE, result.end()),
                  std::string(16, 'x'));
    }
}

} // namespace
