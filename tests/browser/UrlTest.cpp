/*
 * Checks two navigation helpers on fixed strings, with no network: ResolveUrl turns a reference
 * into an absolute URL against a base, and HeaderValue picks one field out of a raw HTTP response
 * head. Both answer std::nullopt when they have nothing to give.
 */
#include "browser/navigation/Url.h"

#include "browser/navigation/Fetch.h"

#include <gtest/gtest.h>

namespace {

TEST(ResolveUrl, ReferencesAgainstABase) {
    // The base's directory is /b/c/, so "g" replaces "d;p", and of the four ".." in
    // "../../../../g" two reach the root and the others are dropped. The base's own "#f" is in no
    // result.
    const std::string base = "http://a.example:8080/b/c/d;p?q#f";
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"http://other.example/x", "http://other.example/x"},
        {"//other.example/x", "http://other.example/x"},
        {"/x/y", "http://a.example:8080/x/y"},
        {"g", "http://a.example:8080/b/c/g"},
        {"./g/", "http://a.example:8080/b/c/g/"},
        {"../g", "http://a.example:8080/b/g"},
        {"../../../../g", "http://a.example:8080/g"},
        {"/./g/../h", "http://a.example:8080/h"},
        {"?y", "http://a.example:8080/b/c/d;p?y"},
        {"#s", "http://a.example:8080/b/c/d;p?q#s"},
        {"", "http://a.example:8080/b/c/d;p?q"},
        {"g?y#s", "http://a.example:8080/b/c/g?y#s"},
        {"..", "http://a.example:8080/b/"},
        {"/a b\x01\xC3\xA9", "http://a.example:8080/a%20b%01%C3%A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ResolveUrl(base, c.reference), c.expected);
    }
    EXPECT_EQ(ResolveUrl("http://h", "x"), "http://h/x");
    EXPECT_EQ(ResolveUrl("relative/only", "x"), std::nullopt);
}

TEST(HeaderValue, FirstHeaderOfTheNameInAnyCase) {
    // The status line and X-Location both contain "Location:", so only a whole field name at the
    // start of a line may match.
    const std::string headers = "HTTP/1.1 302 Location: not this\r\n"
                                "X-Location: nor this\r\n"
                                "location:   /first \t\r\n"
                                "Location: /second\r\n"
                                "Content-Type: text/html\r\n"
                                "\r\n";
    EXPECT_EQ(HeaderValue(headers, "Location"), "/first");
    EXPECT_EQ(HeaderValue(headers, "CONTENT-TYPE"), "text/html");
    EXPECT_EQ(HeaderValue(headers, "Refresh"), std::nullopt);
    EXPECT_EQ(HeaderValue("", "Location"), std::nullopt);
}

} // namespace
