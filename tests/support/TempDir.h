#pragma once

#include <optional>
#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return m_path; }
    // The path with a trailing separator, as the module directory is given.
    std::string Dir() const { return m_path + "/"; }
    std::string File(std::string_view name) const { return Dir() + std::string(name); }

private:
    std::string m_path;
};

void WriteTextFile(const std::string& path, std::string_view content);
std::optional<std::string> ReadTextFile(const std::string& path);
