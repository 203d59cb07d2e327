// The program `browser`: the browser host. For now it runs only in script mode:
//
//     browser [--root DIR] --script FILE
//
// FILE "-" is the standard input. --root names the platform root (the directory of the
// registry), else SENTRANE_PLATFORM_ROOT or its default. Exit status: 0 when the script ran to
// its end, 2 for a usage error, 1 for an internal failure.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "browser/script/Script.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalFailure = 1;

struct Options {
    std::optional<std::string> root;
    std::optional<std::string> script;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "browser: %s\nusage: browser [--root DIR] --script FILE\n",
                 problem.c_str());
    return kUsageError;
}

int Failure(const std::string& problem) {
    std::fprintf(stderr, "browser: %s\n", problem.c_str());
    return kInternalFailure;
}

// An error text, or nothing when the arguments are good.
std::optional<std::string> Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::optional<std::string>* target = argument == "--root"     ? &options.root
                                             : argument == "--script" ? &options.script
                                                                      : nullptr;
        if (target == nullptr) {
            return "unknown argument \"" + argument + "\"";
        }
        if (i + 1 == argc || *argv[i + 1] == '\0') {
            return argument + " needs a value";
        }
        *target = argv[++i];
    }
    if (!options.script) {
        return "only the script mode exists yet: give --script FILE";
    }
    return std::nullopt;
}

int Run(const Options& arguments) {
    // Before anything of the platform reads it.
    if (arguments.root && ::setenv("SENTRANE_PLATFORM_ROOT", arguments.root->c_str(), 1) != 0) {
        return Failure("cannot set the platform root");
    }
    std::ifstream file;
    std::istream* script = &std::cin;
    if (*arguments.script != "-") {
        file.open(*arguments.script, std::ios::binary);
        if (!file) {
            return Usage("cannot open the script " + *arguments.script);
        }
        script = &file;
    }
    if (LSTATUS status = EnsureBrowserKeys(); status != ERROR_SUCCESS) {
        return Failure("cannot create the browser's registry keys (error " +
                       std::to_string(status) + ")");
    }
    Transcript transcript(stdout);
    std::string error;
    WindowOptions options;
    options.observer = [&transcript](const BrowserEvent& event) { transcript.Event(event); };
    options.dialogs = [&transcript](const DialogEvent& event) { transcript.Dialog(event); };
    std::unique_ptr<BrowserWindow> window = BrowserWindow::Open(std::move(options), error);
    if (!window) {
        return Failure("cannot open a window: " + error);
    }
    if (!RunScript(*script, transcript, std::move(window), error)) {
        Failure(error);
        // A window that did not close may still run on its thread: the process ends without
        // the destruction of its objects, which that thread could still reach.
        std::fflush(stdout);
        std::_Exit(kInternalFailure);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (std::optional<std::string> problem = Parse(argc, argv, options)) {
        return Usage(*problem);
    }
    try {
        return Run(options);
    } catch (const std::exception& failure) {
        return Failure(failure.what());
    }
}
