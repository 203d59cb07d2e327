/*
 * Pins down how CP3P_Pref matches an APPEL expression against a policy, using small documents
 * written in place. Whole trees go through RunMatch, which matches a copy of the policy and
 * returns both the verdict and the marks left on that copy as text. The attribute tests call
 * MatchAttribute and MatchNode directly on parsed elements. Marks are part of the contract: they
 * are expected after failed matches as well, and later comparisons in the same match can read
 * them.
 */
#include "server/preferences/P3P_Pref.h"
#include "tests/server/preferences/PrefTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Expressions are written inside a wrapper that declares the prefix "a" for the APPEL
// namespace, "p" for the P3P namespace and "o" for another one.
XmlDocument ParseExpression(const std::string& expression) {
    // The root returned is the wrapper, so callers take its first child as the expression. The
    // text must start with the expression itself, as white space before it could become that first
    // child.
    return ParseXmlMemory("<w xmlns:a=\"http://www.w3.org/TR/APPEL\" "
                          "xmlns:p=\"http://www.w3.org/2000/P3Pv1\" xmlns:o=\"urn:other\">" +
                          expression + "</w>");
}

struct MatchOutcome {
    bool matched;
    std::string marks;
};

MatchOutcome RunMatch(const std::string& policyText, const std::string& expression) {
    XmlDocument policy = ParseXmlMemory(policyText);
    XmlDocument rule = ParseExpression(expression);
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and the function leaves by hand before the null documents are used.
    EXPECT_TRUE(policy && rule) << policyText << " / " << expression;
    if (!policy || !rule) {
        return {false, ""};
    }
    // Match writes its marks into the tree it is given, so it gets a deep copy. The copy belongs
    // to no document and has to be freed separately, after its marks have been turned into text.
    xmlNode* copy = xmlCopyNode(xmlDocGetRootElement(policy.get()), 1);
    const bool matched = CP3P_Pref::Match(copy, xmlDocGetRootElement(rule.get())->children);
    MatchOutcome outcome{matched, DescribeMarks(copy)};
    xmlFreeNode(copy);
    return outcome;
}

constexpr const char* kPolicy = "<POLICY><STATEMENT><PURPOSE><current/><contact/></PURPOSE>"
                                "<RECIPIENT><ours/></RECIPIENT></STATEMENT></POLICY>";

struct QuantifierCase {
    const char* what;
    const char* policy;
    const char* expression;
    bool matched;
    // The tree as names with children in parentheses: "+" after a name stands for matched true,
    // "-" for matched false, "*" for matchedLeaf, and no sign for no mark. The root is marked only
    // where the expression is a leaf, as in "POLICY+*(...)".
    const char* marks;
};

// Without a quantifier or with "all", every part of the expression has to find a policy child;
// only the former allows for extra children by marking them false on success. "exact" also wants
// every policy child covered, and "any" wants one part matched. Any other value, including "ALL",
// asks only that each policy child is covered, so an unmatched admin does no harm under "and".
// Against a childless element a part fails under each of them.
TEST(MatchTest, QuantifiersDecideAndMark) {
    // The case of a true left behind runs in two steps. The first STATEMENT part fails for want of
    // telemarketing, but has already marked contact true. The second asks for exactly current,
    // which alone would leave contact uncovered; the earlier mark covers it, so "exact" holds and
    // the whole matches.
    const QuantifierCase cases[] = {
        {"a leaf matches the whole policy", kPolicy, "<POLICY/>", true,
         "POLICY+*(STATEMENT(PURPOSE(current contact) RECIPIENT(ours)))"},
        {"another root name", kPolicy, "<STATEMENT/>", false,
         "POLICY(STATEMENT(PURPOSE(current contact) RECIPIENT(ours)))"},
        {"absent allows extra children, marked false", kPolicy,
         "<POLICY><STATEMENT><PURPOSE><current/></PURPOSE></STATEMENT></POLICY>", true,
         "POLICY(STATEMENT+(PURPOSE+(current+* contact-) RECIPIENT-(ours)))"},
        {"all stops at an unmatched part without false marks", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"all\"><current/><telemarketing/>"
         "</PURPOSE></STATEMENT></POLICY>",
         false, "POLICY(STATEMENT(PURPOSE(current+* contact) RECIPIENT(ours)))"},
        {"exact fails on an extra child", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"exact\"><current/></PURPOSE>"
         "</STATEMENT></POLICY>",
         false, "POLICY(STATEMENT(PURPOSE(current+* contact-) RECIPIENT(ours)))"},
        {"exact at every level", kPolicy,
         "<POLICY a:quantifier=\"exact\"><STATEMENT a:quantifier=\"exact\">"
         "<PURPOSE a:quantifier=\"exact\"><current/><contact/></PURPOSE><RECIPIENT/>"
         "</STATEMENT></POLICY>",
         true, "POLICY(STATEMENT+(PURPOSE+(current+* contact+*) RECIPIENT+*(ours)))"},
        {"any needs one of three", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"any\"><telemarketing/><contact/>"
         "<admin/></PURPOSE></STATEMENT></POLICY>",
         true, "POLICY(STATEMENT+(PURPOSE+(current- contact+*) RECIPIENT-(ours)))"},
        {"any with no part matched still marks false", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"any\"><telemarketing/></PURPOSE>"
         "</STATEMENT></POLICY>",
         false, "POLICY(STATEMENT(PURPOSE(current- contact-) RECIPIENT(ours)))"},
        {"another value needs every policy child", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"or\"><current/></PURPOSE>"
         "</STATEMENT></POLICY>",
         false, "POLICY(STATEMENT(PURPOSE(current+* contact-) RECIPIENT(ours)))"},
        {"another value with every child covered", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"and\"><current/><contact/><admin/>"
         "</PURPOSE></STATEMENT></POLICY>",
         true, "POLICY(STATEMENT+(PURPOSE+(current+* contact+*) RECIPIENT-(ours)))"},
        {"quantifier values are case-sensitive", kPolicy,
         "<POLICY><STATEMENT><PURPOSE a:quantifier=\"ALL\"><current/></PURPOSE>"
         "</STATEMENT></POLICY>",
         false, "POLICY(STATEMENT(PURPOSE(current+* contact-) RECIPIENT(ours)))"},
        {"one policy child satisfies several parts", kPolicy,
         "<POLICY><STATEMENT><PURPOSE><current/><current/></PURPOSE></STATEMENT></POLICY>", true,
         "POLICY(STATEMENT+(PURPOSE+(current+* contact-) RECIPIENT-(ours)))"},
        {"a true left by a failed comparison still counts",
         "<POLICY><STATEMENT><PURPOSE><current/><contact/></PURPOSE></STATEMENT></POLICY>",
         "<POLICY a:quantifier=\"any\"><STATEMENT><PURPOSE><contact/><telemarketing/>"
         "</PURPOSE></STATEMENT><STATEMENT><PURPOSE a:quantifier=\"exact\"><current/>"
         "</PURPOSE></STATEMENT></POLICY>",
         true, "POLICY(STATEMENT+(PURPOSE+(current+* contact+*)))"},
        {"all against a childless element", "<POLICY><STATEMENT/></POLICY>",
         "<POLICY><STATEMENT><PURPOSE/></STATEMENT></POLICY>", false, "POLICY(STATEMENT)"},
        {"exact against a childless element", "<POLICY><STATEMENT/></POLICY>",
         "<POLICY><STATEMENT a:quantifier=\"exact\"><PURPOSE/></STATEMENT></POLICY>", false,
         "POLICY(STATEMENT)"},
        {"any against a childless element", "<POLICY><STATEMENT/></POLICY>",
         "<POLICY><STATEMENT a:quantifier=\"any\"><PURPOSE/></STATEMENT></POLICY>", false,
         "POLICY(STATEMENT)"},
        {"another value against a childless element", "<POLICY><STATEMENT/></POLICY>",
         "<POLICY><STATEMENT a:quantifier=\"or\"><PURPOSE/></STATEMENT></POLICY>", false,
         "POLICY(STATEMENT)"},
        {"text in an expression matches any text, comments are text too",
         "<POLICY><STATEMENT><CONSEQUENCE>We ship it.</CONSEQUENCE><!--note--></STATEMENT>"
         "</POLICY>",
         "<POLICY><STATEMENT><CONSEQUENCE>anything</CONSEQUENCE></STATEMENT></POLICY>", true,
         "POLICY(STATEMENT+(CONSEQUENCE+(text+*) text-))"},
        {"a comment in an expression matches a comment",
         "<POLICY><STATEMENT><CONSEQUENCE>We ship it.</CONSEQUENCE><!--note--></STATEMENT>"
         "</POLICY>",
         "<POLICY><STATEMENT a:quantifier=\"exact\"><CONSEQUENCE/><!--x--></STATEMENT>"
         "</POLICY>",
         true, "POLICY(STATEMENT+(CONSEQUENCE+*(text) text+*))"},
    };
    for (const QuantifierCase& test : cases) {
        SCOPED_TRACE(test.what);
        const MatchOutcome outcome = RunMatch(test.policy, test.expression);
        EXPECT_EQ(outcome.matched, test.matched);
        EXPECT_EQ(outcome.marks, test.marks);
    }
}

struct PatternCase {
    std::string pattern;
    std::string value;
    bool accepted;
};

// "|" separates alternatives, and an empty one accepts only the empty value. Within an alternative
// the first "*" is the wildcard and the rest is a literal ending: "a*b*c" takes "axb*c", which
// ends in "b*c", but not "axbyc". The beginning and the ending may overlap, so "ab*bc" takes
// "abc".
TEST(MatchTest, AttributePatterns) {
    // Long enough to show that nothing is cut off: one more x at the end must still be noticed.
    const std::string longWord(3000, 'x');
    const PatternCase cases[] = {
        {"#user.name", "#user.name", true},
        {"#user.name", "#user.Name", false},
        {"a|b", "b", true},
        {"a|b", "c", false},
        {"a||b", "", true},
        {"|a", "", true},
        {"a|", "", true},
        {"a|b", "", false},
        {"#user.*", "#user.home-info", true},
        {"#user.*", "#user.", true},
        {"#user.*", "#use", false},
        {"*.gif", "logo.gif", true},
        {"*.gif", "logo.if", false},
        {"*.gif", "gif", false},
        {"ab*bc", "abc", true},
        {"ab*bc", "ab", false},
        {"a*b*c", "axb*c", true},
        {"a*b*c", "axbyc", false},
        {"*", "", true},
        {"*", "anything", true},
        {"x|*", "y", true},
        {longWord + "|y", "y", true},
        {longWord, longWord, true},
        {longWord, longWord + "x", false},
    };
    for (const PatternCase& test : cases) {
        SCOPED_TRACE(test.pattern.substr(0, 20) + " / " + test.value.substr(0, 20));
        // The strings go into the XML unescaped, so the table must not hold quotes, ampersands or
        // angle brackets.
        XmlDocument policy = ParseXmlMemory("<DATA ref=\"" + test.value + "\"/>");
        XmlDocument rule = ParseXmlMemory("<DATA ref=\"" + test.pattern + "\"/>");
        ASSERT_TRUE(policy && rule);
        const xmlNode* policyNode = xmlDocGetRootElement(policy.get());
        const xmlNode* expression = xmlDocGetRootElement(rule.get());
        // The argument orders differ: MatchAttribute takes the expression first, MatchNode the
        // policy.
        EXPECT_EQ(CP3P_Pref::MatchAttribute(expression->properties, policyNode->properties),
                  test.accepted);
        EXPECT_EQ(CP3P_Pref::MatchNode(policyNode, expression), test.accepted);
    }
}

TEST(MatchTest, AttributeNamespaces) {
    struct Case {
        const char* what;
        const char* expression;
        bool againstBare;  // a policy element without the attribute
        bool againstOther; // one with the attribute in yet another namespace
    };
    // Only an expression attribute in no namespace or in the P3P one is a condition, and it is met
    // by local name: z:ref satisfies both ref and p:ref. One in another namespace is ignored, so
    // even the element without attributes passes.
    const Case cases[] = {
        {"no namespace is compared", "<DATA ref=\"v\"/>", false, true},
        {"the P3P namespace is compared", "<DATA p:ref=\"v\"/>", false, true},
        {"the APPEL namespace is not", "<DATA a:ref=\"v\"/>", true, true},
        {"another namespace is not", "<DATA o:ref=\"v\"/>", true, true},
        {"element namespaces are not compared", "<p:DATA/>", true, true},
    };
    XmlDocument bare = ParseXmlMemory("<DATA/>");
    XmlDocument other = ParseXmlMemory("<DATA xmlns:z=\"urn:z\" z:ref=\"v\"/>");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        XmlDocument rule = ParseExpression(test.expression);
        const xmlNode* expression = xmlDocGetRootElement(rule.get())->children;
        EXPECT_EQ(CP3P_Pref::MatchNode(xmlDocGetRootElement(bare.get()), expression),
                  test.againstBare);
        EXPECT_EQ(CP3P_Pref::MatchNode(xmlDocGetRootElement(other.get()), expression),
                  test.againstOther);
    }
}

// A mark is an attribute of the copy, so an expression that asks for it sees what this rule
// has written so far, and a policy that brings one is read like a mark.
TEST(MatchTest, MarksAreAttributesOfElements) {
    // A is covered by its part and B by the mark it brings, so "exact" holds. B has no "*", as no
    // leaf expression matched it.
    const MatchOutcome outcome = RunMatch("<POLICY><A/><B matched=\"true\"/></POLICY>",
                                          "<POLICY a:quantifier=\"exact\"><A/></POLICY>");
    EXPECT_TRUE(outcome.matched);
    EXPECT_EQ(outcome.marks, "POLICY(A+* B+)");

    // The B part asks for a mark that nothing has written, so B stays unmatched and ends as "B-".
    // One matched part is enough for "any".
    const MatchOutcome seen = RunMatch("<POLICY><A/><B/></POLICY>",
                                       "<POLICY a:quantifier=\"any\"><A/><A matched=\"true\"/>"
                                       "<B matchedLeaf=\"true\"/></POLICY>");
    EXPECT_TRUE(seen.matched);
    EXPECT_EQ(seen.marks, "POLICY(A+* B-)");
}

// The children of an entity reference are its declaration, which every copy shares.
TEST(MatchTest, EntityReferencesAreLeaves) {
    const char* policyText = "<!DOCTYPE POLICY [<!ENTITY e \"x\"><!ENTITY s \"<STATEMENT/>\">]>"
                             "<POLICY ref=\"a&e;\">&s;</POLICY>";
    XmlDocument policy = ParseXmlMemory(policyText);
    // Shows that the policy parses, as RunMatch also answers false when it does not.
    ASSERT_TRUE(policy);
    const MatchOutcome outcome =
        RunMatch(policyText, "<POLICY ref=\"a&amp;e;\"><STATEMENT/></POLICY>");
    // The STATEMENT exists only inside the entity s, and matching does not go down into it. The
    // ref value is not the cause: "a&amp;e;" reads as the literal "a&e;", the unexpanded form, and
    // the next match succeeds with it.
    EXPECT_FALSE(outcome.matched);
    // The reference node itself is taken like text, so any text in the expression matches it.
    const MatchOutcome asText = RunMatch(policyText, "<POLICY ref=\"a&amp;e;\">t</POLICY>");
    EXPECT_TRUE(asText.matched);
    EXPECT_EQ(asText.marks, "POLICY(text+*)");
}

} // namespace
