#include "server/viewer/P3P_ShowInBrowser.h"

#include "platform/shell/CommandLine.h"
#include "platform/shell/Process.h"
#include "platform/shell/Shell.h"
#include "server/discovery/P3P_Settings.h"

#include <vector>

void ShowInBrowser(const std::string& url) {
    std::string probe = ModuleDirectory() + "p3p.html";
    char program[FIND_EXECUTABLE_RESULT_SIZE] = {};
    if (reinterpret_cast<INT_PTR>(FindExecutableA(probe.c_str(), "c:/", program)) <= 32) {
        return;
    }
    // The line is as long as it needs to be: a long URL is not cut or refused here, only one
    // past the platform's own limit, which CreateProcessA refuses.
    std::string line =
        QuoteCommandLineArgumentA(program) + " " + QuoteCommandLineArgumentA(url.c_str());
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                       nullptr, nullptr, &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}
