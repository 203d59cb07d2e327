#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs a program to its end with the given arguments (no shell), with standard input closed,
// and collects what it prints. A program still running after the time limit is killed.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                      int timeLimitSeconds = 60);
