/*
 * Takes a preference rule set from file to verdict: rule text is written to a temporary directory,
 * loaded by path and evaluated against policies whose XML is mostly set in memory. The behavior of
 * the rule that fires is the outcome compared, and trees marked by matching are compared as
 * one-line pictures. Tests that add rules ask the live set first and then load the file into a
 * second object, so that memory and disk are checked apart. Two tests redirect the process-wide
 * module directory to a directory of their own, and one of them also drops the shared rule set
 * before and after using it.
 */
#include "server/discovery/P3P_Policy.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr const char* kAppelURI = "http://www.w3.org/TR/APPEL";
constexpr const char* kP3PURI = "http://www.w3.org/2000/P3Pv1";

// Rules passed in need the prefix a, while POLICY and what is below it fall into the default
// namespace. The pieces are joined without any white space, because a text node beside a rule
// would make the set count as empty.
std::string Prefixed(const std::string& rules) {
    return std::string("<a:RULESET xmlns:a=\"") + kAppelURI + "\" xmlns=\"" + kP3PURI + "\">" +
           rules + "</a:RULESET>";
}

// A policy reference whose text is already there, so that no fetch happens.
std::unique_ptr<CP3P_Policy> MakePolicy(const std::string& text) {
    auto policy = std::make_unique<CP3P_Policy>("http://policies.test/p3p.xml");
    policy->SetText(text);
    return policy;
}

// Keeps one rule file in a directory of its own. m_dir is constructed before the constructor body
// runs, so Path() can already be used there to write the file.
class PrefFile {
public:
    explicit PrefFile(const std::string& text) { WriteTextFile(Path(), text); }
    std::string Path() const { return m_dir.File("pref.xml"); }
    // The file without the indentation that saving adds.
    std::string Text() const {
        // A file that cannot be read becomes empty text, so a comparison fails with a message
        // instead of the test reading an empty optional.
        std::string text = ReadTextFile(Path()).value_or("");
        std::string compact;
        for (std::size_t index = 0; index < text.size(); ++index) {
            // A line break goes together with the run of spaces after it, while other spaces stay.
            // "<a>\n  <b/>\n</a>" becomes "<a><b/></a>". The inner loop stops on the last space of
            // the run and the outer increment steps past it.
            if (text[index] == '\n') {
                while (index + 1 < text.size() && text[index + 1] == ' ') {
                    ++index;
                }
            } else {
                compact += text[index];
            }
        }
        return compact;
    }

private:
    TempDir m_dir;
};

// Keeps two outcomes apart: "(none)" means that no rule fired, an empty optional means that one
// fired without having a behavior.
OptionalText Behavior(const CP3P_Pref& pref, CP3P_Policy& policy) {
    std::unique_ptr<CP3P_Rule> result = pref.Evaluate(policy);
    return result ? result->m_behavior : OptionalText("(none)");
}

// Its one purpose is current, so a rule that asks for telemarketing does not fire on it, while a
// rule with a bare POLICY does.
constexpr const char* kShopPolicy =
    "<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\"><STATEMENT><PURPOSE><current/></PURPOSE>"
    "<DATA-GROUP><DATA ref=\"#user.name\"/></DATA-GROUP></STATEMENT></POLICY>";
// Used as the existing first rule wherever a rule is added. It stays silent on the shop policy, so
// a verdict other than "(none)" there must come from an added rule.
constexpr const char* kTelemarketingRule =
    "<a:RULE behavior=\"reject\"><POLICY><STATEMENT><PURPOSE a:quantifier=\"any\">"
    "<telemarketing/></PURPOSE></STATEMENT></POLICY></a:RULE>";

TEST(PrefTest, FindsRulesOnTheFirstChildPath) {
    const std::string appel = std::string("\"") + kAppelURI + "\"";
    struct Case {
        const char* what;
        std::string text;
        int rules;
    };
    // The search follows first children until it meets a rule, so whatever stands in front of the
    // rules is followed in their place: with X first, the path ends at X, which has no child, and
    // the count is 0. At the level where rules are found, one sibling of another kind empties the
    // whole set and does not merely end it: a rule, a comment and a rule give 0, not 1.
    const Case cases[] = {
        {"prefixed on the root: rules without namespace count",
         "<a:S xmlns:a=" + appel + "><RULE/><RULE/><a:RULE/></a:S>", 3},
        {"default namespace on the root: rules in it count",
         "<S xmlns=" + appel + "><RULE/><RULE/></S>", 2},
        {"default namespace on the root: rules without it do not",
         "<S xmlns=" + appel + "><RULE xmlns=\"\"/></S>", 0},
        {"no APPEL namespace at all", "<S><RULE/></S>", 0},
        {"declared with a prefix below the root only",
         "<S><a:RULE xmlns:a=" + appel + "/><a:RULE xmlns:a=" + appel + "/></S>", 2},
        {"a comment after the first rule",
         "<a:S xmlns:a=" + appel + "><RULE/><!--c--><RULE/></a:S>", 0},
        {"another element after the first rule", "<a:S xmlns:a=" + appel + "><RULE/><OTHER/></a:S>",
         0},
        {"text after the first rule", "<a:S xmlns:a=" + appel + "><RULE/>text</a:S>", 0},
        {"a comment before the rules", "<a:S xmlns:a=" + appel + "><!--c--><RULE/></a:S>", 0},
        {"an element without children before the rules",
         "<a:S xmlns:a=" + appel + "><X/><RULE/></a:S>", 0},
        {"deeper along first children",
         "<a:S xmlns:a=" + appel + "><G><H><RULE/><RULE/></H></G></a:S>", 2},
        {"names are case-sensitive", "<a:S xmlns:a=" + appel + "><Rule/></a:S>", 0},
        {"not well-formed", "<a:S xmlns:a=" + appel + "><RULE></a:S>", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PrefFile file(test.text);
        EXPECT_EQ(CountRules(CP3P_Pref(file.Path())), test.rules);
    }
    // A missing file gives an empty set, the same as a file without usable rules.
    TempDir empty;
    EXPECT_EQ(CountRules(CP3P_Pref(empty.File("pref.xml"))), 0);
}

TEST(PrefTest, FirstMatchingWellFormedRuleWins) {
    // The first three rules cannot fire on any policy: one has no child, one has two, and one has
    // a comment beside its POLICY. The fourth is well formed but asks for telemarketing. The last
    // two both match, since a POLICY without content demands nothing of the policy, so their order
    // alone decides.
    PrefFile file(Prefixed("<a:RULE behavior=\"none\"/>"
                           "<a:RULE behavior=\"two\"><POLICY/><POLICY/></a:RULE>"
                           "<a:RULE behavior=\"comment\"><POLICY/><!--c--></a:RULE>"
                           "<a:RULE behavior=\"telemarketing\"><POLICY><STATEMENT><PURPOSE>"
                           "<telemarketing/></PURPOSE></STATEMENT></POLICY></a:RULE>"
                           "<a:RULE behavior=\"first\"><POLICY/></a:RULE>"
                           "<a:RULE behavior=\"second\"><POLICY/></a:RULE>"));
    CP3P_Pref pref(file.Path());
    auto policy = MakePolicy(kShopPolicy);
    // Matching leaves marks on the tree it works on. Describing the policy's own tree with
    // attributes, before and after, shows that the marks went to a copy and that the policy can be
    // evaluated again.
    const std::string before = DescribeMarks(xmlDocGetRootElement(policy->GetDocument()), true);

    std::unique_ptr<CP3P_Rule> result = pref.Evaluate(*policy);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->m_behavior, "first");
    EXPECT_EQ(GetAttribute(result->GetRuleNode(), "behavior"), "first");
    EXPECT_EQ(result->GetPolicy(), policy.get());
    // The rule's POLICY has no children, so the root is both matched and a matched leaf, written
    // "+*". Nothing below it was compared, hence no sign on the other nodes.
    EXPECT_EQ(DescribeMarks(result->GetMatchedPolicy()),
              "POLICY+*(STATEMENT(PURPOSE(current) DATA-GROUP(DATA)))");
    EXPECT_EQ(DescribeMarks(xmlDocGetRootElement(policy->GetDocument()), true), before);

    const std::vector<const xmlNode*> rules = pref.GetRules();
    ASSERT_EQ(rules.size(), 6u);
    // Rules 0 to 3 are the ones that must not fire, and asking for them singly shows that none was
    // skipped merely because a later rule won.
    for (std::size_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(pref.EvaluateRule(*policy, rules[index]), nullptr);
    }
    // Rule 5 loses to rule 4 in Evaluate, but EvaluateRule looks at the given rule alone, so here
    // it fires.
    ASSERT_TRUE(pref.EvaluateRule(*policy, rules[5]));
    EXPECT_EQ(pref.EvaluateRule(*policy, rules[5])->m_behavior, "second");
}

// Obtaining a policy's document may cost a request and a cached copy: not while no rule of the
// set can fire.
TEST(PrefTest, NoRequestUntilARuleCanFire) {
    TempDir dir;
    SetModuleDirectory(dir.Dir());
    // The cached copy is looked for in this directory below, so it has to exist before the first
    // policy is requested.
    std::filesystem::create_directory(dir.File("cache"));
    HttpServer server;
    server.Routes().Get(R"(/p\d+\.xml)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kShopPolicy, "text/xml");
    });
    server.Start();
    struct Case {
        const char* what;
        OptionalText rules;
        int requests;
    };
    // The first three sets can be ruled out from the rules alone: no file, no rules, or rules
    // whose children are not exactly one. In the last set the rule has a single POLICY, so the
    // policy's text is needed to decide.
    const Case cases[] = {
        {"no pref.xml", std::nullopt, 0},
        {"no rules", Prefixed(""), 0},
        {"only rules that cannot fire",
         Prefixed("<a:RULE behavior=\"a\"/><a:RULE behavior=\"b\"><POLICY/><POLICY/></a:RULE>"), 0},
        {"a rule that can fire", Prefixed(kTelemarketingRule), 1},
    };
    int policies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, so that a case without rules really runs without a
        // file. Removing a file that does not exist is no error.
        std::filesystem::remove(dir.File("pref.xml"));
        if (c.rules) {
            WriteTextFile(dir.File("pref.xml"), *c.rules);
        }
        CP3P_Pref pref(dir.File("pref.xml"));
        // A new address for each case, /p1.xml to /p4.xml, so that a copy cached for one case
        // cannot stand in for a request in another.
        const std::string uri = server.URL("/p" + std::to_string(++policies) + ".xml");
        CP3P_Policy policy(uri);
        const int before = server.RequestCount();
        // Null even where the request is made, because the served policy has no telemarketing
        // purpose. The request count, not the result, tells the cases apart.
        EXPECT_EQ(pref.Evaluate(policy), nullptr);
        // A null rule gives no result and costs nothing: in the last case the total is still 1
        // after both calls.
        EXPECT_EQ(pref.EvaluateRule(policy, nullptr), nullptr);
        // Where no request is allowed, each rule is also tried singly, since EvaluateRule must
        // make the same check before it asks for the document. For a missing or empty set the loop
        // has nothing to do.
        if (c.requests == 0) {
            for (const xmlNode* rule : pref.GetRules()) {
                EXPECT_EQ(pref.EvaluateRule(policy, rule), nullptr);
            }
        }
        EXPECT_EQ(server.RequestCount() - before, c.requests);
        // The cached file must exist exactly when a request was made, so a copy written without
        // one would fail here too.
        EXPECT_EQ(
            std::filesystem::exists(dir.File("cache/" + CP3P_PolicyStore::CacheFileName(uri))),
            c.requests > 0);
    }
}

// A missing behavior attribute does not stop a rule from firing. Callers have to check the result
// for null and m_behavior for a value separately.
TEST(PrefTest, RuleWithoutBehaviorGivesResultWithoutBehavior) {
    PrefFile file(Prefixed("<a:RULE><POLICY/></a:RULE>"));
    auto policy = MakePolicy(kShopPolicy);
    std::unique_ptr<CP3P_Rule> result = CP3P_Pref(file.Path()).Evaluate(*policy);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->m_behavior.has_value());
}

TEST(PrefTest, NoResultWithoutDocumentOrRules) {
    PrefFile file(Prefixed("<a:RULE behavior=\"accept\"><POLICY/></a:RULE>"));
    // The element is not closed, so there is no document. The rule in the file would match any
    // policy with a POLICY root, which leaves the missing document as the reason for null.
    auto broken = MakePolicy("<POLICY>");
    EXPECT_EQ(CP3P_Pref(file.Path()).Evaluate(*broken), nullptr);
    EXPECT_EQ(CP3P_Pref(file.Path()).EvaluateRule(*broken, nullptr), nullptr);

    TempDir empty;
    auto policy = MakePolicy(kShopPolicy);
    EXPECT_EQ(CP3P_Pref(empty.File("pref.xml")).Evaluate(*policy), nullptr);
}

TEST(PrefTest, AddRuleWritesSecondRuleWithExactQuantifiers) {
    PrefFile file(Prefixed(kTelemarketingRule));
    auto policy = MakePolicy(kShopPolicy);
    const xmlNode* root = xmlDocGetRootElement(policy->GetDocument());
    {
        // This set goes out of scope before the file is read, so the checks after the block rest
        // on the saved file alone.
        CP3P_Pref pref(file.Path());
        // No rule fires yet, so the "accept" that follows can only come from the rule added in
        // between.
        EXPECT_EQ(pref.Evaluate(*policy), nullptr);
        ASSERT_TRUE(pref.AddRule("accept", root));
        EXPECT_EQ(Behavior(pref, *policy), "accept");
    }
    const std::string text = file.Text();
    // Elements with children get the exact quantifier, while the leaves current and DATA are
    // copied as they are.
    EXPECT_NE(text.find("<a:RULE behavior=\"accept\"><POLICY a:quantifier=\"exact\">"
                        "<STATEMENT a:quantifier=\"exact\"><PURPOSE a:quantifier=\"exact\">"
                        "<current/></PURPOSE><DATA-GROUP a:quantifier=\"exact\">"
                        "<DATA ref=\"#user.name\"/></DATA-GROUP></STATEMENT></POLICY></a:RULE>"),
              std::string::npos)
        << text;
    // The new rule goes behind the existing first rule, not in front of it.
    EXPECT_LT(text.find("behavior=\"reject\""), text.find("behavior=\"accept\""));

    CP3P_Pref reloaded(file.Path());
    EXPECT_EQ(CountRules(reloaded), 2);
    EXPECT_EQ(Behavior(reloaded, *policy), "accept");
    // Holds everything the added rule names plus the purpose admin. An exact quantifier refuses
    // the surplus, so the rule made from the narrower policy does not fire.
    auto wider = MakePolicy("<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\"><STATEMENT><PURPOSE>"
                            "<current/><admin/></PURPOSE><DATA-GROUP><DATA ref=\"#user.name\"/>"
                            "</DATA-GROUP></STATEMENT></POLICY>");
    EXPECT_EQ(Behavior(reloaded, *wider), "(none)");

    // A second rule goes before the first one added.
    ASSERT_TRUE(reloaded.AddRule("warn", root));
    EXPECT_EQ(Behavior(reloaded, *policy), "warn");
    EXPECT_EQ(Behavior(CP3P_Pref(file.Path()), *policy), "warn");
}

// Both rules match this policy, and the old first rule keeps its say because the new one is
// inserted after it. The policy declares no namespace and still matches rule elements that have
// one.
TEST(PrefTest, AddRuleKeepsFirstRulePrecedence) {
    PrefFile file(Prefixed(kTelemarketingRule));
    auto policy = MakePolicy("<POLICY><STATEMENT><PURPOSE><telemarketing/></PURPOSE></STATEMENT>"
                             "</POLICY>");
    CP3P_Pref pref(file.Path());
    ASSERT_TRUE(pref.AddRule("accept", xmlDocGetRootElement(policy->GetDocument())));
    EXPECT_EQ(Behavior(pref, *policy), "reject");
    EXPECT_EQ(CountRules(pref), 2);
}

TEST(PrefTest, AddRuleFollowsTheFirstRulesNamespace) {
    const std::string unprefixedRule = "<RULE behavior=\"reject\"><POLICY><STATEMENT><PURPOSE>"
                                       "<telemarketing/></PURPOSE></STATEMENT></POLICY></RULE>";
    struct Case {
        const char* what;
        std::string text;
        const char* written;
        const char* inProcess;
        const char* afterReload;
    };
    // In XML a default namespace does not reach attributes, so in the first case a bare quantifier
    // would lie outside the rule namespace, and the new rule therefore declares a prefix for it.
    // In the second case the bare quantifier is an ordinary attribute that the policy would have
    // to carry. The shop policy has none, so the added rule does not fire, before or after
    // reloading.
    const Case cases[] = {
        {"default namespace: the quantifiers get a prefix of their own, and still match when "
         "the file is read again",
         std::string("<RULESET xmlns=\"") + kAppelURI + "\">" + unprefixedRule + "</RULESET>",
         "<RULE xmlns:appel=\"http://www.w3.org/TR/APPEL\" behavior=\"accept\"><POLICY "
         "xmlns=\"http://www.w3.org/2000/P3Pv1\" appel:quantifier=\"exact\">",
         "accept", "accept"},
        {"no namespace: the quantifier is compared like a policy attribute",
         std::string("<a:RULESET xmlns:a=\"") + kAppelURI + "\">" + unprefixedRule + "</a:RULESET>",
         "<RULE behavior=\"accept\"><POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\" "
         "quantifier=\"exact\">",
         "(none)", "(none)"},
        {"declared on the first rule itself: the new rule declares it too",
         std::string("<S><a:RULE xmlns:a=\"") + kAppelURI +
             "\" behavior=\"reject\"><POLICY><STATEMENT><PURPOSE><telemarketing/></PURPOSE>"
             "</STATEMENT></POLICY></a:RULE></S>",
         "<a:RULE xmlns:a=\"http://www.w3.org/TR/APPEL\" behavior=\"accept\"><POLICY "
         "xmlns=\"http://www.w3.org/2000/P3Pv1\" a:quantifier=\"exact\">",
         "accept", "accept"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PrefFile file(test.text);
        auto policy = MakePolicy(kShopPolicy);
        CP3P_Pref pref(file.Path());
        ASSERT_TRUE(pref.AddRule("accept", xmlDocGetRootElement(policy->GetDocument())));
        EXPECT_NE(file.Text().find(test.written), std::string::npos) << file.Text();
        EXPECT_EQ(Behavior(pref, *policy), test.inProcess);
        CP3P_Pref reloaded(file.Path());
        EXPECT_EQ(CountRules(reloaded), 2);
        EXPECT_EQ(Behavior(reloaded, *policy), test.afterReload);
    }
}

// Whatever a site's policy holds, the file that Modify writes must read back.
TEST(PrefTest, AddRuleKeepsTheFileReadable) {
    // The hazards in turn: an entity whose declaration stays behind in the policy's DTD, a prefix
    // the rule file does not declare, a quantifier that the policy brings along in the rule
    // namespace, the ruleset's own prefix bound to another URI, and that prefix used with no
    // declaration.
    const char* policies[] = {
        "<!DOCTYPE POLICY [<!ENTITY who \"ours\">]><POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\" "
        "note=\"by &who;\"><STATEMENT><CONSEQUENCE>&who;</CONSEQUENCE></STATEMENT></POLICY>",
        "<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\" xmlns:x=\"urn:x\" x:note=\"n\">"
        "<x:EXT/><STATEMENT/></POLICY>",
        "<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\" xmlns:q=\"http://www.w3.org/TR/APPEL\" "
        "q:quantifier=\"any\"><STATEMENT/></POLICY>",
        "<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\" xmlns:a=\"urn:not-appel\" "
        "a:quantifier=\"any\"><STATEMENT/></POLICY>",
        // A prefix that nothing declares stays part of the attribute's name, which the file
        // would show twice.
        "<POLICY><STATEMENT><PURPOSE a:quantifier=\"\"> </PURPOSE></STATEMENT></POLICY>",
    };
    for (const char* text : policies) {
        SCOPED_TRACE(text);
        PrefFile file(Prefixed(kTelemarketingRule));
        auto policy = MakePolicy(text);
        // The text has to parse first, or a failing AddRule would say nothing about how the rule
        // is written.
        ASSERT_TRUE(policy->GetDocument());
        {
            CP3P_Pref pref(file.Path());
            ASSERT_TRUE(pref.AddRule("accept", xmlDocGetRootElement(policy->GetDocument())));
        }
        CP3P_Pref reloaded(file.Path());
        EXPECT_EQ(CountRules(reloaded), 2) << file.Text();
        // A policy must match the rule made from it, which also shows that entities and prefixes
        // kept their meaning through the file.
        EXPECT_EQ(Behavior(reloaded, *policy), "accept") << file.Text();
    }
}

TEST(PrefTest, AddRuleFailures) {
    PrefFile empty(Prefixed(""));
    auto policy = MakePolicy(kShopPolicy);
    const xmlNode* root = xmlDocGetRootElement(policy->GetDocument());
    // A set without rules has no first rule to insert behind or to take the namespace from, so
    // nothing is added and the file keeps its text.
    EXPECT_FALSE(CP3P_Pref(empty.Path()).AddRule("accept", root));
    EXPECT_EQ(empty.Text(), Prefixed(""));

    // A rule that would read back as another one is not saved, and the set stays as it was: a
    // prefix that nothing declares would be the ruleset's once written.
    for (const char* text :
         {"<POLICY><STATEMENT a:other=\"\"><PURPOSE/></STATEMENT></POLICY>",
          "<POLICY><STATEMENT><a:PURPOSE a:quantifier=\"any\"><x/></a:PURPOSE></STATEMENT>"
          "</POLICY>"}) {
        SCOPED_TRACE(text);
        PrefFile file(Prefixed(kTelemarketingRule));
        const std::string before = file.Text();
        auto foreign = MakePolicy(text);
        ASSERT_TRUE(foreign->GetDocument());
        CP3P_Pref pref(file.Path());
        EXPECT_FALSE(pref.AddRule("accept", xmlDocGetRootElement(foreign->GetDocument())));
        EXPECT_EQ(file.Text(), before);
        // The refused rule must be gone from memory as well as from the file, or the count would
        // be 2.
        EXPECT_EQ(CountRules(pref), 1);
        EXPECT_EQ(Behavior(pref, *foreign), "(none)");
    }

    // A file that is not well-formed is never written over.
    PrefFile broken("<a:RULESET xmlns:a=\"http://www.w3.org/TR/APPEL\"><a:RULE>");
    EXPECT_FALSE(CP3P_Pref(broken.Path()).AddRule("accept", root));
    EXPECT_EQ(broken.Text(), "<a:RULESET xmlns:a=\"http://www.w3.org/TR/APPEL\"><a:RULE>");

    // The file cannot be replaced: the set still has the rule, the old file stays.
    PrefFile file(Prefixed(kTelemarketingRule));
    CP3P_Pref pref(file.Path());
    // A directory in place of the file makes the save fail after the set has been loaded, without
    // relying on file permissions.
    std::filesystem::remove(file.Path());
    std::filesystem::create_directory(file.Path());
    // False does not mean that the set is unchanged. Here only the save failed and the rule keeps
    // working in memory, whereas a rule that would not read back properly is taken out again.
    EXPECT_FALSE(pref.AddRule("accept", root));
    EXPECT_TRUE(std::filesystem::is_directory(file.Path()));
    EXPECT_EQ(Behavior(pref, *policy), "accept");
}

TEST(PrefTest, CloneCarriesMarksOfEveryNodeKind) {
    // The rule's text is x and the policy's is "We call.", yet they match, so text nodes are
    // paired without comparing their content.
    PrefFile file(Prefixed("<a:RULE behavior=\"inform\"><POLICY><STATEMENT><CONSEQUENCE>x"
                           "</CONSEQUENCE></STATEMENT></POLICY></a:RULE>"));
    auto policy = MakePolicy("<POLICY><STATEMENT><CONSEQUENCE>We call.</CONSEQUENCE><!--n-->"
                             "</STATEMENT></POLICY>");
    std::unique_ptr<CP3P_Rule> result = CP3P_Pref(file.Path()).Evaluate(*policy);
    ASSERT_TRUE(result);
    const std::string marks = DescribeMarks(result->GetMatchedPolicy(), true);
    // An element's mark shows up twice, as the sign and as the matched attribute in braces. A text
    // node cannot have attributes, so only its sign shows. The last "text-" is the comment node,
    // which no part of the rule matched.
    EXPECT_EQ(marks, "POLICY(STATEMENT+{matched=true}(CONSEQUENCE+{matched=true}(text+*) text-))");

    std::unique_ptr<CP3P_Rule> clone = result->Clone();
    const xmlNode* rule = result->GetRuleNode();
    // The original goes first, so the clone's marked tree has to be a copy of its own. The rule
    // node and the policy, by contrast, are the same pointers as before, and the rule node is only
    // compared here, not read.
    result.reset();
    ASSERT_TRUE(clone);
    EXPECT_EQ(DescribeMarks(clone->GetMatchedPolicy(), true), marks);
    EXPECT_EQ(clone->m_behavior, "inform");
    EXPECT_EQ(clone->GetRuleNode(), rule);
    EXPECT_EQ(clone->GetPolicy(), policy.get());

    // A result with no rule, tree or policy must clone without touching the null pointers, and a
    // behavior that is absent must not turn into an empty string.
    for (const OptionalText& behavior : {OptionalText("unknown"), OptionalText()}) {
        CP3P_Rule empty;
        empty.m_behavior = behavior;
        std::unique_ptr<CP3P_Rule> copy = empty.Clone();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->m_behavior, behavior);
        EXPECT_EQ(copy->GetRuleNode(), nullptr);
        EXPECT_EQ(copy->GetMatchedPolicy(), nullptr);
        EXPECT_EQ(copy->GetPolicy(), nullptr);
    }
}

TEST(PrefTest, ProcessSetComesFromTheModuleDirectory) {
    TempDir dir;
    WriteTextFile(dir.File("pref.xml"), Prefixed("<a:RULE behavior=\"accept\"><POLICY/></a:RULE>"));
    // The shared set is kept once it is made, so an earlier one must be dropped before the
    // directory changes, or GetPref would return rules from another place.
    DestroyPref();
    SetModuleDirectory(dir.Dir());
    CP3P_Pref& pref = GetPref();
    EXPECT_EQ(&GetPref(), &pref);
    auto policy = MakePolicy(kShopPolicy);
    EXPECT_EQ(Behavior(pref, *policy), "accept");
    // Dropped again so that the next call reads from the second directory, which has no rule file
    // and gives an empty set rather than a failure.
    DestroyPref();

    TempDir without;
    SetModuleDirectory(without.Dir());
    EXPECT_EQ(CountRules(GetPref()), 0);
    DestroyPref();
}

TEST(PrefTest, DefaultRulesetMapsSamplePolicies) {
    // The path comes from the build, so this test reads the rule file in the source tree and not a
    // temporary one.
    const std::string source = SENTRANE_SOURCE_DIR;
    CP3P_Pref pref(source + "/data/pref.xml");
    ASSERT_EQ(CountRules(pref), 7);
    // The fixture's file name is also the verdict expected for it: accept.xml must give "accept".
    // A change to the rules that shifts one of the four verdicts fails here.
    for (const char* behavior : {"accept", "inform", "warn", "reject"}) {
        SCOPED_TRACE(behavior);
        const std::optional<std::string> text =
            ReadTextFile(source + "/tests/server/preferences/fixtures/" + behavior + ".xml");
        ASSERT_TRUE(text);
        auto policy = MakePolicy(*text);
        EXPECT_EQ(Behavior(pref, *policy), behavior);
    }
    // What no rule names is not let through silently.
    auto tailoring = MakePolicy("<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\"><STATEMENT>"
                                "<PURPOSE><current/><tailoring/></PURPOSE><RECIPIENT><ours/>"
                                "</RECIPIENT></STATEMENT></POLICY>");
    EXPECT_EQ(Behavior(pref, *tailoring), "inform");
}

} // namespace
