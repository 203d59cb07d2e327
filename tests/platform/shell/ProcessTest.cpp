/*
 * Starts programs through CreateProcessA and checks what they received or which error came back.
 * For a start that should succeed, Record names a file through SENTRANE_RECORD, Start launches the
 * command line, and WaitForRecord and ReadInfo read what the started program wrote. Record must
 * come before Start, because the program finds the file name in the environment it starts with.
 * Calls that must fail are judged by the return value and the last error.
 */
#include "platform/shell/Process.h"

#include "platform/shell/CommandLine.h"
#include "platform/shell/Shell.h"
#include "tests/platform/shell/ShellFixture.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Arguments = std::vector<std::string>;

class ProcessTest : public DesktopTest {
protected:
    // Starts the command line as the viewer does and closes the handles.
    BOOL Start(std::string commandLine, DWORD flags = DETACHED_PROCESS) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // CreateProcessA takes the line as a writable buffer, so Start owns a copy of the string
        // and passes data(). With no application name given, the program is the first word of the
        // line.
        BOOL started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags,
                                      nullptr, nullptr, &startup, &process);
        if (started) {
            EXPECT_NE(process.dwProcessId, 0u);
            EXPECT_TRUE(CloseHandle(process.hProcess));
            EXPECT_TRUE(CloseHandle(process.hThread));
        }
        return started;
    }

    // A fresh record file for the next start.
    std::string Record() {
        // The counter makes a new name for each start, so WaitForRecord cannot mistake the file of
        // an earlier start for this one.
        std::string record = m_dir.File("record-" + std::to_string(++m_records));
        m_environment.Set("SENTRANE_RECORD", record.c_str());
        return record;
    }

    int m_records = 0;
};

// Splits "<record>.info" into keys and values at the first '=' of each line: "session=12" gives
// info["session"] == "12". A file that cannot be read gives an empty map.
std::map<std::string, std::string> ReadInfo(const std::string& record) {
    std::map<std::string, std::string> info;
    std::string text = ReadTextFile(record + ".info").value_or("");
    // A line counts only once its newline is found, so text after the last newline is dropped.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        std::string line = text.substr(start, end - start);
        size_t equals = line.find('=');
        info[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return info;
}

// What the viewer does with a URL: the HTML program of the probe file, started on the URL.
TEST_F(ProcessTest, HostileUrlsReachTheHtmlProgramAsOneArgument) {
    AssociateHtml();
    std::string probe = Probe();
    char program[FIND_EXECUTABLE_RESULT_SIZE];
    // FindExecutableA reports success by a value above 32; values up to 32 are error codes.
    ASSERT_GT(reinterpret_cast<INT_PTR>(FindExecutableA(probe.c_str(), "c:/", program)), 32);
    for (const std::string& url : HostileUrls()) {
        SCOPED_TRACE(url);
        std::string record = Record();
        // The program's path needs quoting as much as the URL does, since the programs folder has
        // blanks and quotes in its name.
        std::string line =
            QuoteCommandLineArgumentA(program) + " " + QuoteCommandLineArgumentA(url.c_str());
        ASSERT_TRUE(Start(line)) << GetLastError();
        EXPECT_EQ(WaitForRecord(record), (Arguments{program, url}));
    }
}

TEST_F(ProcessTest, StartsDetachedWithNothingOfTheCaller) {
    InstallProgram("recorder");
    std::string record = Record();
    // A descriptor that exec alone would hand on.
    int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 0);
    // The result is kept and asserted later, so the descriptor is closed even when the start fails
    // and the test returns early.
    bool started = Start("recorder first \"second arg\"");
    ::close(inheritable);
    ASSERT_TRUE(started) << GetLastError();
    // The program is no child of ours, and the process between has been reaped.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    // The first argument is the word as written on the command line, not the path at which the
    // program was found.
    EXPECT_EQ(WaitForRecord(record), (Arguments{"recorder", "first", "second arg"}));
    // The arguments file is written last, so the info file is complete once WaitForRecord has
    // returned arguments.
    std::map<std::string, std::string> info = ReadInfo(record);
    // An absent key reads as an empty string, so this check also proves that the info file was
    // read; the empty descriptor list below would not.
    EXPECT_EQ(info["standard"], "null");
    EXPECT_EQ(info["descriptors"], "");
    EXPECT_NE(info["session"], std::to_string(::getsid(0)));
}

TEST_F(ProcessTest, FailuresToStartAreReported) {
    std::string script = m_dir.File("script");
    WriteTextFile(script, "touch started\n");
    // With execute permission the script gets past the access check and fails on its format
    // instead. The file "plain" is given no such permission, and using it as a folder in
    // "plain/below" is a path error.
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    std::string plain = m_dir.File("plain");
    WriteTextFile(plain, "");
    struct Case {
        std::string line;
        DWORD error;
    };
    const Case cases[] = {
        {"no-such-program-anywhere arg", ERROR_FILE_NOT_FOUND},
        {QuoteCommandLineArgumentA(m_dir.File("missing").c_str()), ERROR_FILE_NOT_FOUND},
        {QuoteCommandLineArgumentA((plain + "/below").c_str()), ERROR_PATH_NOT_FOUND},
        {QuoteCommandLineArgumentA(plain.c_str()), ERROR_ACCESS_DENIED},
        {QuoteCommandLineArgumentA(m_dir.Path().c_str()), ERROR_ACCESS_DENIED},
        // Without "#!" only a shell would run it, and none is ever used.
        {QuoteCommandLineArgumentA(script.c_str()), ERROR_BAD_EXE_FORMAT},
        {"", ERROR_INVALID_PARAMETER},
        {"\"\" arg", ERROR_INVALID_PARAMETER},
        {"recorder " + std::string(MAX_COMMAND_LINE, 'x'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& test : cases) {
        // One line is longer than MAX_COMMAND_LINE, so the trace shows its first 80 characters.
        SCOPED_TRACE(test.line.substr(0, 80));
        // Clears the error of the case before, which could otherwise pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Start(test.line));
        EXPECT_EQ(GetLastError(), test.error);
    }
}

TEST_F(ProcessTest, UnsupportedRequestsAreRefusedBeforeStarting) {
    InstallProgram("recorder");
    char line[] = "recorder";
    // The written zero and the literal's own terminator together end the environment block.
    char environment[] = "A=b\0";
    // Each row departs from a plain call in one field, so a refusal can be put down to that field.
    struct Case {
        const char* name;
        LPCSTR application;
        BOOL inherit;
        DWORD flags;
        LPVOID environment;
        LPCSTR directory;
        DWORD startupFlags;
    };
    const Case cases[] = {
        {"application name", "recorder", FALSE, 0, nullptr, nullptr, 0},
        {"inherited handles", nullptr, TRUE, 0, nullptr, nullptr, 0},
        {"new console", nullptr, FALSE, 0x10, nullptr, nullptr, 0},
        {"environment", nullptr, FALSE, 0, environment, nullptr, 0},
        {"directory", nullptr, FALSE, 0, nullptr, "/", 0},
        {"standard handles", nullptr, FALSE, 0, nullptr, nullptr, STARTF_USESTDHANDLES},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = test.startupFlags;
        PROCESS_INFORMATION process;
        // Junk values go in first, so the null handle and zero id expected below show that the
        // refused call cleared them.
        process.hProcess = reinterpret_cast<HANDLE>(0xdeadbeef);
        process.dwProcessId = 0xdeadbeef;
        EXPECT_FALSE(CreateProcessA(test.application, line, nullptr, nullptr, test.inherit,
                                    test.flags, test.environment, test.directory, &startup,
                                    &process));
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
        EXPECT_EQ(process.hProcess, nullptr);
        EXPECT_EQ(process.dwProcessId, 0u);
    }
}

} // namespace
