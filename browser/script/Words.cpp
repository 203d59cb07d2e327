/*
 * Splits a line in one pass, with quoted telling that a double quote is open and inWord that a
 * word has begun. A word is stored at the blank or the line end after it.
 */
#include "browser/script/Words.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

SplitLine SplitWords(std::string_view line) {
    SplitLine split;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                // The closing quote does not end the word: a"b c"d gives the one word ab cd.
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size() &&
                       (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else {
                word += c;
            }
        } else if (IsBlank(c)) {
            if (inWord) {
                split.words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else if (c == '"') {
            quoted = true;
            // Set at the quote itself, so that "" gives an empty word instead of none.
            inWord = true;
        } else if (c == '\\') {
            if (i + 1 == line.size()) {
                return {{}, "a backslash ends the line"};
            }
            word += line[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return {{}, "a double quote is not closed"};
    }
    if (inWord) {
        split.words.push_back(std::move(word));
    }
    return split;
}
