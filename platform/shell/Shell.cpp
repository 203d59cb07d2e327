/*
 * Answers which program opens a file in two lookups: the last part of its path gives a media type,
 * and the type gives a program. The file has to exist, but its contents are never read. The
 * helpers pass failure up as an empty optional, and only the entry point turns it into one of the
 * small codes that callers tell from success by comparing with 32.
 */
#include "platform/shell/Shell.h"

#include "platform/shell/MimeApps.h"
#include "platform/shell/MimeGlobs.h"
#include "platform/shell/ProgramPath.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <variant>

namespace {

// Any value above 32 means success; the desktop platform gives an instance handle.
constexpr INT_PTR kFound = 33;

HINSTANCE Outcome(INT_PTR value) {
    return reinterpret_cast<HINSTANCE>(value);
}

// Without a directory a relative name is returned as it is, which leaves it relative to the
// current directory. "a.html" in "/srv" or in "/srv/" gives "/srv/a.html".
std::string FullPath(LPCSTR file, LPCSTR directory) {
    if (file[0] == '/' || directory == nullptr || directory[0] == '\0') {
        return file;
    }
    std::string path = directory;
    if (path.back() != '/') {
        path += '/';
    }
    return path + file;
}

std::string_view BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name such as "bin/viewer" may be found relative to the current directory, but the caller is
// promised an absolute path, so it counts as not found.
std::optional<std::string> AbsoluteProgram(std::string_view name) {
    std::variant<std::string, DWORD> program = FindProgram(name);
    std::string* path = std::get_if<std::string>(&program);
    if (path == nullptr || path->front() != '/') {
        return std::nullopt;
    }
    return std::move(*path);
}

// A command of BROWSER names a program whole (its path may hold blanks) or by its first word.
std::optional<std::string> ProgramOfCommand(std::string_view command) {
    size_t start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    command.remove_prefix(start);
    // Drops the trailing blanks: "a b  " has 5 characters and its last non-blank at 2, so 5 - 2 -
    // 1 = 2 go. A non-blank is sure to exist after the check above.
    command.remove_suffix(command.size() - command.find_last_not_of(" \t") - 1);
    if (std::optional<std::string> whole = AbsoluteProgram(command)) {
        return whole;
    }
    return AbsoluteProgram(command.substr(0, command.find_first_of(" \t")));
}

std::optional<std::string> BrowserFromEnvironment() {
    const char* variable = std::getenv("BROWSER");
    std::string_view commands = variable != nullptr ? variable : "";
    while (!commands.empty()) {
        size_t colon = commands.find(':');
        std::optional<std::string> program = ProgramOfCommand(commands.substr(0, colon));
        if (program) {
            return program;
        }
        commands.remove_prefix(colon == std::string_view::npos ? commands.size() : colon + 1);
    }
    return std::nullopt;
}

// When no command in BROWSER yields a program, HTML falls through to the desktop's default like
// every other type.
std::optional<std::string> ProgramFor(const std::string& mimeType) {
    if (mimeType == "text/html") {
        if (std::optional<std::string> browser = BrowserFromEnvironment()) {
            return browser;
        }
    }
    return DefaultProgramFor(mimeType);
}

} // namespace

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
    if (result == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Outcome(SE_ERR_OOM);
    }
    // Cleared before the first check that can fail, so each later error return leaves an empty
    // text.
    result[0] = '\0';
    if (file == nullptr || file[0] == '\0') {
        return Outcome(SE_ERR_FNF);
    }
    std::string path = FullPath(file, directory);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return Outcome(SE_ERR_FNF);
    }
    std::optional<std::string> mimeType = MimeTypeOfName(BaseName(path));
    std::optional<std::string> program = mimeType ? ProgramFor(*mimeType) : std::nullopt;
    if (!program) {
        return Outcome(SE_ERR_NOASSOC);
    }
    // A path of 2047 characters is the longest that fits, as the copy below adds the terminating
    // zero.
    if (program->size() >= FIND_EXECUTABLE_RESULT_SIZE) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return Outcome(SE_ERR_OOM);
    }
    std::memcpy(result, program->c_str(), program->size() + 1);
    return Outcome(kFound);
}
