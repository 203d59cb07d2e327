/*
 * Checks SplitCommandLine against a table of lines, then as the reverse of
 * QuoteCommandLineArgumentA, with each argument alone and with all of them joined on one line.
 */
#include "platform/shell/CommandLine.h"

#include "tests/platform/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsByTheRuntimeRules) {
    struct Case {
        const char* line;
        Arguments expected;
    };
    // Backslashes are special only before a quote, where each pair gives one. Two and a quote give
    // one backslash and open a quoted part; three and a quote give one backslash and a literal
    // quote. A newline does not separate arguments.
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  lead  and\t\ttrail  ", {"lead", "and", "trail"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"("" "")", {"", ""}},
        {R"("open ended)", {"open ended"}},
        {R"(a\b\\c d\)", {R"(a\b\\c)", R"(d\)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(a\\\\"b c")", {R"(a\\b c)"}},
        {"line\nfeed", {"line\nfeed"}},
        {R"("C:\Program Files\x.exe" "C:\dir\\")", {R"(C:\Program Files\x.exe)", R"(C:\dir\)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_EQ(SplitCommandLine(test.line), test.expected);
    }
}

TEST(CommandLine, QuotedArgumentsComeBackWhole) {
    Arguments arguments = HostileUrls();
    arguments.insert(arguments.end(), {"", "\\", "\\\\\"", "\t", "plain"});
    std::string everyByte;
    // Starts at 1 because a zero would end the C string.
    for (int byte = 1; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    arguments.push_back(everyByte);

    std::string line;
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument);
        std::string quoted = QuoteCommandLineArgumentA(argument.c_str());
        EXPECT_EQ(SplitCommandLine(quoted), Arguments{argument}) << quoted;
        line += quoted + " ";
    }
    // The blank left at the end must not add an empty argument.
    EXPECT_EQ(SplitCommandLine(line), arguments);
    EXPECT_EQ(QuoteCommandLineArgumentA(nullptr), "\"\"");
}

} // namespace
