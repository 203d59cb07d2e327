/*
 * Reads an application's desktop entry and finds the program that it starts. ReadDesktopEntry
 * takes the keys it needs from the parsed file and passes the unescaped Exec value to ExecProgram,
 * which cuts out the first word and then removes the field codes. InstalledProgram is a separate
 * step that looks the result up on the system, so an entry can be read without its program being
 * present.
 */
#include "platform/shell/DesktopEntry.h"

#include "platform/file/File.h"
#include "platform/shell/KeyFile.h"
#include "platform/shell/ProgramPath.h"

namespace {

constexpr std::string_view kGroup = "Desktop Entry";

bool QuotedEscape(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

// Reads the first word, quotes resolved, field codes still in place.
std::optional<std::string> FirstWord(std::string_view exec) {
    // For a value of blanks only this is npos, so the loop does not run and the word stays empty.
    size_t position = exec.find_first_not_of(' ');
    std::string word;
    bool quoted = false;
    for (; position < exec.size(); ++position) {
        char c = exec[position];
        if (c == '"') {
            // Quotes only switch the state, so blanks inside them stay in the word: "/opt/My
            // App/run" %f gives /opt/My App/run.
            quoted = !quoted;
        } else if (quoted && c == '\\' && position + 1 < exec.size() &&
                   QuotedEscape(exec[position + 1])) {
            word += exec[++position];
        } else if (c == ' ' && !quoted) {
            break;
        } else {
            word += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    return word;
}

std::string DropFieldCodes(std::string_view word) {
    std::string text;
    for (size_t position = 0; position < word.size(); ++position) {
        if (word[position] != '%') {
            text += word[position];
        } else if (position + 1 < word.size() && word[++position] == '%') {
            text += '%';
        }
    }
    return text;
}

} // namespace

std::optional<std::string> ExecProgram(std::string_view exec) {
    std::optional<std::string> word = FirstWord(exec);
    if (!word) {
        return std::nullopt;
    }
    std::string program = DropFieldCodes(*word);
    if (program.empty()) {
        return std::nullopt;
    }
    return program;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
    std::optional<std::string> text = ReadFileContentsA(path.c_str(), kMaxKeyFileSize);
    if (!text) {
        return std::nullopt;
    }
    // The entries are views into text, which must therefore outlive them; what the result keeps is
    // copied into strings.
    std::vector<KeyEntry> entries = ParseKeyFile(*text);
    std::optional<std::string_view> type = FindKey(entries, kGroup, "Type");
    std::optional<std::string_view> hidden = FindKey(entries, kGroup, "Hidden");
    std::optional<std::string_view> exec = FindKey(entries, kGroup, "Exec");
    if (!type || UnescapeValue(*type) != "Application" || (hidden && *hidden == "true") || !exec) {
        return std::nullopt;
    }
    // Two layers of escaping are undone in order, first that of the key file and then that of the
    // quoted word. Four backslashes within quotes in the file become two here and one in the
    // program name.
    std::optional<std::string> program = ExecProgram(UnescapeValue(*exec));
    if (!program) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.program = std::move(*program);
    if (std::optional<std::string_view> tryExec = FindKey(entries, kGroup, "TryExec")) {
        entry.tryExec = UnescapeValue(*tryExec);
    }
    if (std::optional<std::string_view> types = FindKey(entries, kGroup, "MimeType")) {
        entry.mimeTypes = SplitValueList(*types);
    }
    return entry;
}

std::optional<std::string> InstalledProgram(const DesktopEntry& entry) {
    // A TryExec that cannot be found rules the application out, even if the Exec program exists.
    if (entry.tryExec && std::holds_alternative<DWORD>(FindProgram(*entry.tryExec))) {
        return std::nullopt;
    }
    std::variant<std::string, DWORD> program = FindProgram(entry.program);
    if (std::holds_alternative<DWORD>(program)) {
        return std::nullopt;
    }
    std::string& path = std::get<std::string>(program);
    if (path.front() != '/') {
        return std::nullopt;
    }
    return std::move(path);
}
