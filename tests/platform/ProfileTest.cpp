/*
 * Checks reading and writing of single keys in INI files through the private profile functions,
 * mostly from tables of file content and expected result. Writes are judged by the exact bytes of
 * the file afterwards, since comments, line endings and other sections must survive them. Values
 * that would damage the format, and files that cannot be handled, must be refused with the file
 * unchanged.
 */
#include "platform/profile/Profile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Reads one key and checks that the returned length counts the characters without the ending nul.
// The size may be lowered to force a cut but must not exceed the local buffer's 256.
std::string Read(const std::string& file, const char* section, const char* key,
                 const char* fallback = "dflt", DWORD size = 256) {
    char value[256];
    DWORD length = GetPrivateProfileStringA(section, key, fallback, value, size, file.c_str());
    EXPECT_EQ(length, std::string(value).size());
    return value;
}

// Names match without regard to case, and spaces around names and values and a pair of quotes are
// dropped. The first "=" ends the key, so "Key=a=b" gives "a=b". A key with nothing after "="
// gives an empty value, not the default. Of repeated sections the first one answers, and a key
// before any section is not found.
TEST(ProfileRead, Cases) {
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"[General]\nIgnoreUnknown=No\n", "General", "IgnoreUnknown", "No"},
        {"[general]\nignoreunknown=no\n", "GENERAL", "IGNOREUNKNOWN", "no"},
        {"[General]\r\nIgnoreUnknown=Yes\r\n", "General", "IgnoreUnknown", "Yes"},
        {"[ General ]\n  Key  =  spaced value  \n", "General", "Key", "spaced value"},
        {"[General]\nKey=\"quoted\"\n", "General", "Key", "quoted"},
        {"[General]\nKey=\n", "General", "Key", ""},
        {"[General]\nKey=a=b\n", "General", "Key", "a=b"},
        {"[Other]\nKey=x\n[General]\nKey=y\n", "General", "Key", "y"},
        {"[General]\nKey=first\n[General]\nKey=second\n", "General", "Key", "first"},
        {"Key=outside\n[General]\n", "General", "Key", "dflt"},
        {"[General]\n;Key=comment\n", "General", "Key", "dflt"},
        {"[Other]\nKey=x\n", "General", "Key", "dflt"},
        {"[General]\nKey=last line without newline", "General", "Key", "last line without newline"},
        {"", "General", "Key", "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        TempDir dir;
        WriteTextFile(dir.File("p.ini"), c.content);
        EXPECT_EQ(Read(dir.File("p.ini"), c.section, c.key), c.expected);
    }
}

TEST(ProfileRead, MissingFileGivesDefaultAndLongValuesAreCut) {
    TempDir dir;
    EXPECT_EQ(Read(dir.File("none.ini"), "General", "IgnoreUnknown", "No"), "No");
    // A null default reads as an empty string.
    EXPECT_EQ(Read(dir.File("none.ini"), "General", "Key", nullptr), "");
    WriteTextFile(dir.File("p.ini"), "[s]\nk=0123456789\n");
    // A size of 5 leaves room for four characters and the nul.
    EXPECT_EQ(Read(dir.File("p.ini"), "s", "k", "", 5), "0123");
}

// A replaced line takes the caller's spelling of the key, while the section header keeps its own.
// A new key goes after the section's last entry, before the blank line. A last line without a
// newline gets one before the new section, CRLF endings are kept, and only the first of repeated
// sections changes.
TEST(ProfileWrite, Cases) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {nullptr, "[General]\nIgnoreUnknown=Yes\n"},
        {"", "[General]\nIgnoreUnknown=Yes\n"},
        {"[general]\nignoreunknown=No\n", "[general]\nIgnoreUnknown=Yes\n"},
        {"; settings\n[General]\nOther=1\n\n[Next]\nK=v\n",
         "; settings\n[General]\nOther=1\nIgnoreUnknown=Yes\n\n[Next]\nK=v\n"},
        {"[Next]\nK=v", "[Next]\nK=v\n[General]\nIgnoreUnknown=Yes\n"},
        {"[General]\r\nIgnoreUnknown=No\r\nOther=1\r\n",
         "[General]\r\nIgnoreUnknown=Yes\r\nOther=1\r\n"},
        {"[General]\nIgnoreUnknown=No\n[General]\nIgnoreUnknown=Again\n",
         "[General]\nIgnoreUnknown=Yes\n[General]\nIgnoreUnknown=Again\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(no file)");
        TempDir dir;
        std::string file = dir.File("P3P.ini");
        // Null means that the file does not exist and must be created, unlike the empty file of
        // the next case.
        if (c.before) {
            WriteTextFile(file, c.before);
        }
        ASSERT_TRUE(WritePrivateProfileStringA("General", "IgnoreUnknown", "Yes", file.c_str()));
        EXPECT_EQ(ReadTextFile(file), c.after);
        EXPECT_EQ(Read(file, "General", "IgnoreUnknown"), "Yes");
    }
}

TEST(ProfileWrite, RefusesWhatWouldBreakTheFile) {
    TempDir dir;
    std::string file = dir.File("P3P.ini");
    WriteTextFile(file, "[General]\nKey=old\n");
    // Written out, these would read back as something else: a line break starts a new line, "K=ey"
    // would be the key "K", and "[x]" would look like a section header.
    const char* bad[][2] = {{"Key", "two\nlines"}, {"K=ey", "v"}, {"", "v"}, {"[x]", "v"}};
    for (const auto& [key, value] : bad) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(WritePrivateProfileStringA("General", key, value, file.c_str()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_FALSE(WritePrivateProfileStringA("Gen]eral", "Key", "v", file.c_str()));
    EXPECT_EQ(ReadTextFile(file), "[General]\nKey=old\n");
}

TEST(ProfileWrite, FailureLeavesTheFile) {
    TempDir dir;
    // The profile's directory is missing: nothing can be written.
    EXPECT_FALSE(WritePrivateProfileStringA("General", "Key", "v", dir.File("no/P3P.ini").c_str()));
    // A file too large to be a profile is neither read nor replaced.
    std::string big = "[General]\nKey=old\n" + std::string(2 << 20, ';');
    // The padding is 2 << 20, or 2097152, semicolons after a valid entry.
    WriteTextFile(dir.File("big.ini"), big);
    // The entry at the top would give "old" if even the start of the file were used, so the
    // default shows that the whole file is rejected.
    EXPECT_EQ(Read(dir.File("big.ini"), "General", "Key"), "dflt");
    EXPECT_FALSE(WritePrivateProfileStringA("General", "Key", "new", dir.File("big.ini").c_str()));
    EXPECT_EQ(ReadTextFile(dir.File("big.ini"))->size(), big.size());
}

} // namespace
