// The program `sentrane-demo-transcript SCRIPT`: reads the browser's transcript of SCRIPT from
// standard input and writes it for a person to read, as it comes. Exit status 1 when a step
// failed or got no result, so that a demo that no longer shows what it means to is noticed.

#include "demo/Readable.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sentrane-demo-transcript SCRIPT < TRANSCRIPT\n";
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::cerr << "sentrane-demo-transcript: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::vector<ScriptStep> steps = ReadSteps(script);
    Played played = WriteReadable(steps, std::cin, std::cout);
    if (played.failed > 0 || played.unanswered > 0) {
        std::cerr << "sentrane-demo-transcript: of the script's " << steps.size() << " steps, "
                  << played.failed << " failed and " << played.unanswered << " got no result\n";
        return 1;
    }
    return 0;
}
