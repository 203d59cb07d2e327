// Browser windows run on threads of their own and share the store and the preference set:
// several threads looking up, evaluating, reading references and rules, and adding both at once
// must leave everything whole. Run under the thread sanitizer as well.

#include "server/discovery/P3P_PolicyStore.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/support/DataDir.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 150;
constexpr int kMaxAdded = 200;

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
    std::atomic<int> running{kThreads};
    // A window that adds rules, which match nothing the others evaluate, behind the first rule
    // for as long as the others work.
    std::thread adding([&] {
        XmlDocument other = ParseXmlMemory("<OTHER><X/></OTHER>");
        for (int added = 0; running > 0 && added < kMaxAdded; ++added) {
            if (!pref.AddRule("warn", xmlDocGetRootElement(other.get()))) {
                ++wrong;
            }
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                int n = (t + round) % 4;
                std::string page = "http://h" + std::to_string(n) + "/page" + std::to_string(round);
                CP3P_Policy* reference = store.FindCovering(page);
                // Every other round, a response names the policy again while other windows
                // read the reference.
                if (reference == nullptr || round % 2 == 0) {
                    reference = store.ParseResponseHeaders(page, Headers(n));
                }
                if (reference == nullptr || reference->GetURI() != PolicyURI(n)) {
                    ++wrong;
                    continue;
                }
                const std::vector<std::string> prefixes = reference->GetPrefixes();
                const std::string apply = reference->GetApplyURL();
                if (prefixes.empty() || prefixes.front() != "http://h" + std::to_string(n) + "/" ||
                    !apply.starts_with("http://h" + std::to_string(n) + "/page")) {
                    ++wrong;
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
                // The viewer and the checker read the rules while another window adds some:
                // each one's behavior, and where the rule that fired stands among them.
                const std::vector<const xmlNode*> rules = pref.GetRules();
                std::size_t named = 0;
                for (const xmlNode* rule : rules) {
                    named += GetAttribute(rule, "behavior").has_value() ? 1 : 0;
                }
                if (named != rules.size() || named < 2 || !result ||
                    std::find(rules.begin(), rules.end(), result->GetRuleNode()) == rules.end()) {
                    ++wrong;
                }
            }
            --running;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    adding.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each policy URI has one live reference, however many threads declared it.
    EXPECT_EQ(store.GetCount(), 4u);
    store.KeepCacheUnchanged();
}

} // namespace
