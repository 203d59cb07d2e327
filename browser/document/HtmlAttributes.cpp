#include "browser/document/HtmlAttributes.h"

#include "browser/document/Letters.h"

#include <algorithm>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StartsName(char c) {
    return IsLetter(c) || c == '_' || c == ':' || c == '.';
}

bool InName(char c) {
    return StartsName(c) || (c >= '0' && c <= '9') || c == '-';
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view bytes) : m_bytes(bytes) {}

    size_t Run() {
        size_t at = m_bytes.find('<');
        while (at != std::string_view::npos) {
            size_t next = Markup(at);
            if (next == std::string_view::npos) {
                return at;
            }
            at = m_bytes.find('<', next);
        }
        return m_bytes.size();
    }

private:
    char At(size_t i) const { return i < m_bytes.size() ? m_bytes[i] : '\0'; }
    size_t Past(size_t found, size_t length) const {
        return found == std::string_view::npos ? m_bytes.size() : found + length;
    }

    // The position after the markup that begins at '<'; npos for a start tag with too many
    // attributes.
    size_t Markup(size_t at) {
        std::string_view rest = m_bytes.substr(at);
        if (rest.starts_with("<!--")) {
            // The parser ends a comment at either.
            size_t dashes = m_bytes.find("-->", at + 4);
            size_t bang = m_bytes.find("--!>", at + 4);
            return bang < dashes ? bang + 4 : Past(dashes, 3);
        }
        if (rest.starts_with("</")) {
            return IsLetter(At(at + 2)) ? Past(m_bytes.find('>', at + 2), 1) : at + 2;
        }
        if (rest.starts_with("<?") ||
            (rest.size() >= 9 && SameLetters(rest.substr(0, 9), "<!doctype"))) {
            return Past(m_bytes.find('>', at + 2), 1);
        }
        if (IsLetter(At(at + 1))) {
            return StartTag(at);
        }
        return at + 1;
    }

    size_t StartTag(size_t at) {
        size_t i = at + 1;
        while (InName(At(i))) {
            ++i;
        }
        const std::string_view name = m_bytes.substr(at + 1, i - at - 1);
        size_t attributes = 0;
        for (;;) {
            while (IsBlank(At(i))) {
                ++i;
            }
            if (i >= m_bytes.size()) {
                return m_bytes.size();
            }
            if (At(i) == '>' || (At(i) == '/' && At(i + 1) == '>')) {
                return RawText(name, i + (At(i) == '>' ? 1 : 2));
            }
            if (!StartsName(At(i))) {
                while (i < m_bytes.size() && !IsBlank(At(i)) && At(i) != '>' &&
                       !(At(i) == '/' && At(i + 1) == '>')) {
                    ++i;
                }
                continue;
            }
            if (++attributes > kMaxHtmlAttributes) {
                return std::string_view::npos;
            }
            i = Attribute(i);
        }
    }

    // After the name of an attribute: its value, if it has one.
    size_t Attribute(size_t i) {
        while (InName(At(i))) {
            ++i;
        }
        while (IsBlank(At(i))) {
            ++i;
        }
        if (At(i) != '=') {
            return i;
        }
        ++i;
        while (IsBlank(At(i))) {
            ++i;
        }
        if (At(i) == '"' || At(i) == '\'') {
            return Past(m_bytes.find(At(i), i + 1), 1);
        }
        while (i < m_bytes.size() && !IsBlank(At(i)) && At(i) != '>') {
            ++i;
        }
        return i;
    }

    // What follows a script or a style element is its text up to its end tag.
    size_t RawText(std::string_view name, size_t i) {
        if (!SameLetters(name, "script") && !SameLetters(name, "style")) {
            return i;
        }
        const std::string end = "</" + LowerCase(name);
        for (size_t at = m_bytes.find("</", i); at != std::string_view::npos;
             at = m_bytes.find("</", at + 2)) {
            if (SameLetters(m_bytes.substr(at, end.size()), end)) {
                return at;
            }
        }
        return m_bytes.size();
    }

    std::string_view m_bytes;
};

} // namespace

size_t EndBeforeCrowdedTag(std::string_view bytes) {
    return Tokenizer(bytes).Run();
}
