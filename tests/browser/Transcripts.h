#pragma once

// The browser program run on a script, and its transcript read back, for the tests that drive
// the built program. BROWSER_PROGRAM is the program's path.

#include "browser/window/MainWindow.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Writes the script into the platform root and runs the browser on it there.
inline ProgramRun RunBrowserScript(const TempDir& root, const std::string& script) {
    WriteTextFile(root.File("script.txt"), script);
    return RunProgram(BROWSER_PROGRAM,
                      {"--root", root.Path(), "--script", root.File("script.txt")});
}

// The browser window's caption names the page it shows; in the lines, it reads "(browser)".
inline constexpr const char* kBrowserCaption = R"x("caption":"(browser)")x";

inline std::vector<std::string> TranscriptLines(const std::string& text) {
    static const std::regex browser(std::string(R"("caption":")") + kCaptionPrefix +
                                    R"((?: - (?:[^"\\]|\\.)*)?")");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(std::regex_replace(line, browser, kBrowserCaption));
    }
    return lines;
}

// The lines that begin with the text: R"({"command")" for the results.
inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    for (const std::string& line : TranscriptLines(text)) {
        if (line.starts_with(start)) {
            lines.push_back(line);
        }
    }
    return lines;
}

inline std::vector<std::string> ResultLines(const std::string& text) {
    return LinesStarting(text, R"({"command")");
}
