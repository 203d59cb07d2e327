/*
 * Runs the regsvr program on several modules and checks its exit status and both output streams,
 * then reads the registry for what the server wrote. The statuses are 0 for success, 1 for wrong
 * usage, 3 for a module that does not load, 4 for one without DllRegisterServer and 5 for a
 * registration that fails.
 */
#include "platform/com/Guid.h"
#include "platform/types/Text.h"
#include "tests/platform/com/TestServer.h"
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/support/Process.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class RegsvrTest : public RegistryTest {
protected:
    std::string ClassKey() {
        // A GUID in braces takes 38 characters, and the terminator makes 39.
        OLECHAR text[39];
        StringFromGUID2(CLSID_TestObject, text, 39);
        return "CLSID\\" + AnsiFromWide(text);
    }

    // The value under HKEY_CLASSES_ROOT, or nothing.
    std::optional<std::string> Value(const std::string& key, const char* name) {
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The value is taken into a local so that the key can be closed before returning.
        std::optional<std::string> value = QueryString(handle, name);
        RegCloseKey(handle);
        return value;
    }
};

TEST_F(RegsvrTest, RegistersTheServerAndSaysSo) {
    char server[PATH_MAX];
    // The registry is expected to hold the resolved path, while the messages repeat the argument
    // as it was given. The buffer needs PATH_MAX bytes because realpath writes into it without
    // knowing its size.
    ASSERT_NE(::realpath(TEST_SERVER, server), nullptr);
    // The second run registers over keys that already exist and must end the same way.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ProgramRun registered = RunProgram(REGSVR, {TEST_SERVER});
        EXPECT_EQ(registered.exitCode, 0);
        EXPECT_EQ(registered.out,
                  std::string("DllRegisterServer in ") + TEST_SERVER + " succeeded.\n");
        EXPECT_EQ(registered.err, "");
        // A null name asks for the key's default value.
        EXPECT_EQ(Value(ClassKey(), nullptr), "Test Object");
        EXPECT_EQ(Value(ClassKey() + "\\InprocServer32", nullptr), server);
        EXPECT_EQ(Value(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
    }
    ProgramRun silent = RunProgram(REGSVR, {"/s", TEST_SERVER});
    EXPECT_EQ(silent.exitCode, 0);
    EXPECT_EQ(silent.out + silent.err, "");
}

TEST_F(RegsvrTest, EachFailureHasItsExitStatus) {
    std::string missing = m_root.File("Missing.dll");
    // The last row pairs the capital "/S" with a module that lacks the entry point: the message
    // goes, but status 4 stays.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    } cases[] = {
        {{}, 1, "usage: regsvr [/s] FILE\n"},
        {{"/x", TEST_SERVER}, 1, "usage: regsvr [/s] FILE\n"},
        {{TEST_SERVER, TEST_SERVER}, 1, "usage: regsvr [/s] FILE\n"},
        {{missing}, 3, "regsvr: " + missing + " could not be loaded: the file was not found\n"},
        {{LOADER_FAIL_MODULE},
         3,
         std::string("regsvr: ") + LOADER_FAIL_MODULE +
             " could not be loaded: its start-up failed\n"},
        {{LOADER_MODULE},
         4,
         std::string("regsvr: ") + LOADER_MODULE +
             " was loaded, but it has no DllRegisterServer\n"},
        {{"/S", LOADER_MODULE}, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        ProgramRun run = RunProgram(REGSVR, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        // Failures are reported on the error stream alone, so standard output must stay empty.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(RegsvrTest, ServerThatCannotWriteItsKeysFails) {
    // A platform root that is a file holds no registry.
    std::string file = m_root.File("root");
    WriteTextFile(file, "");
    ::setenv("SENTRANE_PLATFORM_ROOT", file.c_str(), 1);
    // The program is started after the variable is set, so that it takes over the changed root.
    ProgramRun run = RunProgram(REGSVR, {TEST_SERVER});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err,
              std::string("regsvr: DllRegisterServer in ") + TEST_SERVER + " failed: 0x80040201\n");
    ProgramRun silent = RunProgram(REGSVR, {"/s", TEST_SERVER});
    // With "/s" the exit status is the one remaining sign of the failure.
    EXPECT_EQ(silent.exitCode, 5);
    EXPECT_EQ(silent.out + silent.err, "");
}

} // namespace
