#include "platform/inet/Inet.h"

#include "tests/support/HttpServer.h"
#include "tests/support/RawServer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(AfxParseURL, SplitsServiceServerObjectAndPort) {
    struct Case {
        const char* url;
        BOOL parsed;
        DWORD service;
        const char* server;
        const char* object;
        INTERNET_PORT port;
    };
    const Case cases[] = {
        {"http://example.org/a/b?q=1#top", TRUE, AFX_INET_SERVICE_HTTP, "example.org",
         "/a/b?q=1#top", 80},
        {"HTTP://example.org", TRUE, AFX_INET_SERVICE_HTTP, "example.org", "/", 80},
        {"http://example.org?q", TRUE, AFX_INET_SERVICE_HTTP, "example.org", "/?q", 80},
        {"http://user:pw@example.org:8080/x", TRUE, AFX_INET_SERVICE_HTTP, "example.org", "/x",
         8080},
        {"http://[::1]:81/", TRUE, AFX_INET_SERVICE_HTTP, "::1", "/", 81},
        {"http://example.org:/", TRUE, AFX_INET_SERVICE_HTTP, "example.org", "/", 80},
        {"https://example.org/", TRUE, AFX_INET_SERVICE_HTTPS, "example.org", "/", 443},
        {"ftp://example.org/f", TRUE, AFX_INET_SERVICE_FTP, "example.org", "/f", 21},
        {"file:///etc/hosts", TRUE, AFX_INET_SERVICE_FILE, "", "/etc/hosts", 0},
        {"mailto:someone@example.org", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"gopher://example.org/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http:example.org", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.org:0/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.org:65536/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.org:8a/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://[::1/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.org/a b", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.org/\r\nX: 1", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"/relative", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"1http://example.org/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        DWORD service = 0xdead;
        std::string server;
        std::string object;
        INTERNET_PORT port = 0;
        ASSERT_EQ(AfxParseURL(c.url, service, server, object, port), c.parsed);
        EXPECT_EQ(service, c.service);
        if (c.parsed) {
            EXPECT_EQ(server, c.server);
            EXPECT_EQ(object, c.object);
            EXPECT_EQ(port, c.port);
        }
    }
}

std::string Combine(const char* base, const char* reference) {
    char buffer[256];
    DWORD length = sizeof buffer;
    if (!InternetCombineUrlA(base, reference, buffer, &length, 0)) {
        return "(error " + std::to_string(GetLastError()) + ")";
    }
    EXPECT_EQ(length, std::strlen(buffer));
    return std::string(buffer, length);
}

TEST(InternetCombineUrl, ResolvesReferencesAgainstTheBase) {
    struct Case {
        const char* base;
        const char* reference;
        const char* combined;
    };
    const char* const kBase = "http://a/b/c/d;p?q";
    const Case cases[] = {
        // Normal references.
        {kBase, "g:h", "g:h"},
        {kBase, "g", "http://a/b/c/g"},
        {kBase, "./g", "http://a/b/c/g"},
        {kBase, "g/", "http://a/b/c/g/"},
        {kBase, "/g", "http://a/g"},
        {kBase, "//g", "http://g"},
        {kBase, "?y", "http://a/b/c/d;p?y"},
        {kBase, "g?y", "http://a/b/c/g?y"},
        {kBase, "#s", "http://a/b/c/d;p?q"},
        {kBase, "g#s", "http://a/b/c/g"},
        {kBase, "g?y#s", "http://a/b/c/g?y"},
        {kBase, ";x", "http://a/b/c/;x"},
        {kBase, "g;x", "http://a/b/c/g;x"},
        {kBase, "g;x?y#s", "http://a/b/c/g;x?y"},
        {kBase, "", "http://a/b/c/d;p?q"},
        {kBase, ".", "http://a/b/c/"},
        {kBase, "./", "http://a/b/c/"},
        {kBase, "..", "http://a/b/"},
        {kBase, "../", "http://a/b/"},
        {kBase, "../g", "http://a/b/g"},
        {kBase, "../..", "http://a/"},
        {kBase, "../../", "http://a/"},
        {kBase, "../../g", "http://a/g"},
        // Odd ones: ".." never goes above the root, and only whole segments are dots.
        {kBase, "../../../g", "http://a/g"},
        {kBase, "../../../../g", "http://a/g"},
        {kBase, "/./g", "http://a/g"},
        {kBase, "/../g", "http://a/g"},
        {kBase, "g.", "http://a/b/c/g."},
        {kBase, ".g", "http://a/b/c/.g"},
        {kBase, "g..", "http://a/b/c/g.."},
        {kBase, "..g", "http://a/b/c/..g"},
        {kBase, "./../g", "http://a/b/g"},
        {kBase, "./g/.", "http://a/b/c/g/"},
        {kBase, "g/./h", "http://a/b/c/g/h"},
        {kBase, "g/../h", "http://a/b/c/h"},
        {kBase, "g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {kBase, "g;x=1/../y", "http://a/b/c/y"},
        {kBase, "g?y/./x", "http://a/b/c/g?y/./x"},
        {kBase, "g?y/../x", "http://a/b/c/g?y/../x"},
        {kBase, "g#s/../x", "http://a/b/c/g"},
        {kBase, "http:g", "http:g"},
        // A server with no path, ports, other bases, absolute references with dots.
        {"http://a", "g", "http://a/g"},
        {"http://a", "?q", "http://a?q"},
        {"http://a:8080/x/y", "z", "http://a:8080/x/z"},
        {"http://a/x", "//b:81/y?z", "http://b:81/y?z"},
        {"http://a/x?q#f", "", "http://a/x?q"},
        {"http://a/x", "?", "http://a/x?"},
        {"http://a/x", "HTTPS://B/./c/../d", "HTTPS://B/d"},
        {"http://a/x", "a b:c", "http://a/a%20b:c"},
        // What may not stand in a URL is escaped; escapes already there stay.
        {"http://a/x", "/p q\x01\x7f\xc3\xa9?r s", "http://a/p%20q%01%7F%C3%A9?r%20s"},
        {"http://a/x", "/%41%2F", "http://a/%41%2F"},
        // The base must be absolute.
        {"/x", "g", "(error 12005)"},
        {"", "g", "(error 12005)"},
        {"1a:b", "g", "(error 12005)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
        EXPECT_EQ(Combine(c.base, c.reference), c.combined);
    }
}

TEST(InternetCombineUrl, ReportsTheSizeItNeeds) {
    const std::string combined = "http://a/b/g";
    char buffer[32];
    DWORD length = static_cast<DWORD>(combined.size());
    EXPECT_FALSE(InternetCombineUrlA("http://a/b/c", "g", buffer, &length, 0));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, combined.size() + 1);
    DWORD asked = 0;
    EXPECT_FALSE(InternetCombineUrlA("http://a/b/c", "g", nullptr, &asked, 0));
    EXPECT_EQ(asked, combined.size() + 1);
    ASSERT_TRUE(InternetCombineUrlA("http://a/b/c", "g", buffer, &length, 0));
    EXPECT_EQ(length, combined.size());
    EXPECT_EQ(std::string(buffer), combined);

    for (DWORD flags : {0x20000000u, 0x02000000u}) {
        length = sizeof buffer;
        EXPECT_FALSE(InternetCombineUrlA("http://a/", "g", buffer, &length, flags));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(InternetCombineUrlA(nullptr, "g", buffer, &length, 0));
    EXPECT_FALSE(InternetCombineUrlA("http://a/", "g", buffer, nullptr, 0));
}

// Sends a GET through the classes as a caller of the framework would.
std::unique_ptr<CHttpFile> Get(INTERNET_PORT port, LPCSTR object, DWORD_PTR context) {
    CInternetSession session("agent", context, INTERNET_OPEN_TYPE_PRECONFIG);
    auto connection = session.GetHttpConnection("127.0.0.1", port);
    auto file =
        connection->OpenRequest("GET", object, nullptr, context, nullptr, nullptr,
                                INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_AUTO_REDIRECT);
    file->SendRequest();
    return file;
}

TEST(CInternetException, CarriesTheErrorAndTheRequestsContext) {
    int closedPort = 0;
    {
        HttpServer closed;
        closed.Start();
        closedPort = closed.Port();
    }
    std::string manyHeaders;
    while (manyHeaders.size() <= 256 << 10) {
        manyHeaders += "X-Pad: " + std::string(1000, 'p') + "\r\n";
    }
    struct Case {
        const char* name;
        std::string response;
        DWORD error;
    };
    const Case cases[] = {
        {"refused connection", "", ERROR_INTERNET_CANNOT_CONNECT},
        {"no response", "", ERROR_INTERNET_CONNECTION_ABORTED},
        {"not HTTP", "hello\r\n\r\n", ERROR_HTTP_INVALID_SERVER_RESPONSE},
        {"body over the limit",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string((16 << 20) + 1, 'x'),
         ERROR_FILE_TOO_LARGE},
        {"header block over the limit", "HTTP/1.1 200 OK\r\n" + manyHeaders + "\r\n",
         ERROR_HTTP_INVALID_SERVER_RESPONSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server([&](const std::string&) { return c.response; });
        INTERNET_PORT port = static_cast<INTERNET_PORT>(
            c.error == ERROR_INTERNET_CANNOT_CONNECT ? closedPort : server.Port());
        try {
            Get(port, "/", 7);
            ADD_FAILURE() << "no exception";
        } catch (const CInternetException& exception) {
            EXPECT_EQ(exception.m_dwError, c.error);
            EXPECT_EQ(exception.m_dwContext, 7u);
        }
    }
}

TEST(CHttpFile, SendsRefererAcceptTypesAndVersionAndServesTheBodyInTheCallersChunks) {
    RawServer server([](const std::string&) {
        return std::string("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    });
    CInternetSession session("agent/1", 1, INTERNET_OPEN_TYPE_PRECONFIG);
    auto connection =
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server.Port()));
    LPCSTR accept[] = {"text/xml", "text/*", nullptr};
    auto file = connection->OpenRequest("GET", "/doc", "http://from.example/", 1, accept,
                                        "HTTP/1.0", INTERNET_FLAG_NO_AUTO_REDIRECT);
    std::string headers;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, headers));
    file->SendRequest();

    DWORD status = 0;
    ASSERT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, HTTP_STATUS_OK);
    char buffer[3];
    EXPECT_EQ(file->Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_EQ(file->Read(buffer, 3), 2u);
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_EQ(file->Read(buffer, 3), 0u);
    EXPECT_FALSE(file->QueryInfo(0, headers));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_INVALID_QUERY_REQUEST);

    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_TRUE(request.starts_with("GET /doc HTTP/1.0\r\n")) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: agent/1\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nReferer: http://from.example/\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAccept: text/xml, text/*\r\n"), std::string::npos) << request;
}

} // namespace
