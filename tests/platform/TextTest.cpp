/*
 * Checks the conversions between 8-bit text, which is UTF-8 here, and UTF-16. One test sends a
 * table of strings through the two string helpers and back; the other calls the Windows-style
 * functions directly for their size, terminator and error rules.
 */
#include "platform/types/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, RoundTripsAndReplacesWhatIsNotText) {
    struct Case {
        std::string ansi;
        std::u16string wide;
        std::string back; // the 8-bit text that the wide one converts back to
    } cases[] = {
        {"http://H/a?b=c", u"http://H/a?b=c", "http://H/a?b=c"},
        {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0", u"ＭＳ Ｐ",
         "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},                                                     // a stray byte
        {"\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // an overlong form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xE2\x82", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ansi);
        EXPECT_EQ(WideFromAnsi(c.ansi), c.wide);
        EXPECT_EQ(AnsiFromWide(c.wide), c.back);
    }
    // A low surrogate with no high one before it has no UTF-8 form, so it also becomes U+FFFD.
    EXPECT_EQ(AnsiFromWide(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(Text, BufferSizesAndTerminators) {
    // Asking for the size counts the terminator when the length is -1.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    WCHAR wide[4];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    // Three units cannot hold "abc" and its terminator, so the call returns 0 and the reason is in
    // GetLastError.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    char ansi[8];
    // Each fullwidth letter takes three bytes: 2 * 3 plus the terminator is 7, and with the
    // explicit length 2 below it is 6.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ＭＳ", -1, ansi, 8, nullptr, nullptr), 7);
    EXPECT_STREQ(ansi, "\xEF\xBC\xAD\xEF\xBC\xB3");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ＭＳ", 2, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a", 1, ansi, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
