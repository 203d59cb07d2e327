// The program `sentrane-demo-transcript SCRIPT`: reads the browser's transcript of SCRIPT from
// standard input and writes it for a person to read, as it comes.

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
    WriteReadable(ReadSteps(script), std::cin, std::cout);
    return 0;
}
