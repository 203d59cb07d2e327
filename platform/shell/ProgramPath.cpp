#include "platform/shell/ProgramPath.h"

#include "platform/types/Errno.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ERROR_SUCCESS for a regular file that this process may execute, else the error of trying.
DWORD CheckRunnable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return ErrorFromErrno(errno);
    }
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

std::string SearchPath() {
    if (const char* path = std::getenv("PATH"); path != nullptr) {
        return path;
    }
    std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
    ::confstr(_CS_PATH, fallback.data(), fallback.size());
    fallback.pop_back();
    return fallback;
}

} // namespace

std::variant<std::string, DWORD> FindProgram(std::string_view name) {
    if (name.empty()) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        DWORD error = CheckRunnable(path);
        return error == ERROR_SUCCESS ? std::variant<std::string, DWORD>(path) : error;
    }
    // As execvp does: a file that is found but cannot be run is what gets reported, unless a
    // later directory holds one that can. Empty and relative entries would mean the current
    // directory, which is never searched.
    DWORD error = ERROR_FILE_NOT_FOUND;
    const std::string path = SearchPath();
    std::string_view rest = path;
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string_view directory = rest.substr(0, colon);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        if (directory.empty() || directory.front() != '/') {
            continue;
        }
        std::string candidate = std::string(directory) + "/" + std::string(name);
        DWORD found = CheckRunnable(candidate);
        if (found == ERROR_SUCCESS) {
            return candidate;
        }
        if (found == ERROR_ACCESS_DENIED) {
            error = found;
        }
    }
    return error;
}
