/*
 * Checks how single settings are read from and written to P3P.ini in the module directory. The
 * tests on the DataDirTest fixture put a file in a temporary directory, then compare what
 * ReadSetting returns or what WriteSetting leaves on disk. The last test sets the module directory
 * itself.
 */
#include "server/discovery/P3P_Settings.h"
#include "tests/support/DataDir.h"

#include <climits>
#include <unistd.h>

namespace {

TEST(ModuleDirectory, IsTheDirectoryOfTheModuleFile) {
    // Linked into this program, the module is the program itself. This test runs first: the
    // others move the directory for the rest of the process.
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating zero, hence the explicit length. For /a/b/test the last slash
    // is at index 4, and substr(0, 5) gives /a/b/ with its slash.
    std::string program(path, static_cast<size_t>(length));
    EXPECT_EQ(ModuleDirectory(), program.substr(0, program.rfind('/') + 1));
}

using Settings = DataDirTest;

TEST_F(Settings, MissingFileGivesTheDefault) {
    EXPECT_EQ(ReadSetting("General", "IgnoreUnknown", "No"), "No");
}

TEST_F(Settings, ValuesAsStored) {
    // The default serves only when the key is missing: an empty stored value comes back empty.
    // Section and key names match in either case, while the value keeps its own.
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"[General]\nIgnoreUnknown=no\n", "no"},
        {"[General]\nIgnoreUnknown=\n", ""},
        {"[GENERAL]\nignoreunknown=Yes\n", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteTextFile(m_dir.File("P3P.ini"), c.content);
        EXPECT_EQ(ReadSetting("General", "IgnoreUnknown", "No"), c.expected);
    }
}

TEST_F(Settings, LongValueIsCutAt2046) {
    WriteTextFile(m_dir.File("P3P.ini"), "[General]\nKey=" + std::string(3000, 'v') + "\n");
    EXPECT_EQ(ReadSetting("General", "Key", ""), std::string(2046, 'v'));
}

TEST_F(Settings, WriteKeepsOtherSectionsAndKeys) {
    WriteTextFile(m_dir.File("P3P.ini"), "[Window]\nLeft=10\n[General]\nIgnoreUnknown=No\nX=1\n");
    EXPECT_TRUE(WriteSetting("General", "IgnoreUnknown", "Yes"));
    EXPECT_EQ(ReadTextFile(m_dir.File("P3P.ini")),
              "[Window]\nLeft=10\n[General]\nIgnoreUnknown=Yes\nX=1\n");
    EXPECT_EQ(ReadSetting("General", "IgnoreUnknown", "No"), "Yes");
}

TEST(SettingsPlacement, EmptyModuleDirectoryMeansTheCurrentDirectory) {
    TempDir dir;
    char previous[PATH_MAX];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    SetModuleDirectory("");
    EXPECT_TRUE(WriteSetting("General", "IgnoreUnknown", "Yes"));
    EXPECT_EQ(ReadTextFile(dir.File("P3P.ini")), "[General]\nIgnoreUnknown=Yes\n");
    // The current directory belongs to the whole process, so later tests rely on this step back.
    ASSERT_EQ(::chdir(previous), 0);
}

} // namespace
