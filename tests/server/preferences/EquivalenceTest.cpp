/*
 * Checks CP3P_Pref::Evaluate against NaiveEvaluate, the slow reference, on random and on
 * hand-picked input. One seeded generator writes sixty policies and then the rulesets, each of
 * which goes through a file into a fresh CP3P_Pref and is tried on every policy. Both ways must
 * agree on whether a rule fires, which rule it is and what marks the matched policy carries, and
 * EvaluateBehavior must agree with the full result. The hand-picked pairs also fix the expected
 * answer, so a mistake shared by both ways is noticed.
 */
#include "server/discovery/P3P_Policy.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Random small trees over a few names, so that rules and policies often meet: attributes that
// look like marks, text and comments, every quantifier, patterns in every namespace.
class TreeWriter {
public:
    // The same seed gives the same mt19937 sequence, but how a distribution turns it into numbers
    // is up to the standard library, so the trees may differ between toolchains.
    explicit TreeWriter(unsigned seed) : m_random(seed) {}

    std::string Policy() {
        return "<A xmlns:o=\"urn:other\"" + Attributes(false) + ">" + Children(false, 3) + "</A>";
    }

    // The fragment uses prefixes that only Ruleset declares. Its expression starts with A, as the
    // policies do, so the two always meet at the root.
    std::string Rule() {
        return "<a:RULE behavior=\"r" + std::to_string(Pick(100)) + "\"><A" + Attributes(true) +
               ">" + Children(true, 3) + "</A></a:RULE>";
    }

private:
    // The range includes both ends, hence count - 1; count must be at least 1, as 0 would wrap to
    // the largest unsigned.
    unsigned Pick(unsigned count) {
        return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random);
    }

    std::string Attributes(bool rule) {
        static const char* const names[] = {"x", "matched", "matched", "matchedLeaf"};
        static const char* const values[] = {"", "1", "true", "true", "false", "12"};
        static const char* const patterns[] = {"1", "1|2",  "*",  "1*",         "*2", "",
                                               "|", "true", "t*", "false|true", "x*e"};
        static const char* const spaces[] = {"", "", "p:", "a:", "o:"};
        std::string out;
        // Two rule elements in three carry a quantifier. "or" and "ALL" are there for the branch
        // that handles values the matcher does not know.
        if (rule && Pick(3) != 0) {
            static const char* const quantifiers[] = {"all", "exact", "any", "or", "ALL"};
            out += std::string(" a:quantifier=\"") + quantifiers[Pick(5)] + "\"";
        }
        const unsigned count = Pick(3) == 0 ? 1 + Pick(2) : 0;
        // XML refuses an attribute given twice, so a name drawn again is skipped. The commas on
        // both sides keep "matched" from being found inside "matchedLeaf".
        std::string used;
        for (unsigned index = 0; index < count; ++index) {
            const std::string name = names[Pick(4)];
            if (used.find("," + name + ",") != std::string::npos) {
                continue;
            }
            used += "," + name + ",";
            const char* value = rule ? patterns[Pick(11)] : values[Pick(6)];
            const std::string attribute =
                " " + std::string(rule ? spaces[Pick(5)] : "") + name + "=\"" + value + "\"";
            // A policy may also bring the name in another namespace, before or after.
            const std::string foreign =
                !rule && Pick(3) == 0 ? " o:" + name + "=\"" + values[Pick(6)] + "\"" : "";
            out += Pick(2) == 0 ? attribute + foreign : foreign + attribute;
        }
        return out;
    }

    std::string Children(bool rule, int depth) {
        std::string out;
        // Depth falls by one per level and ends the recursion at 0. A rule element gets 0 to 2
        // children and a policy element 0 to 3, so policies often hold more than a rule asks for.
        const unsigned count = depth <= 0 ? 0 : Pick(rule ? 3 : 4);
        for (unsigned index = 0; index < count; ++index) {
            const unsigned kind = Pick(10);
            if (kind == 0) {
                out += "t" + std::to_string(index);
            } else if (kind == 1) {
                out += "<!--c-->";
            } else {
                static const char* const names[] = {"A", "B", "C", "text"};
                // Only kind 2 can draw "text", about one child in forty: an element with the name
                // that libxml2 gives its text nodes.
                const std::string name = names[Pick(kind == 2 ? 4 : 3)];
                out += "<" + name + Attributes(rule) + ">" + Children(rule, depth - 1) + "</" +
                       name + ">";
            }
            if (kind == 0 && index + 1 < count) {
                out += "<!--s-->"; // keeps two texts apart
            }
        }
        return out;
    }

    std::mt19937 m_random;
};

std::string Ruleset(TreeWriter& writer, int rules) {
    std::string out = "<a:RULESET xmlns:a=\"http://www.w3.org/TR/APPEL\" "
                      "xmlns:p=\"http://www.w3.org/2000/P3Pv1\" xmlns:o=\"urn:other\">";
    for (int index = 0; index < rules; ++index) {
        out += writer.Rule();
    }
    return out + "</a:RULESET>";
}

// The fast evaluation must give the same rule and the same marked tree, attribute for
// attribute, as trying every rule on a fresh copy.
TEST(EquivalenceTest, DryRunAgreesWithCopyPerRule) {
    TreeWriter writer(20240607);
    std::vector<std::unique_ptr<CP3P_Policy>> policies;
    for (int index = 0; index < 60; ++index) {
        auto policy =
            std::make_unique<CP3P_Policy>("http://policies.test/" + std::to_string(index));
        policy->SetText(writer.Policy());
        ASSERT_TRUE(policy->GetDocument()) << index;
        policies.push_back(std::move(policy));
    }
    TempDir dir;
    int fired = 0;
    for (int set = 0; set < 300; ++set) {
        // One to four rules in turn (set 0 gives 1, set 3 gives 4, set 4 gives 1 again), so the
        // choice between rules is tested too.
        const std::string text = Ruleset(writer, 1 + set % 4);
        WriteTextFile(dir.File("pref.xml"), text);
        CP3P_Pref pref(dir.File("pref.xml"));
        ASSERT_FALSE(pref.GetRules().empty()) << text;
        for (auto& policy : policies) {
            xmlDoc* document = policy->GetDocument();
            std::unique_ptr<CP3P_Rule> fast = pref.Evaluate(*policy);
            std::unique_ptr<CP3P_Rule> naive = NaiveEvaluate(pref, *policy, document);
            // Fatal on a mismatch, because naive is dereferenced below whenever fast is set.
            ASSERT_EQ(fast != nullptr, naive != nullptr) << text;
            // The behavior alone is the behavior of the whole result.
            EXPECT_EQ(pref.EvaluateBehavior(*policy), fast ? fast->m_behavior : std::nullopt)
                << text;
            if (fast) {
                ++fired;
                // Compares node pointers into the one pref, since two rules may have drawn the
                // same behavior text.
                EXPECT_EQ(fast->GetRuleNode(), naive->GetRuleNode()) << text;
                ASSERT_EQ(DescribeMarks(fast->GetMatchedPolicy(), true),
                          DescribeMarks(naive->GetMatchedPolicy(), true))
                    << text;
            }
        }
    }
    // Enough pairs fire, and enough do not, for the comparison to mean something.
    EXPECT_GT(fired, 1000);
    // There are 300 * 60 = 18000 pairs, so between 1001 and 16999 of them have to fire.
    EXPECT_LT(fired, 300 * 60 - 1000);
}

// Pairs in which marks written earlier in the same rule, or brought by the policy, decide.
TEST(EquivalenceTest, MarksThatDecide) {
    struct Case {
        const char* policy;
        const char* expression;
        bool fires;
    };
    // In the first pair the bare B part turns the policy's matched from false to true, and the
    // next part then finds true. In the second and third the policy's o:matched is what the
    // comparison reads, so asking for true fails and asking for x succeeds. The fifth shows that
    // "*" takes any value but still needs the attribute to exist. In the last, B counts as covered
    // for "exact" because the policy already brings matched="true".
    const Case cases[] = {
        {"<A><B matched=\"false\"/></A>", "<A><B/><B matched=\"true\"/></A>", true},
        {"<A xmlns:o=\"urn:o\"><B o:matched=\"x\"/></A>", "<A><B/><B matched=\"true\"/></A>",
         false},
        {"<A xmlns:o=\"urn:o\"><B o:matched=\"x\"/></A>", "<A><B/><B matched=\"x\"/></A>", true},
        {"<A><B/></A>", "<A><B/><B matchedLeaf=\"true\"/></A>", true},
        {"<A><B/></A>", "<A><B matched=\"*\"/></A>", false},
        {"<A><B matched=\"true\"/><C/></A>", "<A a:quantifier=\"exact\"><C/></A>", true},
    };
    TempDir dir;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.policy) + " / " + test.expression);
        WriteTextFile(dir.File("pref.xml"),
                      std::string("<a:S xmlns:a=\"http://www.w3.org/TR/APPEL\"><a:RULE>") +
                          test.expression + "</a:RULE></a:S>");
        CP3P_Pref pref(dir.File("pref.xml"));
        CP3P_Policy policy("http://policies.test/p");
        policy.SetText(test.policy);
        std::unique_ptr<CP3P_Rule> fast = pref.Evaluate(policy);
        std::unique_ptr<CP3P_Rule> naive = NaiveEvaluate(pref, policy, policy.GetDocument());
        EXPECT_EQ(fast != nullptr, test.fires);
        EXPECT_EQ(naive != nullptr, test.fires);
    }
}

} // namespace
