/*
 * Answers requests for a small fixed site out of one table, kPages, which supplies both the pages
 * and the policy documents they point to. A page with a purpose is sent with headers naming its
 * policy, and the rules in kSiteRules then decide by that purpose. Requests arrive on the server's
 * thread and are counted under a lock, so that a test can ask afterwards what was fetched. The
 * free functions at the end give each test its own directory name and write its settings file.
 */
#include "tests/server/driver/PolicySite.h"

#include "tests/support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A row with a purpose must also name a policy, because Respond joins that name into a header
// without checking it for null.
struct SitePage {
    const char* name;
    const char* purpose;        // of its policy; null: the page declares no policy
    const char* policy;         // the policy document's name
    const char* body = nullptr; // null: a body that names the page
};

// What the rules make of each page: "other" gets a behavior that is none of the four (the
// rule's text differs in case), "nomatch" is matched by no rule, and the policy of "missing"
// cannot be fetched.
const SitePage kPages[] = {
    {"accept.html", "current", "current.xml"},
    {"reject.html", "telemarketing", "telemarketing.xml"},
    {"warn.html", "individual-analysis", "individual-analysis.xml"},
    {"inform.html", "contact", "contact.xml"},
    {"other.html", "historical", "historical.xml"},
    {"nomatch.html", "develop", "develop.xml"},
    {"missing.html", "current", "missing.xml"},
    {"nopolicy.html", nullptr, nullptr},
    // A page of links to the others, and pages of frames with and without a policy.
    {"links.html", "current", "current.xml",
     "<html><body><a href=accept.html>accept</a> <a href=reject.html>reject</a> "
     "<a href=warn.html>warn</a> <a href=inform.html>inform</a> <a href=other.html>other</a> "
     "<a href=nopolicy.html>nopolicy</a> <a name=end>named</a></body></html>"},
    {"frames.html", "current", "current.xml",
     "<html><frameset><frame src=accept.html name=accepted>"
     "<frame src=nopolicy.html name=unknown></frameset></html>"},
    {"framed.html", nullptr, nullptr,
     "<html><frameset><frame src=accept.html name=accepted>"
     "<frame src=reject.html name=rejected></frameset></html>"},
};

// The purpose becomes an element name, so "contact" yields <PURPOSE><contact/></PURPOSE>, which is
// what the rules look for.
std::string PolicyDocument(const std::string& purpose) {
    return "<POLICY><STATEMENT><PURPOSE><" + purpose + "/></PURPOSE></STATEMENT></POLICY>";
}

} // namespace

// No two rules name the same purpose, and each policy states just one. A page with "contact"
// therefore meets the 'inform' rule, while "develop" appears in no rule. A new outcome needs both
// a row in kPages and a rule here.
const char* const kSiteRules =
    "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'>"
    "<a:RULE behavior='reject'><POLICY><STATEMENT><PURPOSE a:quantifier='any'><telemarketing/>"
    "</PURPOSE></STATEMENT></POLICY></a:RULE>"
    "<a:RULE behavior='warn'><POLICY><STATEMENT><PURPOSE a:quantifier='any'>"
    "<individual-analysis/></PURPOSE></STATEMENT></POLICY></a:RULE>"
    "<a:RULE behavior='inform'><POLICY><STATEMENT><PURPOSE a:quantifier='any'><contact/>"
    "</PURPOSE></STATEMENT></POLICY></a:RULE>"
    "<a:RULE behavior='Accept'><POLICY><STATEMENT><PURPOSE a:quantifier='any'><historical/>"
    "</PURPOSE></STATEMENT></POLICY></a:RULE>"
    "<a:RULE behavior='accept'><POLICY><STATEMENT><PURPOSE a:quantifier='any'><current/>"
    "</PURPOSE></STATEMENT></POLICY></a:RULE>"
    "</RULESET>";

// The slashes added here let URL and Respond join and strip the directory as a plain prefix: "A-B"
// becomes "/A-B/". The handler keeps this object's address, so the site must stay where it was
// built.
PolicySite::PolicySite(std::string directory)
    : m_directory("/" + std::move(directory) + "/"),
      m_server([this](const std::string& request) { return Respond(request); }) {}

// For "GET /A-B/accept.html HTTP/1.1" the path is "/A-B/accept.html" and the page "accept.html",
// the key for both the count and the table.
std::string PolicySite::Respond(const std::string& request) {
    // "VERB PATH HTTP/1.1"
    size_t pathStart = request.find(' ') + 1;
    std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    bool head = request.starts_with("HEAD ");
    // A path outside the directory is kept whole with its leading slash, so it matches no row and
    // gets the 404.
    std::string page = path.substr(path.starts_with(m_directory) ? m_directory.size() : 0);
    {
        std::lock_guard guard(m_lock);
        // Counting comes before the lookup, so policy documents and paths answered with 404 are
        // counted as well.
        ++m_requests[page];
    }
    std::string status = "404 Not Found";
    std::string headers;
    std::string body;
    // The loop runs on after a match. Several rows share "current.xml", and each rebuilds the same
    // body because their purposes agree; rows that share a policy name must keep the same purpose.
    for (const SitePage& entry : kPages) {
        if (page == entry.name) {
            status = "200 OK";
            if (entry.purpose != nullptr) {
                // Opt declares the extension under the number 11, and the headers starting with
                // "11-" belong to it. The prefix is the page's own path, which ties the policy to
                // that page.
                headers = "Opt: \"http://www.w3.org/2000/P3Pv1\";ns=11\r\n11-Policy: " +
                          m_server.URL(m_directory + "policy/" + entry.policy) +
                          "\r\n11-Prefix: " + path + "\r\n";
            }
            body = entry.body != nullptr ? entry.body : "<html><body>" + page + "</body></html>";
        } else if (entry.policy != nullptr && page == std::string("policy/") + entry.policy &&
                   page != "policy/missing.xml") {
            status = "200 OK";
            body = PolicyDocument(entry.purpose);
        }
    }
    // A HEAD reply still states the length that a GET would send, but leaves the body out.
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           (head ? "" : body);
}

std::string PolicySite::URL(const std::string& page) const {
    return m_server.URL(m_directory + page);
}

// Looks the page up without inserting it, so a page never requested gives 0. The name is relative
// to the directory, as in "policy/missing.xml".
int PolicySite::Requests(const std::string& page) const {
    std::lock_guard guard(m_lock);
    auto found = m_requests.find(page);
    return found != m_requests.end() ? found->second : 0;
}

// Must be called while a test is running, since GoogleTest has no current test otherwise.
std::string TestDirectoryName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
        // Names of parameterized tests contain slashes, which would add levels to the path.
        if (c == '/') {
            c = '-';
        }
    }
    return name;
}

// The directory must end with a separator, as the file name is appended directly. An empty value
// still writes the setting, which differs from null, where no file remains.
void SetIgnoreUnknown(const std::string& directory, const char* value) {
    std::string path = directory + "P3P.ini";
    if (value == nullptr) {
        std::remove(path.c_str());
    } else {
        WriteTextFile(path, std::string("[General]\nIgnoreUnknown=") + value + "\n");
    }
}
