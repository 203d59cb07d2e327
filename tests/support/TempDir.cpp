/*
 * Gives each test a scratch directory that lives as long as its object, plus whole-file read and
 * write helpers; setup and write errors are recorded as non-fatal test failures.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sentrane-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary directory";
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests take permissions away; give them back so that everything can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             m_path, std::filesystem::directory_options::skip_permission_denied, ignored)) {
        // Runs before the iterator advances into this entry, so a locked subdirectory is readable
        // by the time it is opened.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

void WriteTextFile(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file sets failbit on content, yet str() still returns "", distinct from nullopt for
    // a file that cannot be opened.
    content << in.rdbuf();
    return content.str();
}
