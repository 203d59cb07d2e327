/*
 * Runs FetchURL and GetPageHeaders against servers in the same process and checks both ends of the
 * exchange: the optional text that comes back and the requests that arrived. Where exact bytes on
 * the wire matter, a RawServer handler returns the whole response as a string; elsewhere routes
 * are registered on an HttpServer before Start. Handlers share logs and counters with the test
 * body, so these are locked or atomic. Some tests with several cases on one server note the count
 * before a fetch and check the difference after it.
 */
#include "platform/inet/Inet.h"
#include "server/discovery/P3P_Fetch.h"
#include "tests/support/HttpServer.h"
#include "tests/support/RawServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kChunk = 2046;
// The longest body that is still returned, 16,777,216 bytes; one byte more makes the fetch give
// nothing.
constexpr size_t kBodyLimit = 16 << 20;

// Every byte value, NUL and the high half included, over several read chunks.
std::string BinaryBody() {
    std::string body;
    for (size_t i = 0; i < 3 * kChunk + 17; ++i) {
        // Since 7 and 256 share no factor, 256 bytes in a row hold each value once. The chunk size
        // is no multiple of 256, so a lost, repeated or swapped chunk breaks the pattern and fails
        // the comparison.
        body.push_back(static_cast<char>(i * 7 % 256));
    }
    return body;
}

// The head must end with its own line break, because the Content-Length line is appended straight
// after it.
std::string Respond(std::string_view head, std::string_view body = "") {
    return std::string(head) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body);
}

// Records the method and path of every request a server answers.
class RequestLog {
public:
    // Handlers run on the server's threads while the test reads the log, hence the lock. httplib
    // serves HEAD from routes added with Get, so the recorded method is what tells the two verbs
    // apart.
    void Add(const httplib::Request& request) {
        std::lock_guard guard(m_lock);
        m_entries.push_back(request.method + " " + request.path);
    }
    // Returns a copy made under the lock, so the caller can go through it while requests still
    // arrive.
    std::vector<std::string> Entries() const {
        std::lock_guard guard(m_lock);
        return m_entries;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_entries;
};

// Sets the process's authentication dialog for one test.
class DialogScope {
public:
    explicit DialogScope(InternetErrorDialog dialog) { SetInternetErrorDialog(std::move(dialog)); }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;
    // Leaves no dialog instead of bringing back an earlier one, so scopes must not be nested.
    // Without this, later tests could call a lambda whose captured locals are gone.
    ~DialogScope() { SetInternetErrorDialog({}); }
};

// Carriage returns and line feeds may occur only as pairs, and the last line must be closed. Empty
// text therefore fails at the final check, and so does "a\r\nb".
bool EveryLineEndsWithCrLf(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        bool lineEnd = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if ((text[i] == '\r' && !lineEnd) || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            return false;
        }
    }
    return text.ends_with("\r\n");
}

TEST(FetchURL, SendsTheVerbAndReturnsTheFinalResponsesHeaderBlockAsReceived) {
    RawServer server([](const std::string&) {
        return std::string(
            "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
            "HTTP/1.1 200 OK\r\nX-A: 1\nX-B:  two  words \r\nContent-Length: 0\r\n\r\n");
    });
    OptionalText headers = GetPageHeaders(server.URL("/dir/../page?q=1"));

    ASSERT_TRUE(headers);
    // The X-A line was sent with a bare line feed and comes back with a full line break, while the
    // double and trailing blanks of X-B stay. The interim 100 response and the blank line that
    // closes the block are left out.
    EXPECT_EQ(*headers, "HTTP/1.1 200 OK\r\nX-A: 1\r\nX-B:  two  words \r\nContent-Length: 0\r\n");
    EXPECT_TRUE(EveryLineEndsWithCrLf(*headers));
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    EXPECT_TRUE(request.starts_with("HEAD /dir/../page?q=1 HTTP/1.1\r\n")) << request;
    EXPECT_NE(request.find("\r\nUser-Agent: P3P_WWW\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("Accept-Encoding"), std::string::npos) << request;
}

TEST(FetchURL, ReturnsTheBodyByteForByteWhateverTheStatus) {
    struct Case {
        const char* name;
        std::string response;
        std::string body;
        DWORD status;
    };
    const std::string binary = BinaryBody();
    // The framing must not show in the result: the close-delimited body ends with the connection,
    // and the chunked one gives just "hello". The gzip case sends three bytes that must come back
    // as they are, not unpacked. A 404 is no failure; its page is returned and the status tells it
    // apart.
    const Case cases[] = {
        {"several chunks", Respond("HTTP/1.1 200 OK\r\n", binary), binary, 200},
        {"close-delimited", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + binary, binary, 200},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "hello", 200},
        {"content encoding kept",
         Respond("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n", "\x1f\x8b?"), "\x1f\x8b?", 200},
        {"error page", Respond("HTTP/1.1 404 Not Found\r\n", "not here"), "not here", 404},
        {"empty", Respond("HTTP/1.1 204 No Content\r\n"), "", 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server([&](const std::string&) { return c.response; });
        DWORD status = 0;
        OptionalText body = FetchURL(server.URL("/doc"), FetchVerb::Get, FetchWant::Body, &status);
        // Tells an empty body from no answer: the 204 case must hold an empty string, not nullopt.
        // A failure here leaves the whole test, since body could not be dereferenced below.
        ASSERT_TRUE(body);
        EXPECT_EQ(*body, c.body);
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_TRUE(server.Requests()[0].starts_with("GET /doc HTTP/1.1\r\n"));
    }
}

// The server's log shows whether a second request was made and with which method; even 303 keeps
// HEAD as HEAD. A redirect status that is not followed is no failure: its own headers or body are
// returned.
TEST(FetchURL, FollowsOnly301302And303KeepingTheVerb) {
    HttpServer server;
    RequestLog log;
    server.Routes().Get(
        R"(/status/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
            log.Add(request);
            response.set_redirect(server.URL("/final"), std::stoi(request.matches[1]));
            response.set_header("X-Own", "yes");
            response.set_content("own", "text/plain");
        });
    server.Routes().Get("/final",
                        [&](const httplib::Request& request, httplib::Response& response) {
                            log.Add(request);
                            response.set_header("X-Final", "yes");
                            response.set_content("final", "text/plain");
                        });
    server.Start();

    for (int status : {301, 302, 303, 300, 307}) {
        for (FetchVerb verb : {FetchVerb::Head, FetchVerb::Get}) {
            const bool followed = status != 300 && status != 307;
            const std::string method = verb == FetchVerb::Head ? "HEAD" : "GET";
            SCOPED_TRACE(std::to_string(status) + " " + method);
            const std::string start = "/status/" + std::to_string(status);
            // The log grows over all passes, and this marks where the current one begins. HEAD
            // with 302 must add "HEAD /status/302" and "HEAD /final", HEAD with 307 only "HEAD
            // /status/307".
            size_t before = log.Entries().size();

            OptionalText headers = FetchURL(server.URL(start), verb, FetchWant::Headers);
            ASSERT_TRUE(headers);
            std::vector<std::string> expected{method + " " + start};
            if (followed) {
                expected.push_back(method + " /final");
                EXPECT_TRUE(headers->starts_with("HTTP/1.1 200 OK\r\n")) << *headers;
                EXPECT_NE(headers->find("\r\nX-Final: yes\r\n"), std::string::npos) << *headers;
                EXPECT_EQ(headers->find("X-Own"), std::string::npos) << *headers;
            } else {
                EXPECT_TRUE(headers->starts_with("HTTP/1.1 " + std::to_string(status)));
                EXPECT_NE(headers->find("\r\nX-Own: yes\r\n"), std::string::npos) << *headers;
            }
            std::vector<std::string> entries = log.Entries();
            EXPECT_EQ(std::vector(entries.begin() + static_cast<long>(before), entries.end()),
                      expected);

            if (verb == FetchVerb::Get) {
                EXPECT_EQ(FetchURL(server.URL(start), verb, FetchWant::Body),
                          followed ? "final" : "own");
            }
        }
    }
}

TEST(FetchURL, TakesTheTextAfterTheFirstExactLocationAsTheTarget) {
    HttpServer target;
    std::atomic<int> targetRequests{0};
    for (const char* name : {"right", "wrong"}) {
        target.Routes().Get(std::string("/") + name,
                            [&, name](const httplib::Request&, httplib::Response& response) {
                                ++targetRequests;
                                response.set_content(name, "text/plain");
                            });
    }
    target.Start();
    const std::string right = target.URL("/right");
    const std::string secure = "https://127.0.0.1:" + std::to_string(target.Port()) + "/right";

    struct Case {
        const char* name;
        std::string headerLines;
        OptionalText body;
    };
    // The match is literal: "Location: " in this case and with one blank counts even as the tail
    // of X-Location, which stands first here and so wins over the real header. A redirect without
    // a usable target gives nothing, not the 302 page.
    const Case cases[] = {
        {"longer name first",
         "X-Location: " + right + "\r\nLocation: " + target.URL("/wrong") + "\r\n", "right"},
        {"bare line feed", "Location: " + right + "\n", "right"},
        {"no location", "Refresh: 0\r\n", std::nullopt},
        {"lower case", "location: " + right + "\r\n", std::nullopt},
        {"no blank", "Location:" + right + "\r\n", std::nullopt},
        {"two blanks", "Location:  " + right + "\r\n", std::nullopt},
        {"secure target", "Location: " + secure + "\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server(
            [&](const std::string&) { return Respond("HTTP/1.1 302 Found\r\n" + c.headerLines); });
        int before = targetRequests;
        EXPECT_EQ(FetchURL(server.URL("/start"), FetchVerb::Get, FetchWant::Body), c.body);
        // The zero shows that an unusable target is not even tried; the secure one names the port
        // of the running plain server, so a fetch that ignored the scheme would be counted.
        EXPECT_EQ(targetRequests - before, c.body ? 1 : 0);
    }
}

TEST(FetchURL, ResolvesARelativeLocationAgainstTheRequestedURL) {
    struct Case {
        const char* location;
        const char* target; // the request line's object of the second request
    };
    // The base is /dir/start, so "../x?q=1" drops "start" and then "dir" and gives "/x?q=1". A
    // lone query keeps the path, and a fragment is not sent. The blank in "/a b" is escaped here,
    // although a blank in the URL that the caller passes makes the fetch fail.
    const Case cases[] = {
        {"/x", "/x"},
        {"x", "/dir/x"},
        {"../x?q=1", "/x?q=1"},
        {"./", "/dir/"},
        {"?q=1", "/dir/start?q=1"},
        {"x#part", "/dir/x"},
        {"/a b", "/a%20b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        RawServer server([&](const std::string& request) {
            if (request.starts_with("GET /dir/start HTTP/1.1\r\n")) {
                return Respond("HTTP/1.1 302 Found\r\nLocation: " + std::string(c.location) +
                               "\r\n");
            }
            // Sends the request line back as the body, so the fetched text shows what the second
            // request asked for.
            return Respond("HTTP/1.1 200 OK\r\n", request.substr(0, request.find("\r\n")));
        });
        EXPECT_EQ(FetchURL(server.URL("/dir/start"), FetchVerb::Get, FetchWant::Body),
                  "GET " + std::string(c.target) + " HTTP/1.1");
    }
    // A network-path location names another server.
    RawServer target([](const std::string&) { return Respond("HTTP/1.1 200 OK\r\n", "there"); });
    // Having no scheme, it takes that of the requested URL, while host and port are replaced.
    const std::string elsewhere = "//127.0.0.1:" + std::to_string(target.Port()) + "/y";
    RawServer server([&](const std::string&) {
        return Respond("HTTP/1.1 301 Moved\r\nLocation: " + elsewhere + "\r\n");
    });
    EXPECT_EQ(FetchURL(server.URL("/start"), FetchVerb::Get, FetchWant::Body), "there");
}

TEST(FetchURL, FollowsTwentyRedirectsInAChainButNoMore) {
    HttpServer server;
    std::atomic<int> requests{0};
    server.Routes().Get(
        R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
            ++requests;
            int left = std::stoi(request.matches[1]);
            if (left == 0) {
                response.set_content("end", "text/plain");
            } else {
                response.set_redirect(server.URL("/hop/" + std::to_string(left - 1)), 302);
            }
        });
    server.Routes().Get("/loop", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_redirect(server.URL("/loop"), 301);
    });
    server.Start();

    // Twenty redirects, from /hop/20 down to /hop/1, and the page at /hop/0 make 21 requests.
    EXPECT_EQ(FetchURL(server.URL("/hop/20"), FetchVerb::Get, FetchWant::Body), "end");
    EXPECT_EQ(requests, 21);
    // The 21st request reaches /hop/1, whose answer is one redirect too many. /hop/0 is not asked,
    // and the total grows by 21 to 42.
    EXPECT_EQ(FetchURL(server.URL("/hop/21"), FetchVerb::Get, FetchWant::Body), std::nullopt);
    EXPECT_EQ(requests, 42);
    // A loop is not noticed early; it runs into the same limit after 21 more requests.
    EXPECT_EQ(GetPageHeaders(server.URL("/loop")), std::nullopt);
    EXPECT_EQ(requests, 63);
}

TEST(FetchURL, ReturnsNothingForAURLItMayNotOrCannotRequest) {
    HttpServer server;
    server.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("page", "text/plain");
    });
    server.Start();
    const std::string authority = "127.0.0.1:" + std::to_string(server.Port());
    // Several entries carry the address of the running server, so a request sent in spite of the
    // bad URL would show in its count. The line break in the last one would otherwise start a
    // further header line in the request.
    const std::string urls[] = {
        "https://" + authority + "/",
        "ftp://" + authority + "/",
        "file:///etc/hostname",
        "gopher://" + authority + "/",
        "",
        "no scheme",
        "/relative",
        "http:" + authority + "/",
        "http://",
        "http://127.0.0.1:99999/",
        "http://" + authority + "/a b",
        "http://" + authority + "/\r\nX-Injected: 1",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(FetchURL(url, FetchVerb::Get, FetchWant::Body), std::nullopt);
    }
    EXPECT_EQ(server.RequestCount(), 0);
    // Shows that the server was answering all along, so the empty results above come from the
    // URLs. A scheme in capitals is accepted, and a missing path asks for "/". This must follow
    // the check for zero requests.
    EXPECT_EQ(FetchURL("HTTP://" + authority, FetchVerb::Get, FetchWant::Body), "page");
}

TEST(FetchURL, ReturnsNothingWhenNoServerListens) {
    int port = 0;
    {
        // The server is destroyed at the end of this block, so its port is known but it no longer
        // listens when the fetch runs.
        HttpServer closed;
        closed.Start();
        port = closed.Port();
    }
    EXPECT_EQ(GetPageHeaders("http://127.0.0.1:" + std::to_string(port) + "/"), std::nullopt);
}

TEST(FetchURL, ServesSeveralThreadsAtOnce) {
    HttpServer server;
    server.Routes().Get(
        R"(/n/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("body " + std::string(request.matches[1]), "text/plain");
        });
    server.Start();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                // Gives each of the 40 fetches its own number, up to 7 * 10 + 4 = 74, so an answer
                // that reaches the wrong thread is noticed. A failed fetch counts as wrong too,
                // because an empty optional equals no string.
                std::string n = std::to_string(t * 10 + i);
                if (FetchURL(server.URL("/n/" + n), FetchVerb::Get, FetchWant::Body) !=
                    "body " + n) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FetchURL, AsksTheAuthenticationDialogOnceOn401) {
    HttpServer server;
    RequestLog log;
    server.Routes().Get("/secret",
                        [&](const httplib::Request& request, httplib::Response& response) {
                            log.Add(request);
                            if (request.get_header_value("Authorization") == "Basic dXNlcjpwdw==") {
                                response.set_content("secret", "text/plain");
                                return;
                            }
                            response.status = 401;
                            response.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                            response.set_content("denied", "text/plain");
                        });
    server.Start();

    struct Case {
        const char* name;
        bool dialog;
        DWORD answer;
        const char* password;
        OptionalText body;
        int requests;
    };
    // Without a dialog, or with a cancelled one, the 401 gives nothing. ERROR_INTERNET_FORCE_RETRY
    // repeats the request with the credentials, and that second answer is final: a wrong password
    // returns the page "denied" without another question. The last case follows an accepted login,
    // yet its first request is refused again, so credentials do not carry over from one fetch to
    // the next.
    const Case cases[] = {
        {"no dialog", false, 0, "", std::nullopt, 1},
        {"declined", true, ERROR_CANCELLED, "pw", std::nullopt, 1},
        {"credentials", true, ERROR_INTERNET_FORCE_RETRY, "pw", "secret", 2},
        {"wrong credentials", true, ERROR_INTERNET_FORCE_RETRY, "bad", "denied", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // Declared after the counter that the lambda refers to, so the dialog is removed before
        // the counter goes.
        DialogScope scope(
            c.dialog ? InternetErrorDialog([&](HWND parent, const CHttpFile& request, DWORD error,
                                               DWORD flags, InternetCredentials& credentials) {
                ++asked;
                EXPECT_EQ(parent, nullptr);
                EXPECT_EQ(request.GetFileURL(), server.URL("/secret"));
                EXPECT_EQ(error, ERROR_INTERNET_INCORRECT_PASSWORD);
                EXPECT_EQ(flags,
                          FLAGS_ERROR_UI_FLAGS_GENERATE_DATA | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS);
                credentials = {"user", c.password};
                return c.answer;
            })
                     : InternetErrorDialog());
        size_t before = log.Entries().size();
        EXPECT_EQ(FetchURL(server.URL("/secret"), FetchVerb::Get, FetchWant::Body), c.body);
        EXPECT_EQ(log.Entries().size() - before, static_cast<size_t>(c.requests));
        EXPECT_EQ(asked, c.dialog ? 1 : 0);
    }
}

TEST(FetchURL, RefusesAResponseOverTheSizeLimitsRatherThanCuttingIt) {
    const std::string atLimit(kBodyLimit, 'x');
    const std::string overLimit = atLimit + "y";
    std::string manyHeaders;
    // A line has 7 + 100 + 2 = 109 bytes, so the loop stops after 2405 lines with 262,145 bytes,
    // one more than 256 << 10.
    while (manyHeaders.size() <= 256 << 10) {
        manyHeaders += "X-Pad: " + std::string(100, 'p') + "\r\n";
    }
    struct Case {
        const char* name;
        FetchVerb verb;
        std::string response;
        bool answered;
    };
    // The announced body can be refused by its Content-Length of 16,777,217, the unannounced one
    // only while it is read. The HEAD response names a length of 1 GiB but carries no body, so it
    // must be answered: the limit concerns what is received.
    const Case cases[] = {
        {"body at the limit", FetchVerb::Get, Respond("HTTP/1.1 200 OK\r\n", atLimit), true},
        {"announced body over the limit", FetchVerb::Get, Respond("HTTP/1.1 200 OK\r\n", overLimit),
         false},
        {"unannounced body over the limit", FetchVerb::Get,
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + overLimit, false},
        {"HEAD of a larger resource", FetchVerb::Head,
         "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", true},
        {"header block over the limit", FetchVerb::Head,
         "HTTP/1.1 200 OK\r\n" + manyHeaders + "Content-Length: 0\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawServer server([&](const std::string&) { return c.response; });
        FetchWant want = c.verb == FetchVerb::Head ? FetchWant::Headers : FetchWant::Body;
        OptionalText text = FetchURL(server.URL("/big"), c.verb, want);
        ASSERT_EQ(text.has_value(), c.answered);
        if (c.verb == FetchVerb::Get && text) {
            EXPECT_EQ(text->size(), kBodyLimit);
        }
    }
}

} // namespace
