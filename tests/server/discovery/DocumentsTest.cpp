/*
 * Checks how a policy's text travels from a web server through the cache directory into a
 * CP3P_Policy. Loading looks for a copy under the name CacheFileName gives the URI, and asks the
 * server only when there is none; a successful answer is then written as the copy. The tests
 * observe this from two sides, the server's request count and the files in the cache directory.
 * Expected files are found through CacheFileName itself, so its mapping is pinned separately with
 * literal names.
 */
#include "server/discovery/P3P_PolicyStore.h"
#include "tests/support/DataDir.h"
#include "tests/support/HttpServer.h"

#include <filesystem>

namespace {

// A colon becomes _0, a slash _1, a question mark _2, and the angle brackets _4 and _5. The
// underscore itself becomes _3, which keeps "a_1b" (a_31b) apart from "a/b" (a_1b). The other
// characters tried here, and letter case, pass unchanged.
TEST(CacheFileName, Cases) {
    struct Case {
        const char* uri;
        const char* name;
    } cases[] = {
        {"http://H/pol/p3p.xml", "http_0_1_1H_1pol_1p3p.xml"},
        {"a_1b", "a_31b"},
        {"a/b", "a_1b"},
        {"x?<y>", "x_2_4y_5"},
        {"a.b%20&c=d#e\\f*g|h\"i", "a.b%20&c=d#e\\f*g|h\"i"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(CP3P_PolicyStore::CacheFileName(c.uri), c.name);
    }
}

class Documents : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        // The length is explicit because a plain literal would end at the zero byte: 8 for the
        // opening tag, 2 for the accented letter, 1 zero and 9 for the closing tag make 20.
        m_server.Routes().Get("/p3p.xml", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string("<POLICY>\xc3\xa9\0</POLICY>", 20), "text/xml");
        });
        // A well-formed page under any status.
        m_server.Routes().Get(
            R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
                // The status comes from the path, while the body stays the same, so a different
                // outcome can only be due to the status.
                response.status = std::stoi(request.matches[1]);
                response.set_content("<html><body>try later</body></html>", "text/html");
            });
        m_server.Start();
        std::filesystem::create_directory(m_dir.File("cache"));
    }

    std::string CopyPath(const std::string& uri) const {
        return m_dir.File("cache/" + CP3P_PolicyStore::CacheFileName(uri));
    }

    HttpServer m_server;
};

TEST_F(Documents, FirstLoadFetchesAndCachesTheBytes) {
    std::string uri = m_server.URL("/p3p.xml");
    CP3P_Policy policy(uri);
    EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(policy));
    EXPECT_EQ(m_server.RequestCount(), 1);
    ASSERT_TRUE(policy.HasText());
    // The copy holds the bytes as served, with the zero byte and what follows it.
    EXPECT_EQ(ReadTextFile(CopyPath(uri)), std::string("<POLICY>\xc3\xa9\0</POLICY>", 20));

    // Another reference to the same policy, or another process, reads the copy.
    CP3P_Policy again(uri);
    EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(again));
    EXPECT_EQ(m_server.RequestCount(), 1);
    EXPECT_TRUE(again.HasText());
}

TEST_F(Documents, CopyIsNeverRefetched) {
    std::string uri = m_server.URL("/p3p.xml");
    WriteTextFile(CopyPath(uri), "<POLICY from='copy'/>");
    CP3P_Policy policy(uri);
    // GetDocument loads the text by itself, without a prior LoadPolicyText. The attribute proves
    // that the copy was parsed, as the server's policy has none.
    xmlDoc* document = policy.GetDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(GetAttribute(xmlDocGetRootElement(document), "from"), "copy");
    EXPECT_EQ(m_server.RequestCount(), 0);
}

TEST_F(Documents, CopyThatIsNotWellFormedStaysAndGivesNoDocument) {
    std::string uri = m_server.URL("/p3p.xml");
    WriteTextFile(CopyPath(uri), "<POLICY>");
    CP3P_Policy policy(uri);
    EXPECT_EQ(policy.GetDocument(), nullptr);
    // Text and document are separate results: the malformed copy is loaded but cannot be parsed.
    // It is neither replaced nor fetched anew.
    EXPECT_TRUE(policy.HasText());
    EXPECT_EQ(ReadTextFile(CopyPath(uri)), "<POLICY>");
    EXPECT_EQ(m_server.RequestCount(), 0);
}

TEST_F(Documents, NamesUpToTheFileSystemsLimitAreCached) {
    const std::string base = m_server.URL("/p3p.xml?");
    const std::size_t baseName = CP3P_PolicyStore::CacheFileName(base).size();
    for (std::size_t length : {std::size_t{200}, std::size_t{249}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        // An x maps to itself, so padding the URI by the missing count gives a file name of
        // exactly the wanted length. If the base name had 40 characters, 160 would be added to
        // reach 200.
        const std::string uri = base + std::string(length - baseName, 'x');
        ASSERT_EQ(CP3P_PolicyStore::CacheFileName(uri).size(), length);
        // The server counts on through the loop, so each length is judged by the difference: one
        // fetch for the first reference, none for the second.
        const int before = m_server.RequestCount();
        CP3P_Policy first(uri);
        EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(first));
        EXPECT_TRUE(std::filesystem::exists(CopyPath(uri)));
        CP3P_Policy second(uri);
        EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(second));
        EXPECT_TRUE(second.HasText());
        EXPECT_EQ(m_server.RequestCount() - before, 1);
    }
}

TEST_F(Documents, UncachableTextStillReachesTheReference) {
    // Names the file system cannot take, and a cache directory that is gone.
    for (std::string uri :
         {m_server.URL("/p3p.xml?") + std::string(300, 'x'), m_server.URL("/p3p.xml")}) {
        SCOPED_TRACE(uri.size());
        // Only the short URI loses the directory. The long one must come first, while the
        // directory still exists, so that its name alone prevents the copy; as it leaves no file,
        // remove() finds the directory empty.
        if (uri.size() < 100) {
            std::filesystem::remove(m_dir.File("cache"));
        }
        CP3P_Policy policy(uri);
        EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(policy));
        EXPECT_TRUE(policy.HasText());
        // With a name too long for the file system, exists() would throw if it were not given an
        // error code.
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(CopyPath(uri), error));
    }
}

TEST_F(Documents, NamesThatWouldLeaveTheCacheDirectoryOrNameTheReferenceCache) {
    // These names contain nothing that gets escaped, so they would reach the file system as they
    // are. They are refused for reading as well as writing.
    for (const char* uri : {".", "..", "", "cache.xml"}) {
        SCOPED_TRACE(uri);
        EXPECT_FALSE(CP3P_PolicyStore::WriteCachedPolicy(uri, "<x/>"));
        EXPECT_FALSE(CP3P_PolicyStore::ReadCachedPolicy(uri));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.File("cache")), {}), 0);
    // Here the slash is escaped, which turns the path into one ordinary name, .._1up, inside the
    // directory.
    EXPECT_TRUE(CP3P_PolicyStore::WriteCachedPolicy("../up", "<x/>"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("cache/.._1up")));
}

TEST_F(Documents, UnreadableCopyCountsAsMissing) {
    // Permission bits do not stop root, so the copy would be readable and the check would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    std::string uri = m_server.URL("/p3p.xml");
    WriteTextFile(CopyPath(uri), "<POLICY from='copy'/>");
    std::filesystem::permissions(CopyPath(uri), std::filesystem::perms::none);
    EXPECT_FALSE(CP3P_PolicyStore::ReadCachedPolicy(uri));
}

TEST_F(Documents, ErrorPagesAreNeitherPoliciesNorCached) {
    for (int status : {404, 500, 503, 200, 203}) {
        SCOPED_TRACE(status);
        const bool success = status < 300;
        const std::string uri = m_server.URL("/status/" + std::to_string(status));
        const int before = m_server.RequestCount();
        CP3P_Policy policy(uri);
        EXPECT_EQ(policy.GetDocument() != nullptr, success);
        EXPECT_EQ(std::filesystem::exists(CopyPath(uri)), success);
        // Where nothing was kept, the next evaluation asks again.
        policy.GetDocument();
        // After a success the second call needs no request, giving 1. After an error status both
        // calls fetch, giving 2.
        EXPECT_EQ(m_server.RequestCount() - before, success ? 1 : 2);
    }
}

TEST_F(Documents, NothingFetchedNothingWritten) {
    std::string uri = "http://127.0.0.1:1/p3p.xml";
    CP3P_Policy policy(uri);
    // Loading reports true even though the connection fails and no text arrives, so HasText() is
    // what tells the two apart.
    EXPECT_TRUE(CP3P_PolicyStore::GetStore().LoadPolicyText(policy));
    EXPECT_FALSE(policy.HasText());
    EXPECT_FALSE(std::filesystem::exists(CopyPath(uri)));
}

} // namespace
