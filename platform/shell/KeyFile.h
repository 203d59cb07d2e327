#pragma once

// The key file form shared by desktop entries and the lists of default applications: "[Group]"
// lines, "Key=Value" lines below them, '#' comments. Values escape with a backslash: \s \n \t
// \r \\, and in lists of values separated by ';' also \;.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyEntry {
    std::string_view group;
    std::string_view key;
    std::string_view value; // still escaped
};

// Every key of the text in order, viewing into it. Lines that are neither a group, a key nor a
// comment are skipped, as are keys before the first group.
std::vector<KeyEntry> ParseKeyFile(std::string_view text);

// The raw value of the first such key of the group; keys match exactly.
std::optional<std::string_view> FindKey(const std::vector<KeyEntry>& entries,
                                        std::string_view group, std::string_view key);

std::string UnescapeValue(std::string_view value);
std::vector<std::string> SplitValueList(std::string_view value);

// ASCII letters compared without regard to case, as media types are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
