// Evaluating a typical policy against ten rules of which only the last fires, against one deep
// copy of the policy tree: the least that an evaluation returning a marked copy can cost.

#include "server/discovery/P3P_Policy.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// About forty nodes: an entity, access, three statements.
const char* const kPolicy = R"(<POLICY xmlns="http://www.w3.org/2000/P3Pv1">
  <ENTITY><DATA-GROUP><DATA ref="#business.name">Example Shop</DATA>
    <DATA ref="#business.contact-info.online.email">privacy@shop.example</DATA></DATA-GROUP></ENTITY>
  <ACCESS><nonident/></ACCESS>
  <STATEMENT><PURPOSE><current/><admin/><develop/></PURPOSE><RECIPIENT><ours/></RECIPIENT>
    <RETENTION><stated-purpose/></RETENTION>
    <DATA-GROUP><DATA ref="#dynamic.clickstream"/><DATA ref="#dynamic.http"/></DATA-GROUP></STATEMENT>
  <STATEMENT><PURPOSE><current/><admin/></PURPOSE><RECIPIENT><ours/></RECIPIENT>
    <RETENTION><legal-requirement/></RETENTION>
    <DATA-GROUP><DATA ref="#user.name"/><DATA ref="#user.home-info.postal"/></DATA-GROUP></STATEMENT>
  <STATEMENT><PURPOSE><current/><develop/><admin/></PURPOSE><RECIPIENT><same/></RECIPIENT>
    <RETENTION><stated-purpose/></RETENTION>
    <DATA-GROUP><DATA ref="#dynamic.cookies"/><DATA ref="#dynamic.searchtext"/></DATA-GROUP></STATEMENT>
</POLICY>)";

std::string AnyRule(const char* behavior, const char* parent, const char* values) {
    return std::string("<appel:RULE behavior=\"") + behavior + "\"><POLICY><STATEMENT><" + parent +
           " appel:quantifier=\"any\">" + values + "</" + parent +
           "></STATEMENT></POLICY></appel:RULE>";
}

std::string Ruleset() {
    return "<appel:RULESET xmlns:appel=\"http://www.w3.org/TR/APPEL\" "
           "xmlns=\"http://www.w3.org/2000/P3Pv1\">" +
           AnyRule("reject", "PURPOSE", "<telemarketing/>") +
           AnyRule("reject", "RECIPIENT", "<unrelated/><public/>") +
           AnyRule("warn", "PURPOSE", "<individual-analysis/><individual-decision/>") +
           AnyRule("warn", "RETENTION", "<indefinitely/>") +
           AnyRule("warn", "RECIPIENT", "<other-recipient/>") +
           AnyRule("inform", "PURPOSE", "<contact/>") +
           AnyRule("inform", "PURPOSE", "<other-purpose/><historical/>") +
           AnyRule("inform", "PURPOSE", "<pseudo-analysis/><pseudo-decision/>") +
           AnyRule("inform", "RETENTION", "<business-practices/>") +
           "<appel:RULE behavior=\"accept\"><POLICY appel:quantifier=\"or-exact\"><ENTITY/>"
           "<ACCESS/><STATEMENT appel:quantifier=\"or-exact\"><PURPOSE "
           "appel:quantifier=\"or-exact\">"
           "<current/><admin/><develop/></PURPOSE><RECIPIENT appel:quantifier=\"or-exact\"><ours/>"
           "<same/></RECIPIENT><RETENTION/><DATA-GROUP/></STATEMENT></POLICY></appel:RULE>"
           "</appel:RULESET>";
}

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
