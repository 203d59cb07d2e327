/*
 * Checks the file functions on real files in a temporary directory: atomic replacement, bounded
 * whole-file reads, and the basic attribute, directory and handle calls. The atomic writer works
 * through a temporary file beside the target, so its tests look at the directory as well as at the
 * content. Failures are checked by return value and, in most cases, by the error code, which must
 * be read before another call can change it.
 */
#include "platform/file/File.h"

#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(WriteFileAtomically, CreatesAndReplacesWithExactBytes) {
    TempDir dir;
    std::string path = dir.File("data.bin");
    const char first[] = "first\0with nul";
    // The size counts the nul in the middle and the one that ends the literal, 15 bytes in all, so
    // a writer that stopped at a nul would fail the comparison.
    ASSERT_TRUE(WriteFileAtomicallyA(path.c_str(), first, sizeof first));
    EXPECT_EQ(ReadTextFile(path), std::string(first, sizeof first));
    ASSERT_TRUE(WriteFileAtomicallyA(path.c_str(), "second", 6));
    EXPECT_EQ(ReadTextFile(path), "second");
    // No temporary is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The content arrives in a new file, which would have a mode of its own unless the old one were
// carried over.
TEST(WriteFileAtomically, KeepsPermissionsOfTheReplacedFile) {
    TempDir dir;
    std::string path = dir.File("settings");
    WriteTextFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomicallyA(path.c_str(), "new", 3));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomically, FailureLeavesTheOldFileWhole) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores directory permissions";
    }
    TempDir dir;
    std::string path = dir.File("keep");
    WriteTextFile(path, "precious");
    // Without write permission on the directory no temporary can be created there, so the
    // replacement fails before it touches the old file.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    EXPECT_FALSE(WriteFileAtomicallyA(path.c_str(), "lost", 4));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ::chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(ReadTextFile(path), "precious");
}

// A temporary adds 11 bytes to the name: a dot, ".tmp" and six characters. For these lengths that
// would pass 255, so the name is cut to 244 bytes, and 1 + 244 + 4 + 6 is exactly 255.
TEST(WriteFileAtomically, NamesUpToTheFileSystemsLimit) {
    TempDir dir;
    for (std::size_t length : {std::size_t{248}, std::size_t{249}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        std::string path = dir.File(std::string(length, 'n'));
        ASSERT_TRUE(WriteFileAtomicallyA(path.c_str(), "first", 5));
        // The second write covers replacement as well as creation under a cut temporary name.
        ASSERT_TRUE(WriteFileAtomicallyA(path.c_str(), "second", 6));
        EXPECT_EQ(ReadTextFile(path), "second");
    }
    // One file for each length and no temporary left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
    EXPECT_FALSE(WriteFileAtomicallyA(dir.File(std::string(256, 'n')).c_str(), "x", 1));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

// A process killed while it replaces a file leaves its temporary behind; the next replacement
// of that file removes the ones old enough not to be another writer's, and nothing else.
TEST(WriteFileAtomically, RemovesStaleTemporariesOfItsOwnName) {
    TempDir dir;
    const std::string longName(250, 'n');
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".cache.xml.tmpa1B2c3", true, true},
        {".cache.xml.tmpZZZZZZ", true, true},
        {".cache.xml.tmpq9Q9q9", false, false},
        {".cache.xml.tmpa1B2c3x", true, false},
        {".cache.xml.tmpa1B2c", true, false},
        {".cache.xml.tmpa1-2c3", true, false},
        {".other.xml.tmpa1B2c3", true, false},
        {"cache.xml.backup", true, false},
        {"cache.xml.a1B2c3", true, false},
        {"cache.xml", true, false},
        // Beside a name too long for the whole pattern, temporaries keep its first 244 bytes.
        {"." + longName.substr(0, 244) + ".tmpa1B2c3", true, true},
    };
    // File times are set back by an hour, so the test need not wait for anything to become stale.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : cases) {
        WriteTextFile(dir.File(c.name), "torn");
        if (c.old) {
            std::filesystem::last_write_time(dir.File(c.name), old);
        }
    }
    // Two writes are needed because each one cleans up only after its own target.
    ASSERT_TRUE(WriteFileAtomicallyA(dir.File("cache.xml").c_str(), "whole", 5));
    ASSERT_TRUE(WriteFileAtomicallyA(dir.File(longName).c_str(), "whole", 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed);
    }
    EXPECT_EQ(ReadTextFile(dir.File("cache.xml")), "whole");
}

// A missing parent directory is reported with the same code as a missing file.
TEST(WriteFileAtomically, MissingDirectoryFails) {
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomicallyA(dir.File("none/file").c_str(), "x", 1));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The limit is inclusive: 7 bytes fit a limit of 7, while a limit of 6 gives nothing rather than
// the first 6 bytes. A directory also gives nothing.
TEST(ReadFileContents, WholeFileOrNothing) {
    TempDir dir;
    std::string path = dir.File("data");
    WriteTextFile(path, std::string("abc\0def", 7));
    EXPECT_EQ(ReadFileContentsA(path.c_str(), 7), std::string("abc\0def", 7));
    EXPECT_EQ(ReadFileContentsA(path.c_str(), 6), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(ReadFileContentsA(dir.File("missing").c_str(), 100), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadFileContentsA(dir.Path().c_str(), 100), std::nullopt);
}

TEST(FileFunctions, AttributesDirectoriesAndReads) {
    TempDir dir;
    std::string sub = dir.File("sub");
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesA(sub.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    std::string path = sub + "/text";
    WriteTextFile(path, "hello world");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(file, nullptr), 11u);
    char buffer[32] = {};
    DWORD read = 0;
    // The buffer asks for 32 bytes and the file has 11; a short read at the end of the file is a
    // success, and the count tells how much is valid.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hello world");
    EXPECT_TRUE(CloseHandle(file));

    // A directory cannot be opened as a file here, even though it exists.
    EXPECT_EQ(CreateFileA(sub.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(dir.File("missing").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
