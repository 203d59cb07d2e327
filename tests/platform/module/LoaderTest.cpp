/*
 * Drives the loader calls against real shared libraries: loading, look-up of exports, counting of
 * loads, unloading and refusal. The fixture names a log file in the environment, the module
 * appends a line to it at each of its events, and the tests compare the whole text. The variable
 * has to be set before a load, because the module already writes while its static objects are
 * built.
 */
#include "platform/module/Module.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using Entry = int (*)();

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SENTRANE_TEST_MODULE_LOG", m_log.c_str(), 1); }
    void TearDown() override { ::unsetenv("SENTRANE_TEST_MODULE_LOG"); }

    // A log that cannot be read, as before the first event, counts as empty.
    std::string Log() { return ReadTextFile(m_log).value_or(""); }

    TempDir m_dir;
    // Declared after m_dir because its initialiser asks m_dir for the path, and members are built
    // in the order of declaration.
    std::string m_log = m_dir.File("log");
};

TEST_F(LoaderTest, StartsAtTheFirstLoadAndEndsAtTheLastFree) {
    HMODULE module = LoadLibraryA(LOADER_MODULE);
    ASSERT_NE(module, nullptr);
    // The static objects first, then the start-up, which finds its own application.
    EXPECT_EQ(Log(), "construct\ninit Loader found uses 1\n");

    char path[PATH_MAX];
    char resolved[PATH_MAX];
    // The loader reports the resolved path, so the expected one has its links and relative parts
    // resolved too.
    ASSERT_NE(::realpath(LOADER_MODULE, resolved), nullptr);
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    EXPECT_EQ(std::string(path, length), resolved);

    auto answer = reinterpret_cast<Entry>(GetProcAddress(module, "LoaderAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    // The second load gives the same handle and only raises the count to 2; the free after it goes
    // back to 1, so the log must not grow.
    EXPECT_EQ(LoadLibraryA(LOADER_MODULE), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(Log(), "construct\ninit Loader found uses 1\n");
    EXPECT_NE(GetProcAddress(module, "LoaderAnswer"), nullptr);

    // The exit, then the static objects: the library is really unloaded.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(Log(), "construct\ninit Loader found uses 1\nexit\ndestroy\n");
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetProcAddress(module, "LoaderAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // A new load starts afresh: nothing of the first one stayed behind.
    module = LoadLibraryA(LOADER_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    // The counter says 1 again because its static was unloaded with the module; had the library
    // stayed, this would be 2.
    EXPECT_EQ(Log(), "construct\ninit Loader found uses 1\nexit\ndestroy\n"
                     "construct\ninit Loader found uses 1\nexit\ndestroy\n");
}

TEST_F(LoaderTest, OnlyTheLibrarysOwnExportsAreFound) {
    HMODULE module = LoadLibraryA(LOADER_MODULE);
    ASSERT_NE(module, nullptr);
    // The last two names exist in the process but are not the module's own exports.
    for (const char* name : {"NoSuchExport", "GetModuleFileNameA", "malloc"}) {
        SCOPED_TRACE(name);
        // Cleared first, so that the error checked below comes from this call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetProcAddress(module, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }
    // Win32 passes an ordinal as a small number in place of the name pointer; none is found here.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr);
    EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(LoaderTest, LibraryTheProcessAlreadyHadIsOnlyCounted) {
    HMODULE platform = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCSTR>(&LoadLibraryA), &platform));
    char path[PATH_MAX];
    ASSERT_GT(GetModuleFileNameA(platform, path, sizeof path), 0u);
    EXPECT_EQ(LoadLibraryA(path), platform);
    EXPECT_TRUE(FreeLibrary(platform));
    // The single load above was the only count to give back; the look-up by address left none.
    EXPECT_FALSE(FreeLibrary(platform));
    // Still loaded: this very call runs in it.
    EXPECT_GT(GetModuleFileNameA(platform, path, sizeof path), 0u);
}

TEST_F(LoaderTest, FailedStartUpUnloadsTheLibraryAndFailsTheLoad) {
    // The second attempt shows that the first left nothing loaded or counted: the objects are
    // constructed anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryA(LOADER_FAIL_MODULE), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
    }
    // ExitInstance runs even though InitInstance returned FALSE.
    EXPECT_EQ(Log(), "construct\ninit LoaderFail found uses 1\nexit\ndestroy\n"
                     "construct\ninit LoaderFail found uses 1\nexit\ndestroy\n");
}

TEST_F(LoaderTest, FilesThatAreNoLibraryAreRefused) {
    WriteTextFile(m_dir.File("text.dll"), "not a library\n");
    struct Case {
        std::string path;
        DWORD error;
    } cases[] = {
        {m_dir.File("missing.dll"), ERROR_MOD_NOT_FOUND},
        {"NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
        {m_dir.File("text.dll"), ERROR_BAD_EXE_FORMAT},
        {m_dir.Path(), ERROR_BAD_EXE_FORMAT},
        {"", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LoadLibraryA(c.path.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
