/*
 * Runs the p3pcheck program as a child process against a local HTTP server and compares its
 * output, its exit code and the files it leaves. The fixture's server offers pages that declare a
 * good policy, a malformed one, an unreachable one or none, and counts the requests it gets. A
 * fresh temporary directory per test holds the rules and the cache, so runs within one test share
 * state through it and tests do not. Tests that need rules write pref.xml there before the run;
 * without it the rule fields of the JSON are null.
 */
#include "tests/support/HttpServer.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {

// The number in ns=11 is the prefix of the headers that carry the declaration, so it must agree
// with "11-Policy" and "11-Prefix" in the handlers.
const std::string kOpt = "\"http://www.w3.org/2000/P3Pv1\";ns=11";

class P3PCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Makes a handler for a page that declares a policy. The strings are captured by copy
        // because the handler outlives this call, while the server is reached through the fixture
        // when a request arrives.
        auto declare = [this](const std::string& policy, const std::string& prefix) {
            return [=, this](const httplib::Request&, httplib::Response& response) {
                response.set_header("Opt", kOpt);
                // A full URL goes out unchanged, which lets a page name a policy on another
                // server; a path such as "/p/shop.xml" becomes a URL on this one.
                response.set_header("11-Policy",
                                    policy.starts_with("http") ? policy : m_server.URL(policy));
                if (!prefix.empty()) {
                    response.set_header("11-Prefix", prefix);
                }
                response.set_content("<html></html>", "text/html");
            };
        };
        auto& routes = m_server.Routes();
        // Both pages declare the same policy for the prefix "/shop/", so a reference learned from
        // the first also covers the second.
        routes.Get("/shop/", declare("/p/shop.xml", "/shop/"));
        routes.Get("/shop/item", declare("/p/shop.xml", "/shop/"));
        routes.Get("/broken", declare("/p/broken.xml", ""));
        // Port 1 of the loopback address is expected to have no listener, so the page answers but
        // its policy cannot be fetched.
        routes.Get("/gone", declare("http://127.0.0.1:1/gone.xml", ""));
        routes.Get("/plain", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html></html>", "text/html");
        });
        routes.Get("/p/shop.xml", [](const httplib::Request&, httplib::Response& response) {
            // The rule test relies on this exact content: "contact" is there to be matched,
            // "telemarketing" is absent, and the XML comment appears in the reported tree as a
            // node named "text".
            response.set_content("<POLICY xmlns='http://www.w3.org/2000/P3Pv1' discuri='d'>"
                                 "<STATEMENT><PURPOSE><current/><contact/></PURPOSE>"
                                 "<!-- note --></STATEMENT></POLICY>",
                                 "text/xml");
        });
        routes.Get("/p/broken.xml", [](const httplib::Request&, httplib::Response& response) {
            // The element is never closed, so the document arrives but does not parse.
            response.set_content("<POLICY>", "text/xml");
        });
        m_server.Start();
    }

    // Puts --dir and the test's own directory before the given arguments, so the result does not
    // depend on a driver registered on the machine.
    ProgramRun Check(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--dir", m_dir.Path()});
        return RunProgram(P3PCHECK_PATH, arguments);
    }

    // The expiry depends on the clock; everything else of a line is exact.
    static std::string WithoutExpiry(const std::string& text) {
        // Only the digits are replaced, so a missing or non-numeric expiry still fails the
        // comparison.
        return std::regex_replace(text, std::regex("\"expiry\":[0-9]+"), "\"expiry\":E");
    }

    HttpServer m_server;
    TempDir m_dir;
};

// The order of the URLs matters. The shop comes before its item, so the item is "stored" rather
// than "declared", and "/plain" is asked twice, so the second answer is "remembered".
TEST_F(P3PCheck, JsonReportsEachURLOnItsOwnLine) {
    std::string shop = m_server.URL("/shop/");
    std::string policy = m_server.URL("/p/shop.xml");
    ProgramRun run = Check({"--json", shop, m_server.URL("/shop/item"), m_server.URL("/plain"),
                            m_server.URL("/broken"), m_server.URL("/gone"),
                            "http://127.0.0.1:1/unreachable", "ftp://h/x", m_server.URL("/plain")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both shop lines expect this same object. For the item too, "apply" names the shop page,
    // because that page's response supplied the reference.
    std::string shopPolicy = "{\"uri\":\"" + policy + "\",\"apply\":\"" + shop +
                             "\",\"prefixes\":[\"" + shop + "\"],\"excludes\":[],\"expiry\":E}";
    // The policy object of a page that sends no prefix header: both lists are empty and "apply" is
    // the page itself.
    auto bare = [&](const std::string& path, const std::string& uri) {
        return "{\"uri\":\"" + uri + "\",\"apply\":\"" + m_server.URL(path) +
               "\",\"prefixes\":[],\"excludes\":[],\"expiry\":E}";
    };
    // One line of output. The last three fields are null throughout because this test writes no
    // pref.xml.
    auto line = [](const std::string& url, const char* lookup, const std::string& policyJson,
                   const char* document) {
        return "{\"url\":\"" + url + "\",\"lookup\":\"" + lookup + "\",\"policy\":" + policyJson +
               ",\"document\":" + document + ",\"behavior\":null,\"rule\":null,\"matched\":null}\n";
    };
    std::string expected =
        line(shop, "declared", shopPolicy, "\"ok\"") +
        line(m_server.URL("/shop/item"), "stored", shopPolicy, "\"ok\"") +
        line(m_server.URL("/plain"), "undeclared", "null", "null") +
        line(m_server.URL("/broken"), "declared", bare("/broken", m_server.URL("/p/broken.xml")),
             "\"not-well-formed\"") +
        line(m_server.URL("/gone"), "declared", bare("/gone", "http://127.0.0.1:1/gone.xml"),
             "\"unavailable\"") +
        line("http://127.0.0.1:1/unreachable", "unreachable", "null", "null") +
        line("ftp://h/x", "not-http", "null", "null") +
        line(m_server.URL("/plain"), "remembered", "null", "null");
    EXPECT_EQ(WithoutExpiry(run.out), expected);
    // The item was answered by the reference its folder declared: HEAD for the shop, GET for its
    // policy, and one request each for the other pages and documents; none for a page
    // remembered without a policy.
    EXPECT_EQ(m_server.RequestCount(), 6);
}

// The second run is a new process, so what it knows of the shop can come only from the directory
// both runs share.
TEST_F(P3PCheck, ReferencesAndPoliciesAreKeptForTheNextRun) {
    std::string shop = m_server.URL("/shop/");
    ASSERT_EQ(Check({shop}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("cache/cache.xml")));
    // Taken after the first run. An unchanged count at the end shows that neither the item's page
    // nor its policy was requested, though the document is still reported as "ok".
    int requests = m_server.RequestCount();
    ProgramRun run = Check({"--json", m_server.URL("/shop/item")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"document\":\"ok\""), std::string::npos);
    EXPECT_EQ(m_server.RequestCount(), requests);
}

// The page declares a policy, so there is something to keep; the missing file is due to the option
// alone.
TEST_F(P3PCheck, NoSaveLeavesTheCacheAlone) {
    ASSERT_EQ(Check({"--no-save", m_server.URL("/shop/")}).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("cache/cache.xml")));
}

TEST_F(P3PCheck, TextReport) {
    ProgramRun run = Check({m_server.URL("/shop/"), m_server.URL("/plain")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("  policy    " + m_server.URL("/p/shop.xml") + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("  prefixes  " + m_server.URL("/shop/") + "\n"), std::string::npos);
    EXPECT_NE(run.out.find("  document  ok\n"), std::string::npos);
    EXPECT_NE(
        run.out.find(m_server.URL("/shop/") + "\n  lookup    its response headers declare it\n"),
        std::string::npos);
    EXPECT_NE(run.out.find(m_server.URL("/plain") + "\n  no policy (the server declares none)\n"),
              std::string::npos);
}

// The first rule asks for a purpose the policy lacks, and the second accepts any of its listed
// purposes, so "contact" is enough. Rules are numbered from 1, which makes the expected rule 2,
// and the catch-all third rule is not reached.
TEST_F(P3PCheck, ReportsTheRuleThatFiredAndItsMarks) {
    WriteTextFile(m_dir.File("pref.xml"),
                  "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'>"
                  "<a:RULE behavior='reject'><POLICY><STATEMENT><PURPOSE><telemarketing/>"
                  "</PURPOSE></STATEMENT></POLICY></a:RULE>"
                  "<a:RULE behavior='inform'><POLICY><STATEMENT><PURPOSE a:quantifier='any'>"
                  "<contact/></PURPOSE></STATEMENT></POLICY></a:RULE>"
                  "<a:RULE><POLICY/></a:RULE></RULESET>");
    ProgramRun run = Check({"--json", m_server.URL("/shop/")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Nests to mirror the output: the children argument is the already built text of the inner
    // nodes, joined by commas.
    auto node = [](const std::string& name, const std::string& attributes, const char* matched,
                   const char* leaf, const std::string& children) {
        return "{\"name\":\"" + name + "\",\"attributes\":{" + attributes +
               "},\"matched\":" + matched + ",\"matchedLeaf\":" + leaf + ",\"children\":[" +
               children + "]}";
    };
    // The marks follow the pattern downwards: STATEMENT and PURPOSE matched through a child,
    // "contact" is the matched leaf, and "current" and the comment's node are false. The root's
    // own mark is null although the rule fired. The namespace declaration is not listed among the
    // attributes, only "discuri".
    std::string tree = node("POLICY", "\"discuri\":\"d\"", "null", "null",
                            node("STATEMENT", "", "true", "null",
                                 node("PURPOSE", "", "true", "null",
                                      node("current", "", "false", "null", "") + "," +
                                          node("contact", "", "true", "true", "")) +
                                     "," + node("text", "", "false", "null", "")));
    EXPECT_NE(run.out.find(",\"behavior\":\"inform\",\"rule\":2,\"matched\":" + tree + "}\n"),
              std::string::npos)
        << run.out;

    // A rule without behavior fires with none; the text report shows the marks.
    WriteTextFile(m_dir.File("pref.xml"), "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'>"
                                          "<a:RULE><POLICY/></a:RULE></RULESET>");
    run = Check({"--json", "--no-save", m_server.URL("/shop/")});
    EXPECT_NE(run.out.find("\"behavior\":null,\"rule\":1,\"matched\":{\"name\":\"POLICY\""),
              std::string::npos)
        << run.out;
    // This rule's pattern ends at POLICY, so the root carries the mark for the whole subtree and
    // STATEMENT below it has none.
    run = Check({"--no-save", m_server.URL("/shop/")});
    EXPECT_NE(run.out.find("  behavior  (none given), rule 1\n  matched\n"
                           "    POLICY discuri=\"d\"  [matched, whole subtree]\n"
                           "      STATEMENT\n"),
              std::string::npos)
        << run.out;
}

// Two URLs are checked in each run, so a message per URL would give two lines on standard error.
// Rules that cannot be read do not fail the run: the exit code stays 0.
TEST_F(P3PCheck, SaysOnceWhyTheRulesCannotBeRead) {
    struct Case {
        const char* name;
        bool directory;
        const char* why;
    };
    const Case cases[] = {
        {"not well-formed", false, "(not well-formed XML, line 1: "},
        {"a directory", true, "(access denied)"},
    };
    const std::string path = m_dir.File("pref.xml");
    const std::string broken = "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'><a:RULE>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, and the file left by the first would stand in the way of the
        // directory that the second creates.
        std::filesystem::remove_all(path);
        if (c.directory) {
            std::filesystem::create_directory(path);
        } else {
            WriteTextFile(path, broken);
        }
        ProgramRun run = Check({"--no-save", m_server.URL("/shop/"), m_server.URL("/shop/item")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(path + " cannot be read " + c.why), std::string::npos) << run.err;
        if (!c.directory) {
            // The unreadable rules must survive the run byte for byte, so that the user can still
            // repair them.
            EXPECT_EQ(ReadTextFile(path), broken);
        }
    }
}

// Wrong usage exits with 2: no URL, an unknown option, or --dir without its value. Asking for help
// exits with 0, even after another option and with a URL present.
TEST_F(P3PCheck, Usage) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        bool asked; // the usage goes to standard output, else with the problem to standard error
    };
    const Case cases[] = {
        {{}, 2, false},        {{"--frobnicate", "http://h/"}, 2, false},
        {{"--dir"}, 2, false}, {{"--help"}, 0, true},
        {{"-h"}, 0, true},     {{"--json", "-h", "http://h/"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        ProgramRun run = RunProgram(P3PCHECK_PATH, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE((c.asked ? run.out : run.err).find("usage: p3pcheck"), std::string::npos);
        // The stream that does not carry the usage must stay empty, so a script can tell help from
        // an error.
        EXPECT_EQ(c.asked ? run.err : run.out, "");
    }
}

TEST_F(P3PCheck, JsonStaysValidForAnyBytes) {
    ProgramRun run = Check({"--json", "http://127.0.0.1:1/\"quote\"\\\x01\xff\xc3\xa9"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"url\":\"http://127.0.0.1:1/"
                       "\\\"quote\\\"\\\\\\u0001\\ufffd\xc3\xa9\",\"lookup\":\"not-http\","
                       "\"policy\":null,"
                       "\"document\":null,\"behavior\":null,\"rule\":null,\"matched\":null}\n");
}

} // namespace
