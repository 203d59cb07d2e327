/*
 * Converts a hive tree to and from text: a header line, the root's values, then for each key a
 * "[path]" line followed by its values. Control characters, percent signs and, in quoted texts,
 * double quotes are written as %XX, so the parser can split at line feeds and quotes first and
 * unescape afterwards. HiveParser rejects the whole text at the first line it cannot accept, so no
 * partial tree gets out.
 */
#include "platform/registry/HiveText.h"

#include "platform/registry/Registry.h"

#include <set>

namespace {

bool IsControl(char c) {
    // Where char is signed, a byte such as 0xC3 in UTF-8 text would be negative and pass for a
    // control character without this cast.
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool NeedsEscape(char c, bool quoted) {
    return IsControl(c) || c == '%' || (quoted && c == '"');
}

// Copies the runs that need no escape whole: hives hold megabytes of plain text.
void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text[i], quoted)) {
            continue;
        }
        // A tab, byte 9, becomes "%09": 9 >> 4 is 0 and 9 & 0xF is 9. The next run starts just
        // after it.
        auto byte = static_cast<unsigned char>(text[i]);
        out.append(text, run, i - run);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
        run = i + 1;
    }
    out.append(text, run);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (true) {
        size_t escape = text.find('%');
        out.append(text.substr(0, escape));
        if (escape == text.npos) {
            return out;
        }
        // Both digits must lie within the text. In "%41" escape is 0 and 2 < 3 holds, so 4 << 4 |
        // 1 gives 0x41, an 'A'; "%4" is refused. low is read only after high passed, so the one
        // length test covers both.
        int high = escape + 2 < text.size() ? HexDigit(text[escape + 1]) : -1;
        int low = high >= 0 ? HexDigit(text[escape + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high << 4 | low);
        text.remove_prefix(escape + 3);
    }
}

// Takes a quoted text from the front of line.
std::optional<std::string> TakeQuoted(std::string_view& line) {
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    size_t close = line.find('"', 1);
    if (close == line.npos) {
        return std::nullopt;
    }
    std::optional<std::string> text = Unescape(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    return text;
}

class HiveParser {
public:
    std::optional<HiveKey> Parse(std::string_view text) {
        // A text cut off in the middle of a line lacks the final line feed and is refused here.
        if (text.empty() || text.back() != '\n') {
            return std::nullopt;
        }
        text.remove_suffix(1);
        bool first = true;
        while (true) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            if (!(first ? line == kHiveHeader : ParseLine(line))) {
                return std::nullopt;
            }
            first = false;
            if (end == text.npos) {
                return std::move(m_root);
            }
            text.remove_prefix(end + 1);
        }
    }

private:
    bool ParseLine(std::string_view line) {
        for (char c : line) {
            if (IsControl(c)) {
                return false;
            }
        }
        if (line.empty()) {
            return true;
        }
        if (line.front() == '[') {
            return line.size() > 2 && line.back() == ']' &&
                   StartKey(line.substr(1, line.size() - 2));
        }
        return AddValue(line);
    }

    // Walks down from the root and creates missing keys on the way, so "[A\B]" makes A too. Only
    // the last key enters m_listed: "[A]" may still follow once, but a second section for the same
    // key fails the insert and the text is refused.
    bool StartKey(std::string_view path) {
        HiveKey* key = &m_root;
        size_t depth = 0;
        while (true) {
            size_t end = path.find('\\');
            std::optional<std::string> name = Unescape(path.substr(0, end));
            if (!name || !ValidKeyName(*name) || ++depth > MAX_KEY_DEPTH) {
                return false;
            }
            bool created = false;
            key = &key->Subkey(*name, created);
            if (end == path.npos) {
                break;
            }
            path.remove_prefix(end + 1);
        }
        m_current = key;
        return m_listed.insert(key).second;
    }

    bool AddValue(std::string_view line) {
        std::optional<std::string> name;
        // '@' is the one spelling of the value with an empty name; a quoted empty name is refused.
        if (line.front() == '@') {
            line.remove_prefix(1);
            name = std::string();
        } else {
            name = TakeQuoted(line);
            if (!name || name->empty() || !ValidValueName(*name)) {
                return false;
            }
        }
        if (line.empty() || line.front() != '=') {
            return false;
        }
        line.remove_prefix(1);
        std::optional<std::string> data = TakeQuoted(line);
        // Nothing may follow the closing quote, data may be at most MAX_VALUE_DATA_SIZE - 1 bytes,
        // and a name the key already holds is refused.
        if (!data || !line.empty() || data->size() >= MAX_VALUE_DATA_SIZE ||
            m_current->FindValue(*name) != nullptr) {
            return false;
        }
        m_current->values.push_back({std::move(*name), std::move(*data)});
        return true;
    }

    HiveKey m_root;
    // Values ahead of the first section line belong to the root.
    HiveKey* m_current = &m_root;
    std::set<const HiveKey*> m_listed;
};

void FormatValues(std::string& out, const HiveKey& key) {
    for (const HiveValue& value : key.values) {
        if (value.name.empty()) {
            out += '@';
        } else {
            out += '"';
            AppendEscaped(out, value.name, true);
            out += '"';
        }
        out += "=\"";
        AppendEscaped(out, value.data, true);
        out += "\"\n";
    }
}

// All levels share the one path buffer, which holds names already escaped. With "A" in it, subkey
// "B" makes it "A\B", and after B's subtree it is cut back to "A" for the next sibling.
void FormatKeys(std::string& out, const HiveKey& key, std::string& path) {
    for (const auto& [name, subkey] : key.subkeys) {
        size_t length = path.size();
        if (!path.empty()) {
            path += '\\';
        }
        AppendEscaped(path, name, false);
        out += "\n[";
        out += path;
        out += "]\n";
        FormatValues(out, *subkey);
        FormatKeys(out, *subkey, path);
        path.resize(length);
    }
}

} // namespace

std::optional<HiveKey> ParseHive(std::string_view text) {
    return HiveParser().Parse(text);
}

std::string FormatHive(const HiveKey& root) {
    std::string out(kHiveHeader);
    out += '\n';
    // The root has no section line, so its values must come before the first key, or the parser
    // would add them to that key.
    FormatValues(out, root);
    std::string path;
    FormatKeys(out, root, path);
    return out;
}
