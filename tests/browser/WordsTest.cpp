/*
 * Checks SplitWords on command lines: quotes and backslashes shape the words as in a shell, while
 * $, * and a single quote stay ordinary characters.
 */
#include "browser/script/Words.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitWords, AsAShellSplitsASimpleCommand) {
    // An empty pair of quotes still makes a word, and inside quotes a backslash before n is kept.
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"open http://h/p?a=1&b=2#f", {"open", "http://h/p?a=1&b=2#f"}},
        {"  toolbar\t\"Two Words\"  ", {"toolbar", "Two Words"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"\"say \\\"hi\\\" \\\\ \\n\"", {"say \"hi\" \\ \\n"}},
        {"a\\ b \\\"c", {"a b", "\"c"}},
        {"it's $HOME *", {"it's", "$HOME", "*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SplitLine split = SplitWords(c.line);
        EXPECT_EQ(split.error, std::nullopt);
        EXPECT_EQ(split.words, c.words);
    }
}

TEST(SplitWords, RefusesALineItCannotSplit) {
    for (const char* line : {"toolbar \"open", "open x\\"}) {
        SCOPED_TRACE(line);
        SplitLine split = SplitWords(line);
        EXPECT_TRUE(split.error.has_value());
        // The finished word "toolbar" is dropped as well, so a refused line yields no words at
        // all.
        EXPECT_TRUE(split.words.empty());
    }
}

} // namespace
