/*
 * Parses key files into a flat list of views and undoes the escapes of single values and lists.
 * ParseKeyFile leaves values raw because an escaped semicolon can be told from a separator only
 * while the backslash is still there; callers choose UnescapeValue or SplitValueList once they
 * know the kind of value. The views are valid only as long as the parsed text.
 */
#include "platform/shell/KeyFile.h"

#include "platform/types/Text.h"

#include <algorithm>

namespace {

char Unescaped(char escape, bool inList) {
    switch (escape) {
    case 's':
        return ' ';
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case '\\':
        return '\\';
    case ';':
        return inList ? ';' : '\0';
    default:
        // Zero means no known escape; the caller then keeps the backslash as an ordinary
        // character.
        return '\0';
    }
}

// Unescapes up to the end or, in a list, up to the first unescaped ';', which is consumed.
std::string TakeUnescaped(std::string_view& value, bool inList) {
    std::string text;
    while (!value.empty()) {
        char c = value.front();
        value.remove_prefix(1);
        if (inList && c == ';') {
            // The separator has already been removed, so the next call starts at the following
            // item. In a list, a\;b;c yields "a;b" first and leaves "c".
            break;
        }
        if (c == '\\' && !value.empty()) {
            if (char unescaped = Unescaped(value.front(), inList); unescaped != '\0') {
                text += unescaped;
                value.remove_prefix(1);
                continue;
            }
        }
        text += c;
    }
    return text;
}

} // namespace

std::vector<KeyEntry> ParseKeyFile(std::string_view text) {
    std::vector<KeyEntry> entries;
    std::optional<std::string_view> group;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));
        // The last line may lack a line feed; the rest of the text is then removed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            // A line that starts with [ and ends with ] has at least two characters, so the
            // subtraction cannot wrap.
            group = line.substr(1, line.size() - 2);
            continue;
        }
        // Only the first equals sign separates, so Exec=env A=b has the value "env A=b".
        size_t equals = line.find('=');
        if (group && equals != std::string_view::npos) {
            entries.push_back(
                {*group, TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))});
        }
    }
    return entries;
}

std::optional<std::string_view> FindKey(const std::vector<KeyEntry>& entries,
                                        std::string_view group, std::string_view key) {
    auto found = std::find_if(entries.begin(), entries.end(), [&](const KeyEntry& entry) {
        return entry.group == group && entry.key == key;
    });
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->value;
}

std::string UnescapeValue(std::string_view value) {
    return TakeUnescaped(value, false);
}

std::vector<std::string> SplitValueList(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        std::string item = TakeUnescaped(value, true);
        // Empty items are dropped, so "a;;b;" gives just a and b.
        if (!item.empty()) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Written out by hand so that the result does not depend on the locale; bytes outside A to Z
    // compare as they are.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}
