/*
 * Resolves the names in a script to paths, loads the files and remembers which ones were loaded.
 * Find only tests for existence; Read records the path, so a file becomes a dependency only once
 * it is read.
 */
#include "platform/tools/rc/Files.h"

#include "platform/file/File.h"

#include <algorithm>
#include <optional>

namespace rc {

namespace {

// No script, header or picture of a module comes near this.
constexpr DWORD kMaxFileSize = 1 << 20;

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash is kept so that a name can be appended directly: "a/b.rc" gives "a/", and "b.rc"
    // gives an empty string, meaning the current directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

std::string Files::Find(const std::string& name, const Location& where) {
    if (!name.empty() && name.front() == '/') {
        if (IsFile(name)) {
            return name;
        }
    } else {
        if (IsFile(DirectoryOf(where.file) + name)) {
            return DirectoryOf(where.file) + name;
        }
        for (const std::string& dir : m_includeDirs) {
            std::string path = dir + "/" + name;
            if (IsFile(path)) {
                return path;
            }
        }
    }
    Fail(where, "cannot find file '" + name + "'");
}

std::string Files::Read(const std::string& path, const Location& where) {
    std::optional<std::string> content = ReadFileContentsA(path.c_str(), kMaxFileSize);
    if (!content) {
        Fail(where, GetLastError() == ERROR_FILE_TOO_LARGE
                        ? "file '" + path + "' is larger than 1 MiB"
                        : "cannot read file '" + path + "'");
    }
    // Paths are compared as spelled, so one file reached by two different paths is listed twice.
    if (std::find(m_read.begin(), m_read.end(), path) == m_read.end()) {
        m_read.push_back(path);
    }
    return *content;
}

} // namespace rc
