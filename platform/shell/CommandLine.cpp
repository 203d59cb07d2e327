/*
 * Splits a command line into arguments and quotes a single argument so that the split restores it.
 * Both directions count a whole run of backslashes first, because its meaning depends on whether a
 * double quote follows. A change to the escaping on one side needs the matching change on the
 * other.
 */
#include "platform/shell/CommandLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

size_t CountBackslashes(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] == '\\') {
        ++end;
    }
    return end - from;
}

// Reads one argument starting at position (which holds no blank) and leaves position after it.
std::string ReadArgument(std::string_view line, size_t& position) {
    std::string argument;
    bool quoted = false;
    while (position < line.size()) {
        size_t backslashes = CountBackslashes(line, position);
        position += backslashes;
        if (position < line.size() && line[position] == '"') {
            // Three backslashes and a quote give one backslash and a literal quote; two and a
            // quote give one backslash and switch the quoted state.
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
            } else {
                quoted = !quoted;
            }
            ++position;
            continue;
        }
        argument.append(backslashes, '\\');
        // An unterminated quoted part simply runs to the end of the line.
        if (position == line.size() || (IsBlank(line[position]) && !quoted)) {
            break;
        }
        argument += line[position++];
    }
    return argument;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    size_t position = 0;
    while (true) {
        while (position < commandLine.size() && IsBlank(commandLine[position])) {
            ++position;
        }
        if (position == commandLine.size()) {
            return arguments;
        }
        // The result is kept even when empty, so a pair of quotes with nothing between them counts
        // as an argument.
        arguments.push_back(ReadArgument(commandLine, position));
    }
}

std::string QuoteCommandLineArgumentA(LPCSTR argument) {
    std::string_view text = argument != nullptr ? argument : "";
    std::string quoted = "\"";
    for (size_t position = 0; position < text.size();) {
        size_t backslashes = CountBackslashes(text, position);
        position += backslashes;
        if (position == text.size()) {
            // The closing quote follows: double them so that none escapes it.
            quoted.append(2 * backslashes, '\\');
        } else if (text[position] == '"') {
            // Twice the run plus one: a single backslash before a quote becomes three, which the
            // split reads as one backslash and a literal quote.
            quoted.append(2 * backslashes + 1, '\\');
            quoted += '"';
            ++position;
        } else {
            quoted.append(backslashes, '\\');
            quoted += text[position++];
        }
    }
    quoted += '"';
    return quoted;
}
