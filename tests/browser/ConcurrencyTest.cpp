// Several browser windows, each on its own thread and driven from a thread of its own, navigating
// at once through the one loaded server: its store, preference set and waiting list are shared
// by all of them. Run under the thread sanitizer as well.

#include "platform/module/Module.h"
#include "tests/browser/InstalledFixture.h"

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWindows = 4;
constexpr int kRounds = 3;

using BrowserConcurrency = InstalledTest;

TEST_F(BrowserConcurrency, WindowsNavigateAtOnceThroughTheOneServer) {
    IgnoreUnknown("Yes");
    // The test holds the server loaded while the windows come and go, so that it unloads on this
    // thread at the end. Unloaded by the last window's thread, which ends just after, it would
    // leave that thread's libxml2 state (made as the store writes "cache.xml") unfreed: libxml2
    // goes with the server and forgets its per-thread states.
    HMODULE server = LoadLibraryA(m_module.File("Sentrane.dll").c_str());
    ASSERT_NE(server, nullptr);
    std::mutex lock;
    std::vector<std::string> faults;
    auto fault = [&](int window, const std::string& what) {
        std::lock_guard guard(lock);
        faults.push_back("window " + std::to_string(window) + ": " + what);
    };
    auto browse = [&](int number) {
        auto window = OpenWindow();
        if (!window) {
            return fault(number, "did not open");
        }
        ButtonPress press = window->PressToolbarButton("P3P").value;
        if (press.result != S_OK) {
            fault(number, "the toolbar command found no helper object");
        }
        for (int round = 0; round < kRounds; ++round) {
            for (auto [page, outcome] : {std::pair{"accept.html", NavigationOutcome::Loaded},
                                         {"reject.html", NavigationOutcome::Cancelled},
                                         {"nopolicy.html", NavigationOutcome::Loaded},
                                         {"other.html", NavigationOutcome::Loaded}}) {
                Reply<NavigationResult> reply = window->Navigate(m_site.URL(page));
                if (reply.status != WaitStatus::Done || reply.value.outcome != outcome) {
                    fault(number, std::string(page) + " ended otherwise");
                }
            }
        }
        if (window->Close() != WaitStatus::Done) {
            fault(number, "did not close");
        }
    };
    std::vector<std::thread> threads;
    for (int number = 0; number < kWindows; ++number) {
        threads.emplace_back(browse, number);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    // Unloading writes the references that the windows found.
    EXPECT_TRUE(FreeLibrary(server));
    EXPECT_NE(ReadTextFile(CacheFile()).value_or("").find(m_site.URL("policy/current.xml")),
              std::string::npos);
}

} // namespace
