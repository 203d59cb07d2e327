/*
 * Builds the private desktop that shell tests run on and reads back what started programs
 * recorded. The DesktopTest constructor points the XDG variables and PATH into the temporary
 * directory, and its helpers then write association files and install the recorder under program
 * names. Each variable goes through ScopedEnvironment, whose destructor puts the old values back.
 */
#include "tests/platform/shell/ShellFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

ScopedEnvironment::~ScopedEnvironment() {
    // Undoing in reverse matters when a variable was set more than once: Set("X", "1") then
    // Set("X", "2") saves the original and then "1", and going backwards the original is restored
    // last.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
        if (saved->second) {
            ::setenv(saved->first.c_str(), saved->second->c_str(), 1);
        } else {
            ::unsetenv(saved->first.c_str());
        }
    }
}

void ScopedEnvironment::Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer from getenv. An empty optional means the variable was not set, which differs from
    // being set to "".
    m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

DesktopTest::DesktopTest() {
    // InstallProgram creates links in this folder without creating the folder itself.
    std::filesystem::create_directories(ProgramsFolder());
    m_environment.Set("XDG_DATA_HOME", m_dir.File("data").c_str());
    m_environment.Set("XDG_CONFIG_HOME", m_dir.File("config").c_str());
    m_environment.Set("XDG_DATA_DIRS", m_dir.File("system/data").c_str());
    m_environment.Set("XDG_CONFIG_DIRS", m_dir.File("system/config").c_str());
    m_environment.Set("XDG_CURRENT_DESKTOP", nullptr);
    m_environment.Set("BROWSER", nullptr);
    const char* path = std::getenv("PATH");
    // The test's folder comes first, so its programs win over installed ones of the same name. The
    // fallback covers an unset PATH.
    std::string searched = ProgramsFolder() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    m_environment.Set("PATH", searched.c_str());
}

void DesktopTest::Write(const std::string& relative, const std::string& content) const {
    std::filesystem::path path = m_dir.File(relative);
    std::filesystem::create_directories(path.parent_path());
    WriteTextFile(path.string(), content);
}

std::string DesktopTest::InstallProgram(const std::string& name) const {
    std::string path = ProgramsFolder() + "/" + name;
    std::error_code error;
    // The error_code overload turns a failure into a test failure instead of an exception.
    // Installing the same name twice fails, since the link already exists.
    std::filesystem::create_symlink(RECORDER_PATH, path, error);
    EXPECT_FALSE(error) << path;
    return path;
}

void DesktopTest::AssociateHtml() const {
    // Two types claim *.html. The heavier weight, 80 against 50, has to win for the desktop entry
    // below to apply, as it lists just text/html.
    Write("system/data/mime/globs2", "# weight:type:glob\n"
                                     "50:application/xhtml+xml:*.html\n"
                                     "80:text/html:*.html\n");
    Write("system/data/applications/html.desktop", "[Desktop Entry]\n"
                                                   "Type=Application\n"
                                                   "Name=HTML\n"
                                                   "Exec=recorder-html %u\n"
                                                   "MimeType=text/html;\n");
    Write("config/mimeapps.list", "[Default Applications]\ntext/html=html.desktop\n");
    // The Exec line names the program without a folder, so it has to be found through PATH.
    InstallProgram("recorder-html");
}

std::string DesktopTest::Probe(const std::string& name) const {
    std::string path = m_dir.File("module/" + name);
    std::filesystem::create_directories(m_dir.File("module"));
    WriteTextFile(path, "");
    return path;
}

std::optional<std::vector<std::string>> WaitForRecord(const std::string& record) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::optional<std::string> content;
    // The file is read before the clock is checked, so at least one attempt is made. The recorder
    // renames a finished file into place, so a read never sees half of it.
    while (!(content = ReadTextFile(record)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!content) {
        return std::nullopt;
    }
    std::vector<std::string> arguments;
    size_t start = 0;
    // Each argument ends in a zero byte, which keeps empty ones: "a\0\0b\0" gives "a", "" and "b".
    for (size_t end; (end = content->find('\0', start)) != std::string::npos; start = end + 1) {
        arguments.push_back(content->substr(start, end - start));
    }
    return arguments;
}

// No entry holds a zero byte, since that would cut the argument short and split it in the record.
std::vector<std::string> HostileUrls() {
    return {
        "http://example.com/a b/c d.html",
        "http://example.com/\"quoted\" part",
        "http://example.com/?q=\" --new-window \"x",
        "http://example.com/dir\\",
        "http://example.com/dir\\\\\\",
        "http://example.com/a\\\"b\\\\\"c",
        "http://example.com/$(touch pwned)`id`${HOME}",
        "http://example.com/;rm -rf ~;|cat&&echo&",
        "http://example.com/a\tb\nc\r\nd",
        "http://example.com/\xE6\x97\xA5\xE6\x9C\xAC/\xC3\xBCmlaut",
        "http://example.com/%22already%22%20encoded",
        " http://example.com/ ",
        "-x http://example.com/*?[a]~<>",
        "\"",
    };
}
