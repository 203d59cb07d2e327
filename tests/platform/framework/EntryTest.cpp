/*
 * Runs the ENTRY_PROBE program with different arguments and reads from its output and exit code
 * how the framework's entry joins the command line and which application methods it runs.
 */
#include "tests/support/Process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ProgramEntry, JoinsTheArgumentsAndRunsStartUpThenExit) {
    struct Case {
        std::vector<std::string> arguments;
        const char* commandLine;
    } cases[] = {
        {{}, ""},
        {{"/open"}, "/open"},
        {{"/s", "C:\\Agent\\Sentrane.dll"}, "/s C:\\Agent\\Sentrane.dll"},
        {{"two words", ""}, "\"two words\" \"\""},
        {{"say \"hi\""}, "\"say \\\"hi\\\"\""},
        {{"a\\\"b"}, "\"a\\\\\\\"b\""},
        {{"dir\\"}, "dir\\"},
        {{"the dir\\"}, "\"the dir\\\\\""},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ProgramRun run = RunProgram(ENTRY_PROBE, c.arguments);
        EXPECT_EQ(run.out, std::string("init entry_probe [") + c.commandLine + "]\nexit\n");
        EXPECT_EQ(run.exitCode, 7);
    }
}

TEST(ProgramEntry, FailedStartUpStillRunsTheExit) {
    // A FALSE from InitInstance skips neither ExitInstance nor its return value, so the exit code
    // is still 7.
    ProgramRun run = RunProgram(ENTRY_PROBE, {"fail"});
    EXPECT_EQ(run.out, "init entry_probe [fail]\nexit\n");
    EXPECT_EQ(run.exitCode, 7);
}

} // namespace
