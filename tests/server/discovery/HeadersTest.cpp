/*
 * Checks how the P3P lines in a response's headers become policy references in a CP3P_PolicyStore,
 * and how relative URLs are resolved for them. An Opt line ties a two-digit number to the P3P
 * namespace, and lines starting with that number name the policy, its prefixes and its excludes.
 * ParseResponseHeaders adds references to the store or updates live ones, then returns the last
 * that covers the page, or null. Expiry decides whether a second response updates a reference or
 * adds another.
 */
#include "server/discovery/P3P_PolicyStore.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::string Opt(const std::string& declarations) {
    return "Opt: " + declarations + "\r\n";
}
// Only this spelling counts as a declaration, with no blank before ns and the letter case as
// written; cases that deviate spell out their line. With a two-digit number it is 36 characters
// long, which the cases about line length build on.
std::string Ns(const std::string& number) {
    return "\"http://www.w3.org/2000/P3Pv1\";ns=" + number;
}

struct Expected {
    std::string uri;
    std::vector<std::string> prefixes;
    std::vector<std::string> excludes;
};

// A record needs a declared number and a policy line, in either order; if the policy line is
// repeated, the last one counts. A reference without prefixes covers just the page it came with,
// one with prefixes only what lies under them, minus the excludes. Of the records whose references
// cover the page, the last wins.
TEST(ParseResponseHeaders, Cases) {
    const std::string page = "http://h/a/b.html";
    // The limit of 510 characters works in two ways. A longer policy line is ignored, so the
    // earlier one stays in force. An Opt line is read up to the limit: after 42 characters and 500
    // blanks, the declaration of 22 lies beyond it and is not seen.
    struct Case {
        const char* name;
        std::string headers;
        // In store order. Records naming the same policy share one reference: when 33 repeats
        // two.xml and adds /z/, the reference made for 22 stops covering the page, and the result
        // falls back to one.xml.
        std::vector<Expected> references;
        int result; // index into references, or -1 for none
        std::string url = "http://h/a/b.html";
    } cases[] = {
        {"one declaration",
         "HTTP/1.1 200 OK\r\n" + Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"prefixes resolved, page not under them",
         Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n11-Prefix: /docs/, /help/\r\n",
         {{"http://h/p.xml", {"http://h/docs/", "http://h/help/"}, {}}},
         -1},
        {"prefixes resolved, page under one",
         Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n11-Prefix: /docs/, /help/\r\n",
         {{"http://h/p.xml", {"http://h/docs/", "http://h/help/"}, {}}},
         0,
         "http://h/help/x.html"},
        {"one-digit prefix", Opt(Ns("1")) + "1-Policy: http://h/p.xml\r\n", {}, -1},
        {"no digits", Opt(Ns("")) + "-Policy: http://h/p.xml\r\n", {}, -1},
        {"two declarations on one line, the later covering one wins",
         Opt(Ns("11") + "," + Ns("22")) +
             "11-Policy: http://h/one.xml\r\n22-Policy: http://h/two.xml\r\n",
         {{"http://h/one.xml", {}, {}}, {"http://h/two.xml", {}, {}}},
         1},
        {"policy line before the declaration",
         "11-Policy: http://h/p.xml\r\n" + Opt(Ns("11")),
         {{"http://h/p.xml", {}, {}}},
         0},
        {"last line wins",
         Opt(Ns("11")) + "11-Policy: http://h/first.xml\r\n11-Policy: http://h/second.xml\r\n",
         {{"http://h/second.xml", {}, {}}},
         0},
        {"trailing blank kept, carriage return dropped",
         Opt(Ns("11")) + "11-Policy: \t http://h/p.xml \r\n",
         {{"http://h/p.xml ", {}, {}}},
         0},
        {"header name merely ending in Opt:",
         "C-Opt: " + Ns("11") + "\r\n11-Policy: http://h/p.xml\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"blank after the semicolon",
         "Opt: \"http://www.w3.org/2000/P3Pv1\"; ns=11\r\n11-Policy: http://h/p.xml\r\n",
         {},
         -1},
        {"other namespace",
         "Opt: \"http://www.w3.org/2000/P3PV1\";ns=11\r\n11-Policy: http://h/p.xml\r\n",
         {},
         -1},
        {"declaration outside an Opt line",
         "Link: " + Ns("11") + "\r\n11-Policy: http://h/p.xml\r\n",
         {},
         -1},
        {"lines that name no field or no declared prefix",
         Opt(Ns("11")) + "Policy: http://h/plain.xml\r\n22-Policy: http://h/other.xml\r\n" +
             "11-Policies: http://h/wrong.xml\r\n 11-Policy: http://h/indented.xml\r\n" +
             "11-Policy: http://h/p.xml\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"declaration without a policy line", Opt(Ns("11")) + "11-Prefix: /\r\n", {}, -1},
        {"Policy-CC is read but changes nothing",
         Opt(Ns("11")) + "11-Policy-CC: http://h/cc\r\n11-Policy: http://h/p.xml\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"lists: empty item, trailing comma, blanks after commas, excludes",
         Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n11-Prefix: x/,,  /y/ ,\r\n" +
             "11-Exclude: http://h/a/b.html\r\n",
         {{"http://h/p.xml",
           {"http://h/a/x/", "http://h/a/", "http://h/y/ "},
           {"http://h/a/b.html"}}},
         -1},
        {"line longer than 510 characters is skipped whole",
         Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n11-Policy: http://h/" +
             std::string(600, 'x') + "\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"declarations of a long Opt line within its first 510 characters count",
         Opt(Ns("11") + "," + std::string(500, ' ') + Ns("22")) +
             "11-Policy: http://h/p.xml\r\n22-Policy: http://h/late.xml\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        // "Opt: " and the first declaration take 42 characters, the second's text 34 more: the
        // digits of its prefix begin at the 509th character and end beyond the 510th.
        {"a prefix that the 510th character cuts is no declaration",
         Opt(Ns("11") + "," + std::string(432, ' ') + Ns("123")) +
             "11-Policy: http://h/p.xml\r\n12-Policy: http://h/cut.xml\r\n"
             "123-Policy: http://h/whole.xml\r\n",
         {{"http://h/p.xml", {}, {}}},
         0},
        {"a later record of the same policy takes its coverage away",
         Opt(Ns("11") + "," + Ns("22")) +
             "11-Policy: http://h/p.xml\r\n22-Policy: http://h/p.xml\r\n22-Prefix: /other/\r\n",
         {{"http://h/p.xml", {"http://h/other/"}, {}}},
         -1},
        {"the last record whose reference still covers the page wins",
         Opt(Ns("11") + "," + Ns("22") + "," + Ns("33")) +
             "11-Policy: http://h/one.xml\r\n22-Policy: http://h/two.xml\r\n"
             "33-Policy: http://h/two.xml\r\n33-Prefix: /z/\r\n",
         {{"http://h/one.xml", {}, {}}, {"http://h/two.xml", {"http://h/z/"}, {}}},
         0},
        {"no trailing line break",
         Opt(Ns("11")) + "11-Policy: http://h/p.xml",
         {{"http://h/p.xml", {}, {}}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CP3P_PolicyStore store;
        CP3P_Policy* result = store.ParseResponseHeaders(c.url, c.headers);
        EXPECT_EQ(store.GetCount(), c.references.size());
        // Stops at the smaller count, so a wrong number of references is reported above without
        // GetAt being called past the end.
        for (size_t i = 0; i < std::min(c.references.size(), store.GetCount()); ++i) {
            CP3P_Policy* reference = store.GetAt(i);
            EXPECT_EQ(reference->GetURI(), c.references[i].uri);
            EXPECT_EQ(reference->GetApplyURL(), c.url);
            EXPECT_EQ(reference->GetPrefixes(), c.references[i].prefixes);
            EXPECT_EQ(reference->GetExcludes(), c.references[i].excludes);
        }
        // Compares pointers: the result is the stored object itself, not a copy.
        EXPECT_EQ(result, c.result < 0 ? nullptr : store.GetAt(static_cast<size_t>(c.result)));
    }
}

TEST(ParseResponseHeaders, ExpiryIsOneDayAhead) {
    CP3P_PolicyStore store;
    // The clock is read before and after the parse, so a second that passes in between does not
    // fail the test.
    std::int32_t before = CurrentTime();
    CP3P_Policy* reference =
        store.ParseResponseHeaders("http://h/", Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n");
    ASSERT_NE(reference, nullptr);
    EXPECT_GE(reference->GetExpiry(), before + 86400);
    EXPECT_LE(reference->GetExpiry(), CurrentTime() + 86400);
}

TEST(ParseResponseHeaders, SixteenDeclarationsAtMost) {
    std::string declarations;
    std::string lines;
    // Seventeen declarations, 10 to 26, each on its own Opt line, so the limit counts over the
    // whole response and not per line.
    for (int n = 10; n < 27; ++n) {
        declarations += Opt(Ns(std::to_string(n)));
        lines += std::to_string(n) + "-Policy: http://h/" + std::to_string(n) + ".xml\r\n";
    }
    CP3P_PolicyStore store;
    CP3P_Policy* result = store.ParseResponseHeaders("http://h/", declarations + lines);
    ASSERT_EQ(store.GetCount(), 16u);
    // Number 26 is dropped. The sixteen others all cover the page, so the last of them is
    // returned.
    EXPECT_EQ(result->GetURI(), "http://h/25.xml");
}

TEST(ParseResponseHeaders, SecondResponseUpdatesTheLiveReference) {
    CP3P_PolicyStore store;
    std::string headers = Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n11-Prefix: /a/\r\n";
    CP3P_Policy* first = store.ParseResponseHeaders("http://h/a/1", headers);
    // Brings the expiry nearer, yet not so near that the reference counts as expired, so that the
    // renewal shows.
    first->SetExpiry(CurrentTime() + 1000);
    CP3P_Policy* second = store.ParseResponseHeaders("http://h/a/2", headers);
    EXPECT_EQ(first, second);
    EXPECT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(second->GetApplyURL(), "http://h/a/2");
    // The second response's prefixes are appended without a check for duplicates, while the apply
    // URL is replaced.
    EXPECT_EQ(second->GetPrefixes(), (std::vector<std::string>{"http://h/a/", "http://h/a/"}));
    EXPECT_GE(second->GetExpiry(), CurrentTime() + 86400 - 1);
}

TEST(ParseResponseHeaders, ExpiredReferenceGetsALiveTwinAfterIt) {
    CP3P_PolicyStore store;
    std::string headers = Opt(Ns("11")) + "11-Policy: http://h/p.xml\r\n";
    CP3P_Policy* old = store.ParseResponseHeaders("http://h/old", headers);
    // A reference with 299 seconds left already counts as expired here, so the next response for
    // the same URI adds a new one instead of updating it.
    old->SetExpiry(CurrentTime() + 299);
    CP3P_Policy* fresh = store.ParseResponseHeaders("http://h/new", headers);
    EXPECT_NE(old, fresh);
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetAt(1), fresh);
    // The expired one still answers for its page.
    EXPECT_EQ(store.FindCovering("http://h/old"), old);
}

TEST(ResolveURL, Cases) {
    struct Case {
        const char* base;
        const char* reference;
        const char* expected;
    } cases[] = {
        {"http://H/a/b.html", "c/", "http://H/a/c/"},
        {"http://H/a/b.html", "/d/", "http://H/d/"},
        {"http://H", "e", "http://H/e"},
        {"http://H", "/e", "http://H/e"},
        {"http://H/", "e", "http://H/e"},
        {"http://H/a/b.html", "http://other/x", "http://other/x"},
        {"https://H/a/", "http://other/x", "http://other/x"},
        {"https://H/a/", "c/", ""},
        {"https://H/a/", "", ""},
        {"http://H/a/b?x=/y/z", "c", "http://H/a/b?x=/y/c"},
        {"http://H/a/b.html", "../c", "http://H/a/../c"},
        {"http://H/a/b.html", "", "http://H/a/"},
        {"http://H/a/b.html", "HTTP://x/", "http://H/a/HTTP://x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(CP3P_PolicyStore::ResolveURL(c.base, c.reference), c.expected);
    }
    // Length is no limit: nothing is cut.
    std::string longReference(5000, 'z');
    // The base has 11 characters and ends with a slash, so nothing is added between the two parts.
    EXPECT_EQ(CP3P_PolicyStore::ResolveURL("http://H/a/", longReference).size(), 11 + 5000u);
}

} // namespace
