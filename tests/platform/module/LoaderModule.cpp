// A module for the loader's tests: it writes what happens to it to the module log. Built a second
// time with LOADER_INIT_FAILS, its start-up refuses the load.

#include "platform/framework/WinApp.h"
#include "tests/platform/module/LoaderSupport.h"
#include "tests/platform/module/ModuleLog.h"

#include <string>

namespace {

struct StaticObject {
    StaticObject() { ModuleLog("construct"); }
    ~StaticObject() { ModuleLog("destroy"); }
} g_static;

class CLoaderApp : public CWinApp {
public:
    BOOL InitInstance() override {
        bool found = AfxGetApp() == this && AfxGetInstanceHandle() == m_hInstance;
        ModuleLog(std::string("init ") + m_pszAppName + (found ? " found" : " lost") + " uses " +
                  std::to_string(LoaderSupportCalls()));
#ifdef LOADER_INIT_FAILS
        return FALSE;
#else
        return TRUE;
#endif
    }
    int ExitInstance() override {
        ModuleLog("exit");
        return CWinApp::ExitInstance();
    }
};

CLoaderApp theApp;

} // namespace

extern "C" int LoaderAnswer() {
    return 42;
}
