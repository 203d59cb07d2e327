// A module for the loader's tests: it writes what happens to it, as it happens, to the file
// that SENTRANE_TEST_MODULE_LOG names. Built a second time with LOADER_INIT_FAILS, its
// start-up refuses the load.

#include "platform/framework/WinApp.h"
#include "tests/platform/module/LoaderSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string& event) {
    const char* path = std::getenv("SENTRANE_TEST_MODULE_LOG");
    if (path == nullptr) {
        return;
    }
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", event.c_str());
        std::fclose(log);
    }
}

struct StaticObject {
    StaticObject() { Log("construct"); }
    ~StaticObject() { Log("destroy"); }
} g_static;

class CLoaderApp : public CWinApp {
public:
    BOOL InitInstance() override {
        bool found = AfxGetApp() == this && AfxGetInstanceHandle() == m_hInstance;
        Log(std::string("init ") + m_pszAppName + (found ? " found" : " lost") + " uses " +
            std::to_string(LoaderSupportCalls()));
#ifdef LOADER_INIT_FAILS
        return FALSE;
#else
        return TRUE;
#endif
    }
    int ExitInstance() override {
        Log("exit");
        return CWinApp::ExitInstance();
    }
};

CLoaderApp theApp;

} // namespace

extern "C" int LoaderAnswer() {
    return 42;
}
