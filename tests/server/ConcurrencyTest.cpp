// Browser windows run on threads of their own and share the store and the preference set:
// several threads looking up, evaluating and adding rules at once must leave both whole. Run
// under the thread sanitizer as well.

#include "server/discovery/P3P_PolicyStore.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/support/DataDir.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 150;

std::string PolicyURI(int n) {
    return "http://h" + std::to_string(n) + "/p3p.xml";
}

std::string Headers(int n) {
    return "HTTP/1.1 200 OK\r\nOpt: \"http://www.w3.org/2000/P3Pv1\";ns=11\r\n11-Policy: " +
           PolicyURI(n) + "\r\n11-Prefix: /\r\n\r\n";
}

using Concurrency = DataDirTest;

TEST_F(Concurrency, LookupsEvaluationsAndNewRulesAtOnce) {
    std::filesystem::create_directory(m_dir.File("cache"));
    for (int n = 0; n < 4; ++n) {
        const char* purpose = n % 2 == 0 ? "current" : "telemarketing";
        WriteTextFile(m_dir.File("cache/" + CP3P_PolicyStore::CacheFileName(PolicyURI(n))),
                      std::string("<POLICY><STATEMENT><PURPOSE><") + purpose +
                          "/></PURPOSE></STATEMENT></POLICY>");
    }
    WriteTextFile(m_dir.File("pref.xml"),
                  "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'>"
                  "<a:RULE behavior='reject'><POLICY><STATEMENT><PURPOSE a:quantifier='any'>"
                  "<telemarketing/></PURPOSE></STATEMENT></POLICY></a:RULE>"
                  "<a:RULE behavior='accept'><POLICY/></a:RULE></RULESET>");
    CP3P_Pref pref(m_dir.File("pref.xml"));
    CP3P_PolicyStore store;
    ASSERT_TRUE(store.LoadCache());

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                int n = (t + round) % 4;
                std::string page = "http://h" + std::to_string(n) + "/page" + std::to_string(round);
                CP3P_Policy* reference = store.FindCovering(page);
                if (reference == nullptr) {
                    reference = store.ParseResponseHeaders(page, Headers(n));
                }
                if (reference == nullptr || reference->GetURI() != PolicyURI(n)) {
                    ++wrong;
                    continue;
                }
                std::unique_ptr<CP3P_Rule> result = pref.Evaluate(*reference);
                const char* expected = n % 2 == 0 ? "accept" : "reject";
                if (!result || !StringsEqual(result->m_behavior, expected)) {
                    ++wrong;
                }
                store.AddNoPolicyURL(page + "#none");
                if (!store.IsNoPolicyURL(page + "#none")) {
                    ++wrong;
                }
                if (t == 0 && round % 30 == 0) {
                    // A rule that matches nothing the other threads evaluate, added behind the
                    // first rule.
                    XmlDocument other = ParseXmlMemory("<OTHER/>");
                    (void)pref.AddRule("warn", xmlDocGetRootElement(other.get()));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Each policy URI has one live reference, however many threads declared it.
    EXPECT_EQ(store.GetCount(), 4u);
    store.KeepCacheUnchanged();
}

} // namespace
