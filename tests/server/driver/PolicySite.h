#pragma once

// A loopback web site whose pages declare policies in their response headers, and the ruleset
// that decides each: the page "accept.html" declares a policy that the rules accept, and so on
// for each row of the table in PolicySite.cpp, which also has a page of links to the others
// and pages of frames. Each page's policy covers that page only, and
// every path lies below a directory named for the test, so that tests sharing one process (and
// one reference store) never see each other's references.

#include "tests/support/RawServer.h"

#include <map>
#include <mutex>
#include <string>

// Rules for the site's policies: one rule per purpose, in the order of the table.
extern const char* const kSiteRules;

// The server is the test's own code, not a library's, so that the thread sanitizer sees all
// that its threads do.
class PolicySite {
public:
    // Pages below "/<directory>/".
    explicit PolicySite(std::string directory);

    // The URL of a page of the table, or of any other path below the directory.
    std::string URL(const std::string& page) const;
    // HEAD and GET requests for the page so far.
    int Requests(const std::string& page) const;

private:
    std::string Respond(const std::string& request);

    std::string m_directory;
    mutable std::mutex m_lock;
    std::map<std::string, int> m_requests;
    // Last: its thread answers requests from the moment it is made until it is destroyed.
    RawServer m_server;
};

// The current test's name, as a directory name.
std::string TestDirectoryName();

// Writes "P3P.ini" in the directory with "IgnoreUnknown" of [General] set to the value; removes
// the file for null.
void SetIgnoreUnknown(const std::string& directory, const char* value);
