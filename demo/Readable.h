#pragma once

// The browser's script transcript as a person reads it: each command of the script under its
// comments, the events that came while it ran, and its result, one line each.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// A command line of the script with the comment lines just above it.
struct ScriptStep {
    std::vector<std::string> comments;
    std::string command;
};

// The steps of a script, in order: one for each line that the browser runs (neither blank nor
// a comment), so that the n-th result of the transcript belongs to the n-th step.
std::vector<ScriptStep> ReadSteps(std::istream& script);

struct Played {
    // Steps whose command failed.
    size_t failed = 0;
    // Steps that got no result: the browser ended before them.
    size_t unanswered = 0;
};

// Writes the transcript, read a line at a time as it comes, for a person; a line that is not
// JSON is written as it is.
Played WriteReadable(const std::vector<ScriptStep>& steps, std::istream& transcript,
                     std::ostream& out);
