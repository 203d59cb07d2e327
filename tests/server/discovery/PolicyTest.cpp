/*
 * Checks which URLs a CP3P_Policy covers and how it comes by its XML document. Coverage follows
 * from the apply URL, prefixes and excludes set beforehand. GetDocument parses the text given
 * through SetText or, without one, fetches it from the policy's URI; a parsed document is kept for
 * later calls, and a failure gives null.
 */
#include "server/discovery/P3P_Policy.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "tests/support/DataDir.h"
#include "tests/support/HttpServer.h"

#include <filesystem>

namespace {

constexpr const char* kPolicy =
    "<POLICY xmlns=\"http://www.w3.org/2000/P3Pv1\"><STATEMENT/></POLICY>";

TEST(Covers, Cases) {
    struct Case {
        const char* apply;
        std::vector<std::string> prefixes;
        std::vector<std::string> excludes;
        const char* url;
        bool covered;
    } cases[] = {
        {"http://h/a", {}, {}, "http://h/a", true},
        {"http://h/a", {}, {}, "http://h/a?q", false},
        {"http://h/a", {}, {}, "http://H/a", false},
        {"http://h/a", {}, {"http://h/"}, "http://h/a", true},
        {"http://h/a",
         {"http://h/p1/", "http://h/p2/"},
         {"http://h/p1/x"},
         "http://h/p1/x/y",
         false},
        {"http://h/a", {"http://h/p1/", "http://h/p2/"}, {"http://h/p1/x"}, "http://h/p1/y", true},
        {"http://h/a", {"http://h/p1/", "http://h/p2/"}, {"http://h/p1/x"}, "http://h/p2/x", true},
        {"http://h/a", {"http://h/p1/", "http://h/p2/"}, {"http://h/p1/x"}, "http://h/p3/", false},
        {"http://h/a", {"http://h/p/"}, {}, "http://h/a", false},
        {"http://h/a", {""}, {}, "ftp://anything", true},
        {"http://h/a", {""}, {""}, "http://h/a", false},
        {"http://h/a", {"http://h/P/"}, {}, "http://h/p/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CP3P_Policy policy("http://h/policy.xml");
        policy.SetApplyURL(c.apply);
        for (const auto& prefix : c.prefixes) {
            policy.AddPrefix(prefix);
        }
        for (const auto& exclude : c.excludes) {
            policy.AddExclude(exclude);
        }
        EXPECT_EQ(policy.Covers(c.url), c.covered);
    }
}

TEST(Policy, NewReferenceIsEmpty) {
    CP3P_Policy policy("http://h/p.xml");
    EXPECT_EQ(policy.GetURI(), "http://h/p.xml");
    EXPECT_EQ(policy.GetApplyURL(), "");
    EXPECT_TRUE(policy.GetPrefixes().empty());
    EXPECT_TRUE(policy.GetExcludes().empty());
    EXPECT_EQ(policy.GetExpiry(), 0);
    EXPECT_FALSE(policy.HasText());
}

using PolicyDocument = DataDirTest;

TEST_F(PolicyDocument, FetchedOnceAndKept) {
    HttpServer server;
    server.Routes().Get("/p3p.xml", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kPolicy, "text/xml");
    });
    server.Start();
    CP3P_Policy policy(server.URL("/p3p.xml"));
    std::filesystem::create_directory(m_dir.File("cache"));
    xmlDoc* document = policy.GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(AsText(xmlDocGetRootElement(document)->name), "POLICY");
    // The same pointer and a single request show that the second call neither fetches nor parses
    // again. The test does not free the document.
    EXPECT_EQ(policy.GetDocument(), document);
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(PolicyDocument, UnobtainableTextGivesNullEachTime) {
    CP3P_Policy policy("http://127.0.0.1:1/none.xml");
    EXPECT_EQ(policy.GetDocument(), nullptr);
    EXPECT_EQ(policy.GetDocument(), nullptr);
    // The failed fetch leaves no text behind, so a failure is not mistaken for an empty policy.
    EXPECT_FALSE(policy.HasText());
}

TEST_F(PolicyDocument, TextThatIsNotWellFormedGivesNull) {
    CP3P_Policy policy("http://h/broken.xml");
    policy.SetText("<POLICY><STATEMENT></POLICY>");
    EXPECT_EQ(policy.GetDocument(), nullptr);
    // The text stays although it cannot be parsed; only the document is refused.
    EXPECT_TRUE(policy.HasText());
}

TEST_F(PolicyDocument, WhitespaceBetweenElementsIsDropped) {
    CP3P_Policy policy("http://h/p.xml");
    policy.SetText("<POLICY>\n  <STATEMENT>\n    <PURPOSE/>\n  </STATEMENT>\n</POLICY>\n");
    xmlDoc* document = policy.GetDocument();
    ASSERT_NE(document, nullptr);
    // If the blanks were kept, the first child would be a text node holding the line break, and
    // STATEMENT would have one after it as well.
    xmlNode* statement = xmlDocGetRootElement(document)->children;
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->type, XML_ELEMENT_NODE);
    EXPECT_EQ(statement->next, nullptr);
    EXPECT_EQ(statement->children->type, XML_ELEMENT_NODE);
}

TEST_F(PolicyDocument, EntitiesAreNotSubstituted) {
    CP3P_Policy policy("http://h/p.xml");
    // The document must still parse, with the entity declared but the named file's content not
    // drawn in.
    policy.SetText("<!DOCTYPE P [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><POLICY>&e;</POLICY>");
    xmlDoc* document = policy.GetDocument();
    ASSERT_NE(document, nullptr);
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(document));
    EXPECT_EQ(std::string(content ? AsText(content) : "").find("root:"), std::string::npos);
    // xmlNodeGetContent returns an allocated string that the caller must free.
    xmlFree(content);
}

} // namespace
