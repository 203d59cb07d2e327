#include "tests/server/driver/PolicySite.h"

#include <gtest/gtest.h>

namespace {

struct SitePage {
    const char* name;
    const char* purpose; // of its policy; null: the page declares no policy
    const char* policy;  // the policy document's name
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
};

std::string PolicyDocument(const std::string& purpose) {
    return "<POLICY><STATEMENT><PURPOSE><" + purpose + "/></PURPOSE></STATEMENT></POLICY>";
}

} // namespace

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

PolicySite::PolicySite(std::string directory) : m_directory("/" + std::move(directory) + "/") {
    m_server.Routes().Get(
        R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string page =
                request.path.substr(request.path.starts_with(m_directory) ? m_directory.size() : 0);
            {
                std::lock_guard guard(m_lock);
                ++m_requests[page];
            }
            for (const SitePage& entry : kPages) {
                if (page == entry.name) {
                    if (entry.purpose != nullptr) {
                        response.set_header("Opt", "\"http://www.w3.org/2000/P3Pv1\";ns=11");
                        response.set_header("11-Policy",
                                            m_server.URL(m_directory + "policy/" + entry.policy));
                        response.set_header("11-Prefix", request.path);
                    }
                    response.set_content("<html><body>" + page + "</body></html>", "text/html");
                    return;
                }
                if (entry.policy != nullptr && page == std::string("policy/") + entry.policy &&
                    page != "policy/missing.xml") {
                    response.set_content(PolicyDocument(entry.purpose), "text/xml");
                    return;
                }
            }
            response.status = 404;
        });
    m_server.Start();
}

std::string PolicySite::URL(const std::string& page) const {
    return m_server.URL(m_directory + page);
}

int PolicySite::Requests(const std::string& page) const {
    std::lock_guard guard(m_lock);
    auto found = m_requests.find(page);
    return found != m_requests.end() ? found->second : 0;
}

std::string TestDirectoryName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
        if (c == '/') {
            c = '-';
        }
    }
    return name;
}
