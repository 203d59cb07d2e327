/*
 * Turns a script and the files it includes into one flat list of tokens. Lexer cuts the text of
 * one file into tokens, checking strings and numbers as it goes; Preprocessor runs a Lexer over
 * each file, obeys the lines that begin with '#' and outputs the other tokens with macros
 * replaced. An include is handled at the point where it stands, so nested files share the macros
 * and the output list, and the order of lines matters. Errors go to Fail with a file and line, and
 * the code counts on Fail not returning.
 */
#include "platform/tools/rc/Tokens.h"

#include "platform/resources/DialogTemplate.h"
#include "platform/types/Text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace rc {

namespace {

constexpr int kMaxIncludeDepth = 16;

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}
// Gives -1 for a character that is no hex digit, which is what ends the digit loop in Number.
int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string Printable(char c) {
    static const char kHex[] = "0123456789ABCDEF";
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string(1, c);
    }
    return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Splits one file into tokens.
class Lexer {
public:
    Lexer(const std::string& file, std::string_view text) : m_file(file), m_text(text) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        for (SkipBlanks(); m_pos < m_text.size(); SkipBlanks()) {
            bool startsLine = m_startsLine;
            // The flag is set by a line feed and cleared by the first token after it, so an
            // indented '#' still starts its line.
            m_startsLine = false;
            tokens.push_back(Next());
            tokens.back().startsLine = startsLine;
        }
        return tokens;
    }

private:
    Location Here() const { return {m_file, m_line}; }
    // Gives '\0' past the end, so callers may look ahead freely; String and SkipBlockComment also
    // compare m_pos with the size, to tell the end from a NUL in the text.
    char At(size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }

    void SkipBlanks() {
        while (m_pos < m_text.size()) {
            char c = At();
            if (c == '\n') {
                ++m_line;
                m_startsLine = true;
                ++m_pos;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (c == '/' && At(1) == '/') {
                while (m_pos < m_text.size() && At() != '\n') {
                    ++m_pos;
                }
            } else if (c == '/' && At(1) == '*') {
                SkipBlockComment();
            } else {
                return;
            }
        }
    }

    void SkipBlockComment() {
        Location start = Here();
        m_pos += 2;
        while (!(At() == '*' && At(1) == '/')) {
            if (m_pos >= m_text.size()) {
                Fail(start, "unterminated comment");
            }
            m_line += At() == '\n';
            ++m_pos;
        }
        m_pos += 2;
    }

    Token Next() {
        char c = At();
        if (c == '"') {
            return String();
        }
        if (IsDigit(c)) {
            return Number();
        }
        if (IsNameStart(c)) {
            size_t start = m_pos;
            while (IsNameChar(At())) {
                ++m_pos;
            }
            return Token{TokenKind::Name, std::string(m_text.substr(start, m_pos - start)), 0,
                         Here()};
        }
        if (std::string_view(",|()-{}#").find(c) != std::string_view::npos) {
            ++m_pos;
            return Token{TokenKind::Punctuation, std::string(1, c), 0, Here()};
        }
        Fail(Here(), "unexpected character '" + Printable(c) + "'");
    }

    Token String() {
        Location start = Here();
        std::string text;
        for (++m_pos;; ++m_pos) {
            char c = At();
            if (m_pos >= m_text.size() || c == '\n') {
                Fail(start, "unterminated string");
            }
            if (c == '"') {
                // A doubled quote stands for one: "a""b" gives a"b. A backslash before a quote is
                // not among the escapes and fails.
                if (At(1) != '"') {
                    break;
                }
                ++m_pos;
                text += '"';
            } else if (c == '\\') {
                ++m_pos;
                text += Escape(At());
            } else {
                text += c;
            }
        }
        ++m_pos;
        CheckText(text, start);
        return Token{TokenKind::String, std::move(text), 0, start};
    }

    char Escape(char c) const {
        switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case '\\':
            return '\\';
        default:
            Fail(Here(), "unknown escape '\\" + Printable(c) + "' in a string");
        }
    }

    // Bytes that are not UTF-8 are found by converting to UTF-16 and back: a text that does not
    // come back unchanged is refused. The limit counts UTF-16 units after escapes are resolved, so
    // a character outside the basic plane counts as two.
    static void CheckText(const std::string& text, const Location& where) {
        std::u16string wide = WideFromAnsi(text);
        if (AnsiFromWide(wide) != text) {
            Fail(where, "string is not valid UTF-8");
        }
        if (wide.size() > DIALOG_TEXT_MAX) {
            Fail(where, "string is longer than " + std::to_string(DIALOG_TEXT_MAX) + " characters");
        }
    }

    Token Number() {
        size_t start = m_pos;
        bool hex = At() == '0' && (At(1) == 'x' || At(1) == 'X');
        m_pos += hex ? 2 : 0;
        std::int64_t value = 0;
        size_t digits = 0;
        for (int digit; (digit = hex ? HexValue(At()) : (IsDigit(At()) ? At() - '0' : -1)) >= 0;
             ++m_pos, ++digits) {
            value = value * (hex ? 16 : 10) + digit;
            // Tested after each digit, so the value cannot overflow 64 bits: it reaches at most
            // 0xFFFFFFFF * 16 + 15 before the test stops it.
            if (value > 0xFFFFFFFF) {
                Fail(Here(), "number is larger than 32 bits");
            }
        }
        // Taken before the suffix is skipped, so 10L and 10 give the same text, while 0x10 and 16
        // differ in SameTokens.
        std::string_view spelling = m_text.substr(start, m_pos - start);
        while (At() == 'L' || At() == 'l' || At() == 'U' || At() == 'u') {
            ++m_pos;
        }
        if (digits == 0 || IsNameChar(At())) {
            Fail(Here(), "malformed number");
        }
        // C reads such a number as octal, and the ids header is C code too.
        if (!hex && spelling.size() > 1 && spelling.front() == '0') {
            Fail(Here(), "number '" + std::string(spelling) + "' has a leading zero (octal in C)");
        }
        return Token{TokenKind::Number, std::string(spelling), value, Here()};
    }

    std::string m_file;
    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_startsLine = true;
};

// Leaves out where and startsLine, so the same macro may be defined in two places.
bool SameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Token& x, const Token& y) {
        return x.kind == y.kind && x.text == y.text && x.number == y.number;
    });
}

class Preprocessor {
public:
    explicit Preprocessor(Files& files) : m_files(files) {}

    void Include(const std::string& path, const Location& from) {
        std::string identity = std::filesystem::weakly_canonical(path).string();
        if (m_once.count(identity) != 0) {
            return;
        }
        if (std::find(m_including.begin(), m_including.end(), identity) != m_including.end()) {
            Fail(from, "'" + path + "' includes itself");
        }
        // With 16 files open, the script included, the next one fails.
        if (m_including.size() == kMaxIncludeDepth) {
            Fail(from,
                 "includes are nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
        }
        m_including.push_back(identity);
        std::vector<Token> tokens = Lexer(path, m_files.Read(path, from)).Run();
        for (size_t i = 0; i < tokens.size();) {
            if (tokens[i].kind == TokenKind::Punctuation && tokens[i].text == "#") {
                if (!tokens[i].startsLine) {
                    Fail(tokens[i].where, "'#' in the middle of a line");
                }
                size_t end = i + 1;
                while (end < tokens.size() && !tokens[end].startsLine) {
                    ++end;
                }
                Directive(std::vector<Token>(tokens.begin() + i, tokens.begin() + end));
                i = end;
            } else {
                Emit(tokens[i++]);
            }
        }
        m_including.pop_back();
    }

    std::vector<Token> Take() { return std::move(m_out); }

private:
    // line[0] is the '#'.
    void Directive(const std::vector<Token>& line) {
        const Location& where = line[0].where;
        if (line.size() < 2 || line[1].kind != TokenKind::Name) {
            Fail(where, "expected a directive after '#'");
        }
        const std::string& name = line[1].text;
        if (name == "include") {
            if (line.size() != 3 || line[2].kind != TokenKind::String) {
                Fail(where, "expected #include \"file\"");
            }
            Include(m_files.Find(line[2].text, where), where);
        } else if (name == "define") {
            Define(line);
        } else if (name == "pragma" && line.size() == 3 && line[2].text == "once") {
            m_once.insert(m_including.back());
        } else {
            Fail(where, "unsupported directive #" + name);
        }
    }

    void Define(const std::vector<Token>& line) {
        if (line.size() < 3 || line[2].kind != TokenKind::Name) {
            Fail(line[0].where, "expected a name after #define");
        }
        // The tokens are stored unexpanded; Emit expands them at each use, so a macro may name one
        // that is defined later.
        std::vector<Token> value(line.begin() + 3, line.end());
        // try_emplace leaves an existing definition in place, so a repeat is accepted only if its
        // tokens match.
        auto [it, added] = m_macros.try_emplace(line[2].text, value);
        if (!added && !SameTokens(it->second, value)) {
            Fail(line[0].where, "'" + line[2].text + "' is already defined as something else");
        }
    }

    // A name inside its own expansion stays a name, as in C.
    void Emit(const Token& token) {
        auto macro = token.kind == TokenKind::Name ? m_macros.find(token.text) : m_macros.end();
        if (macro == m_macros.end() || m_expanding.count(token.text) != 0) {
            m_out.push_back(token);
            return;
        }
        // With #define A B and #define B A, the name A expands to B and then to A, which is by now
        // in m_expanding and is output as a name, so the recursion ends.
        m_expanding.insert(token.text);
        for (Token replacement : macro->second) {
            // Errors found later then point at the line that uses the macro, not at its
            // definition.
            replacement.where = token.where;
            Emit(replacement);
        }
        m_expanding.erase(token.text);
    }

    Files& m_files;
    std::map<std::string, std::vector<Token>> m_macros;
    std::set<std::string> m_once;
    std::set<std::string> m_expanding;
    // The files being read, outermost first; the last is the one whose lines are being handled.
    std::vector<std::string> m_including;
    std::vector<Token> m_out;
};

} // namespace

std::vector<Token> Preprocess(const std::string& scriptPath, Files& files) {
    Preprocessor preprocessor(files);
    preprocessor.Include(scriptPath, Location{scriptPath, 0});
    return preprocessor.Take();
}

} // namespace rc
