#include "platform/shell/Process.h"

#include "platform/shell/CommandLine.h"
#include "platform/shell/ProgramPath.h"
#include "platform/types/Errno.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A started program's process or thread: all a caller may do with its handle is close it.
class ProcessObject final : public KernelObject {};

// What the two forked processes tell the caller through the start pipe: the program's process
// id once it exists, and the errno of a step that failed.
struct StartReport {
    pid_t pid;
    int error;
};

DWORD ErrorFromStartErrno(int error) {
    switch (error) {
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    default:
        return ErrorFromErrno(error);
    }
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool IsSupported(LPCSTR applicationName, BOOL inheritHandles, DWORD creationFlags,
                 LPVOID environment, LPCSTR currentDirectory, const STARTUPINFOA& startupInfo) {
    return applicationName == nullptr && !inheritHandles &&
           (creationFlags & ~DETACHED_PROCESS) == 0 && environment == nullptr &&
           currentDirectory == nullptr && (startupInfo.dwFlags & STARTF_USESTDHANDLES) == 0;
}

// A report is far smaller than PIPE_BUF, so it arrives whole even with two writers.
void Report(int pipe, pid_t pid, int error) {
    StartReport report{pid, error};
    (void)RetryOnInterrupt([&] { return ::write(pipe, &report, sizeof report); });
}

[[noreturn]] void Abandon(int pipe) {
    Report(pipe, ::getpid(), errno);
    ::_exit(127);
}

// Runs in the program's own process, between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecuteProgram(int pipe, const char* program, char* const* argv) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals would stay ignored across exec; handled ones are reset by exec itself.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &fallback, nullptr);
    }
    int null = RetryOnInterrupt([] { return ::open("/dev/null", O_RDWR); });
    if (null < 0) {
        Abandon(pipe);
    }
    for (int standard = 0; standard < 3; ++standard) {
        if (RetryOnInterrupt([&] { return ::dup2(null, standard); }) < 0) {
            Abandon(pipe);
        }
    }
    // Every other descriptor closes at exec, the start pipe included, whose end of file then
    // tells the caller that the program runs.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        Abandon(pipe);
    }
    ::execve(program, argv, environ);
    Abandon(pipe);
}

// Runs in the intermediate process, which exists only so that the program is not the caller's
// child: it leaves at once and the program is handed to init.
[[noreturn]] void StartDetached(int pipe, const char* program, char* const* argv) {
    ::setsid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ExecuteProgram(pipe, program, argv);
    }
    Report(pipe, pid < 0 ? 0 : pid, pid < 0 ? errno : 0);
    ::_exit(0);
}

// Reads the reports until every forked process has closed the pipe. The process id, or the
// error of the failed step.
[[nodiscard]] StartReport ReadReports(int pipe) {
    StartReport outcome{0, 0};
    StartReport report{};
    while (RetryOnInterrupt([&] { return ::read(pipe, &report, sizeof report); }) ==
           static_cast<ssize_t>(sizeof report)) {
        if (report.pid != 0) {
            outcome.pid = report.pid;
        }
        if (report.error != 0) {
            outcome.error = report.error;
        }
    }
    if (outcome.pid == 0 && outcome.error == 0) {
        // The intermediate process ended without a word: only a lack of resources does that.
        outcome.error = EAGAIN;
    }
    return outcome;
}

// Forks, waits for the intermediate process (which leaves at once) and for the program's exec.
[[nodiscard]] StartReport Start(const std::string& program, std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return {0, errno};
    }
    pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::close(pipe[0]);
        StartDetached(pipe[1], program.c_str(), argv.data());
    }
    int forkError = errno;
    ::close(pipe[1]);
    StartReport outcome = intermediate < 0 ? StartReport{0, forkError} : ReadReports(pipe[0]);
    ::close(pipe[0]);
    if (intermediate > 0) {
        RetryOnInterrupt([&] { return ::waitpid(intermediate, nullptr, 0); });
    }
    return outcome;
}

} // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPVOID /*processAttributes*/,
                    LPVOID /*threadAttributes*/, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
    if (processInformation != nullptr) {
        *processInformation = PROCESS_INFORMATION{};
    }
    if (commandLine == nullptr || startupInfo == nullptr || processInformation == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!IsSupported(applicationName, inheritHandles, creationFlags, environment, currentDirectory,
                     *startupInfo)) {
        return Fail(ERROR_NOT_SUPPORTED);
    }
    if (::strnlen(commandLine, MAX_COMMAND_LINE) == MAX_COMMAND_LINE) {
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    }
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty() || arguments.front().empty()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::variant<std::string, DWORD> program = FindProgram(arguments.front());
    if (const DWORD* error = std::get_if<DWORD>(&program)) {
        return Fail(*error);
    }
    StartReport started = Start(std::get<std::string>(program), arguments);
    if (started.error != 0) {
        return Fail(ErrorFromStartErrno(started.error));
    }
    auto id = static_cast<DWORD>(started.pid);
    processInformation->hProcess = static_cast<KernelObject*>(new ProcessObject);
    // The first thread of a Linux process has the process's id.
    processInformation->hThread = static_cast<KernelObject*>(new ProcessObject);
    processInformation->dwProcessId = id;
    processInformation->dwThreadId = id;
    return TRUE;
}
