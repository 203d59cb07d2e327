/*
 * Reads and changes one key of an INI file by working on its text as lines, with no parsed form
 * kept between calls. Both public calls load the whole file, split it into views and let Find
 * locate the section and key. The reader then copies the value out, while the writer builds a new
 * text around the found position and replaces the file. The views point into the loaded text, so
 * that string must outlive them unchanged.
 */
#include "platform/profile/Profile.h"

#include "platform/file/File.h"
#include "platform/types/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A profile larger than this is not one the system wrote; it is left alone rather than read in
// part or rewritten.
constexpr DWORD kMaxProfileSize = 1 << 20;

bool NamesEqual(std::string_view a, std::string_view b) {
    // Folds only A to Z, so the match does not depend on the locale and other bytes must be equal.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // Text after the first ']' is ignored, and without a ']' the name is the rest of the line. For
    // "[ Video ] x" close is 8, so the 7 characters after '[' are taken and trimmed to "Video".
    size_t close = line.find(']');
    return TrimBlanks(
        line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;
};

std::optional<KeyLine> ParseKey(std::string_view line) {
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
}

// Reads the whole profile; a missing file reads as empty. Nothing when the file exists but
// cannot be read whole.
std::optional<std::string> ReadProfile(LPCSTR fileName) {
    std::optional<std::string> text = ReadFileContentsA(fileName, kMaxProfileSize);
    if (!text && GetLastError() == ERROR_FILE_NOT_FOUND) {
        return std::string();
    }
    return text;
}

// The profile as lines, each without its line feed; a carriage return stays with its line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

struct KeyPosition {
    std::optional<size_t> sectionLine; // the first "[section]" line of that name
    std::optional<size_t> keyLine;     // the key's line within that section
    size_t lastContentLine = 0;        // the section's last line that is not blank
};

// Searches only the first section of that name: the next section line ends the loop, so a repeated
// section further down is not looked at. Without a key line, lastContentLine tells the writer
// where to insert; it starts at the section line, so a section with no content works too.
KeyPosition Find(const std::vector<std::string_view>& lines, std::string_view section,
                 std::string_view key) {
    KeyPosition position;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i])) {
            if (position.sectionLine) {
                break;
            }
            if (NamesEqual(*name, section)) {
                position.sectionLine = i;
                position.lastContentLine = i;
            }
            continue;
        }
        if (!position.sectionLine) {
            continue;
        }
        if (!TrimBlanks(lines[i]).empty()) {
            position.lastContentLine = i;
        }
        if (auto entry = ParseKey(lines[i]); entry && NamesEqual(entry->name, key)) {
            position.keyLine = i;
            break;
        }
    }
    return position;
}

std::string_view Unquote(std::string_view value) {
    // The size test keeps a lone quote from counting as both ends. Only one matching pair is
    // removed.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

DWORD CopyOut(std::string_view value, LPSTR returned, DWORD size) {
    if (returned == nullptr || size == 0) {
        return 0;
    }
    // size is at least 1 here, so size - 1 cannot wrap. A 5-character value with size 4 is cut to
    // 3 characters and 3 is returned.
    size_t count = std::min<size_t>(value.size(), size - 1);
    std::memcpy(returned, value.data(), count);
    returned[count] = '\0';
    return static_cast<DWORD>(count);
}

bool BreaksLine(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned,
                               DWORD size, LPCSTR fileName) {
    std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    if (section == nullptr || key == nullptr || fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return CopyOut(fallback, returned, size);
    }
    std::optional<std::string> text = ReadProfile(fileName);
    if (!text) {
        return CopyOut(fallback, returned, size);
    }
    std::vector<std::string_view> lines = SplitLines(*text);
    KeyPosition position = Find(lines, section, key);
    if (!position.keyLine) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyOut(fallback, returned, size);
    }
    SetLastError(ERROR_SUCCESS);
    // Find sets keyLine only for a line that ParseKey accepted, so the result can be dereferenced.
    return CopyOut(Unquote(ParseKey(lines[*position.keyLine])->value), returned, size);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // These checks come before the file is touched. A key that starts with '[' is refused through
    // SectionName, because its line would read back as a section.
    if (section == nullptr || key == nullptr || value == nullptr || fileName == nullptr ||
        BreaksLine(section) || BreaksLine(key) || BreaksLine(value) ||
        std::strchr(section, ']') != nullptr || std::strchr(key, '=') != nullptr ||
        TrimBlanks(key).empty() || SectionName(key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<std::string> text = ReadProfile(fileName);
    if (!text) {
        return FALSE;
    }
    std::vector<std::string_view> lines = SplitLines(*text);
    // One CRLF anywhere in the file makes the added lines end in CRLF.
    std::string_view newline = text->find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string keyLine = std::string(key) + "=" + value;
    KeyPosition position = Find(lines, section, key);

    std::string out;
    out.reserve(text->size() + keyLine.size() + std::strlen(section) + 8);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (position.keyLine == i) {
            out += keyLine;
            out += newline;
        } else {
            // A kept line still carries its own carriage return, so only the line feed is put
            // back. A last line without one gains it, which keeps an added line from running into
            // it.
            out += lines[i];
            out += '\n';
        }
        // Blank lines before the next section stay below the new key. With the lines "[a]", "x=1",
        // "" and "[b]", lastContentLine is 1 and the key goes in right after "x=1".
        if (!position.keyLine && position.sectionLine && position.lastContentLine == i) {
            out += keyLine;
            out += newline;
        }
    }
    if (!position.sectionLine) {
        out += "[";
        out += section;
        out += "]";
        out += newline;
        out += keyLine;
        out += newline;
    }
    return WriteFileAtomicallyA(fileName, out.data(), static_cast<DWORD>(out.size()));
}
