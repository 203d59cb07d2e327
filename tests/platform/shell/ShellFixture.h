#pragma once

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for the time of a test and gives back what they were.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

    // A null value removes the variable.
    void Set(const char* name, const char* value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A desktop of its own in a temporary directory: the user's data and configuration
// ("data", "config"), the system's ("system/data", "system/config"), and a folder of programs
// on PATH whose name holds blanks and quotes, into which copies of the recording program are
// installed. BROWSER and XDG_CURRENT_DESKTOP start unset.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest();

    // Writes a file at a path relative to the temporary directory, creating its folders.
    void Write(const std::string& relative, const std::string& content) const;
    // Installs the recording program in the programs folder under this name; returns its path.
    std::string InstallProgram(const std::string& name) const;
    // The standard HTML association: globs for .html, the desktop entry "html.desktop" running
    // "recorder-html" and the default application line naming it.
    void AssociateHtml() const;
    // An existing file of that name, as the system's probe file is.
    std::string Probe(const std::string& name = "p3p.html") const;

    std::string ProgramsFolder() const { return m_dir.File("my \"apps\" dir"); }

    TempDir m_dir;
    ScopedEnvironment m_environment;
};

// URLs that a page may hand over, each of which must reach the started program as one argument:
// blanks, quotes, backslashes before quotes and at the end, shell syntax, control characters,
// non-ASCII text.
std::vector<std::string> HostileUrls();

// The arguments the recording program received, once the record named by the file appears;
// nothing when it does not within a generous limit, so that a lost start fails the test rather
// than hanging it.
std::optional<std::vector<std::string>> WaitForRecord(const std::string& record);
