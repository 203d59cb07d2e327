#pragma once

// Desktop entries (".desktop" files) of applications, as far as they say which program opens
// which media types.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxKeyFileSize = 1 << 20;

struct DesktopEntry {
    std::string program; // the first word of Exec, unquoted, field codes dropped
    std::optional<std::string> tryExec;
    std::vector<std::string> mimeTypes;
};

// Nothing for a file that cannot be read within the size limit, is no application, is hidden,
// or has no Exec line whose first word can be read.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path);

// The first word of an Exec value (already unescaped as a string): words are separated by
// blanks, a double-quoted word keeps its blanks and unescapes \" \` \$ \\, and the field codes
// (%f, %u...) are dropped while %% stands for %. Nothing for an unterminated quote or an empty
// word.
std::optional<std::string> ExecProgram(std::string_view exec);

// The absolute path of the entry's program when the application is installed: its TryExec, if
// any, names a program that can be run, and so does the first word of its Exec.
std::optional<std::string> InstalledProgram(const DesktopEntry& entry);
