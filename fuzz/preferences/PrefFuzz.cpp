// A ruleset and a policy, separated by the first zero byte: the evaluation must agree with
// trying every rule on a fresh copy, a clone must carry the same marks, and a rule added for
// the policy must leave a file that reads back with one rule more, or, refused, leave the set
// and the file as they were.

#include "platform/file/File.h"
#include "server/discovery/P3P_Policy.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const std::string& PrefPath() {
    static const std::string path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("sentrane-pref-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "pref.xml").string();
    }();
    return path;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos) {
        return 0;
    }
    std::ofstream(PrefPath(), std::ios::binary | std::ios::trunc) << input.substr(0, split);
    CP3P_Pref pref(PrefPath());
    CP3P_Policy policy("http://policies.test/p3p.xml");
    policy.SetText(std::string(input.substr(split + 1)));
    xmlDoc* document = policy.GetDocument();
    if (document == nullptr || xmlDocGetRootElement(document) == nullptr) {
        return 0;
    }

    std::unique_ptr<CP3P_Rule> fast = pref.Evaluate(policy);
    std::unique_ptr<CP3P_Rule> naive = NaiveEvaluate(pref, policy, document);
    Require((fast == nullptr) == (naive == nullptr));
    Require(pref.EvaluateBehavior(policy) == (fast ? fast->m_behavior : std::nullopt));
    if (fast) {
        const std::string marks = DescribeMarks(fast->GetMatchedPolicy(), true);
        Require(fast->GetRuleNode() == naive->GetRuleNode());
        Require(marks == DescribeMarks(naive->GetMatchedPolicy(), true));
        std::unique_ptr<CP3P_Rule> clone = fast->Clone();
        Require(clone && DescribeMarks(clone->GetMatchedPolicy(), true) == marks);
    }

    const int rules = CountRules(pref);
    if (rules == 0) {
        return 0;
    }
    const std::optional<std::string> before = ReadFileContentsA(PrefPath().c_str(), 1 << 30);
    if (pref.AddRule("accept", xmlDocGetRootElement(document))) {
        Require(CountRules(pref) == rules + 1);
        Require(CountRules(CP3P_Pref(PrefPath())) == rules + 1);
    } else {
        Require(CountRules(pref) == rules);
        Require(ReadFileContentsA(PrefPath().c_str(), 1 << 30) == before);
    }
    return 0;
}
