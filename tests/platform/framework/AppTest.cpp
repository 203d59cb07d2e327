/*
 * Checks how a CWinApp object ties itself to the module that holds it, how each module's resource
 * handle is read and switched, and when socket start-up reports failure. The global application
 * object is constructed before any test runs, so the tests read what its constructor recorded. The
 * resource handle and the descriptor limit both outlive a single test, so whoever changes one puts
 * it back before ending.
 */
#include "platform/framework/Sockets.h"
#include "platform/framework/WinApp.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace {

// The test program's own application object, named after the program's file.
CWinApp theApp;

TEST(WinApp, BelongsToTheModuleThatHoldsIt) {
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_STREQ(theApp.m_pszAppName, "framework_test");
    EXPECT_EQ(theApp.m_hInstance, GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxGetInstanceHandle(), theApp.m_hInstance);
    EXPECT_EQ(theApp.m_lpCmdLine, nullptr);

    // Another object in the same module does not replace the first; a name given is kept.
    CWinApp named("Named");
    EXPECT_STREQ(named.m_pszAppName, "Named");
    EXPECT_EQ(AfxGetApp(), &theApp);
    EXPECT_EQ(theApp.InitInstance(), TRUE);
    EXPECT_EQ(theApp.ExitInstance(), 0);
}

TEST(WinApp, ResourceHandleStartsAsTheModuleAndCanBeSwitched) {
    HINSTANCE own = AfxGetInstanceHandle();
    EXPECT_EQ(AfxGetResourceHandle(), own);
    HMODULE platform = nullptr;
    // The address of a framework function finds the module the framework lives in.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCSTR>(&AfxSocketInit), &platform));
    AfxSetResourceHandle(platform);
    EXPECT_EQ(AfxGetResourceHandle(), platform);
    EXPECT_EQ(AfxGetModuleResourceHandle(own), platform);
    // Each module keeps its own.
    EXPECT_EQ(AfxGetModuleResourceHandle(platform), platform);
    AfxSetResourceHandle(own);
    EXPECT_EQ(AfxGetResourceHandle(), own);
}

TEST(Sockets, StartUpFailsWhenNoSocketCanBeMade) {
    EXPECT_TRUE(AfxSocketInit());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // A soft limit of 0 lets no new descriptor be opened. The hard limit stays as it was, so the
    // soft one can be raised again.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    BOOL started = AfxSocketInit();
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(started);
    EXPECT_TRUE(AfxSocketInit());
}

} // namespace
