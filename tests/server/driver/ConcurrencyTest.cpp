// Several browser windows, each on a thread of its own, navigating at once through the one
// loaded server: its store, its preference set and its waiting list are shared by all of
// them, and their prompts are answered by one person. Run under the thread sanitizer as well.

#include "tests/server/driver/ServerFixture.h"
#include "tests/server/ui/Answerer.h"

#include <thread>
#include <vector>

namespace {

constexpr int kWindows = 4;
constexpr int kRounds = 5;

using DriverConcurrency = ServerTest;

// One browser window: its helper object, its toolbar button's object, and its navigations.
void RunWindow(const PolicySite& site, int window, std::vector<std::string>& faults) {
    auto fault = [&](const std::string& what) {
        faults.push_back("window " + std::to_string(window) + ": " + what);
    };
    if (FAILED(CoInitialize(nullptr))) {
        return fault("no COM");
    }
    {
        auto browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
        auto shell = ComPtr<ShellSite>::Adopt(new ShellSite);
        ComPtr<IObjectWithSite> helper;
        ComPtr<IObjectWithSite> button;
        ComPtr<IOleCommandTarget> command;
        if (FAILED(CoCreateInstance(CLSID_P3P_BrowserDriver, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IObjectWithSite, helper.PutVoid())) ||
            FAILED(CoCreateInstance(CLSID_P3P_BrowserDriver, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IObjectWithSite, button.PutVoid())) ||
            FAILED(button->QueryInterface(IID_IOleCommandTarget, command.PutVoid()))) {
            CoUninitialize();
            return fault("no driver");
        }
        if (FAILED(helper->SetSite(static_cast<IWebBrowser2*>(browser.Get())))) {
            fault("not attached");
        }
        button->SetSite(shell.Get());
        if (command->Exec(nullptr, 0, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr) != S_OK) {
            fault("the toolbar command found no helper object");
        }
        for (int round = 0; round < kRounds; ++round) {
            for (auto [page, goesOn] : {std::pair{"accept.html", true},
                                        {"reject.html", false},
                                        {"nopolicy.html", true},
                                        {"other.html", true},
                                        {"warn.html", true}}) {
                if (browser->Navigate(site.URL(page)) != goesOn) {
                    fault(std::string(page) + (goesOn ? " was cancelled" : " was not cancelled"));
                }
            }
        }
        helper->SetSite(nullptr);
    }
    CoUninitialize();
}

TEST_F(DriverConcurrency, WindowsOnTheirOwnThreads) {
    WriteTextFile(m_module.File("P3P.ini"), "[General]\nIgnoreUnknown=Yes\n");
    PolicySite site(TestDirectoryName());
    std::vector<std::vector<std::string>> faults(kWindows);
    {
        Answerer person("Warning from P3P User Agent", "Proceed");
        std::vector<std::thread> windows;
        for (int window = 0; window < kWindows; ++window) {
            windows.emplace_back(RunWindow, std::cref(site), window, std::ref(faults[window]));
        }
        for (std::thread& window : windows) {
            window.join();
        }
    }
    for (const auto& found : faults) {
        EXPECT_EQ(found, std::vector<std::string>{});
    }
    // The windows share what they learn: the policy's page is asked for by the first check of
    // each window at most, the policy document by each window's first evaluation at most.
    EXPECT_LE(site.Requests("accept.html"), kWindows);
    EXPECT_LE(site.Requests("policy/current.xml"), kWindows);
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded());
    std::string cache = ReadTextFile(CacheFile()).value_or("");
    EXPECT_NE(cache.find(site.URL("policy/current.xml")), std::string::npos) << cache;
}

} // namespace
