// A program on the framework's entry: prints the command line its application object gets and
// what runs. "fail" anywhere in it makes the start-up answer FALSE; the exit code is 7.

#include "platform/framework/WinApp.h"

#include <cstdio>
#include <cstring>

namespace {

class CProbeApp : public CWinApp {
public:
    BOOL InitInstance() override {
        std::printf("init %s [%s]\n", m_pszAppName, m_lpCmdLine);
        return std::strstr(m_lpCmdLine, "fail") == nullptr;
    }
    int ExitInstance() override {
        std::printf("exit\n");
        return 7;
    }
};

CProbeApp theApp;

} // namespace
