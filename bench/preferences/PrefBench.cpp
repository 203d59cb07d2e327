// Evaluating a typical policy against ten rules of which only the last fires, against one deep
// copy of the policy tree: the least that an evaluation returning a marked copy can cost.

#include "bench/support/TypicalPreferences.h"
#include "server/discovery/P3P_Policy.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Fixture {
    Fixture() : policy("http://shop.example/w3c/policy.xml") {
        std::string dir =
            (std::filesystem::temp_directory_path() / "sentrane-pref-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        std::ofstream(dir + "/pref.xml") << Ruleset();
        pref = std::make_unique<CP3P_Pref>(dir + "/pref.xml");
        std::filesystem::remove_all(dir);
        policy.SetText(kPolicy);
        document = policy.GetDocument();
        std::unique_ptr<CP3P_Rule> result = pref->Evaluate(policy);
        if (document == nullptr || !result || result->m_behavior != "accept" ||
            result->GetRuleNode() != pref->GetRules().back()) {
            std::abort(); // the last rule must be the one that fires
        }
    }
    CP3P_Policy policy;
    xmlDoc* document = nullptr;
    std::unique_ptr<CP3P_Pref> pref;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Evaluate(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.pref->Evaluate(fixture.policy));
    }
}
BENCHMARK(Evaluate);

// Every rule on its own fresh copy, as the evaluation was first written.
void NaiveEvaluate(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(NaiveEvaluate(*fixture.pref, fixture.policy, fixture.document));
    }
}
BENCHMARK(NaiveEvaluate);

void CopyPolicy(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        xmlNode* copy = xmlCopyNode(xmlDocGetRootElement(fixture.document), 1);
        benchmark::DoNotOptimize(copy);
        xmlFreeNode(copy);
    }
}
BENCHMARK(CopyPolicy)->Name("EvaluateBaseline");
BENCHMARK(CopyPolicy)->Name("NaiveEvaluateBaseline");

} // namespace
