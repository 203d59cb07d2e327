// The entry of a program built on the framework (linked into each such program): its
// application object's start-up, then its exit, whose code ends the process.

#include "platform/framework/CommandLine.h"
#include "platform/framework/WinApp.h"

#include <cstdio>

int main(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        std::fprintf(stderr, "%s: the program has no application object\n", argv[0]);
        return 1;
    }
    std::string commandLine = JoinCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    app->m_lpCmdLine = commandLine.data();
    // A start-up that answers FALSE ends the program at once, without a message loop. There is
    // no message loop yet after a TRUE answer either, so both end with the exit.
    app->InitInstance();
    int exitCode = app->ExitInstance();
    app->m_lpCmdLine = nullptr;
    return exitCode;
}
