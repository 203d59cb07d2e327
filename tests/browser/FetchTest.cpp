
/*
 * Checks that a header is found by its whole name at the start of a line, in any case, that the
 * first match wins with blanks trimmed, and that a missing name gives nullopt.
 */
#include "browser/navigation/Fetch.h"

#include <gtest/gtest.h>

namespace {

TEST(HeaderValue, FirstHeaderOfTheNameInAnyCase) {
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
