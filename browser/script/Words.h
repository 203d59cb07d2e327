#pragma once

// A script line split into words as a shell splits a simple command, with no expansion: blanks
// (spaces, tabs) separate words; double quotes hold blanks in a word, and inside them a backslash
// keeps its meaning only before '"' and '\'; outside quotes a backslash takes the next character
// literally. Quoted and unquoted parts next to each other make one word. Single quotes are
// ordinary characters, as URLs hold them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SplitLine {
    std::vector<std::string> words;
    // Set when the line cannot be split; words is then empty.
    std::optional<std::string> error;
};

SplitLine SplitWords(std::string_view line);
