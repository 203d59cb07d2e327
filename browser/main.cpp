// The program `browser`: the browser host, for a script or for a person:
//
//     browser [--root DIR] --script FILE
//     browser [--root DIR] URL
//
// FILE "-" is the standard input. With a URL the window opens on a display (DISPLAY) for a
// person, on that page, and the program runs until the window is closed. --root names the
// platform root (the directory of the registry), else SENTRANE_PLATFORM_ROOT or its default.
// Exit status: 0 when the script ran to its end or the window was closed, 2 for a usage error
// (no display for a person's window among them), 1 for an internal failure.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "browser/script/Script.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalFailure = 1;

struct Options {
    std::optional<std::string> root;
    std::optional<std::string> script;
    std::optional<std::string> url; // a person's window
};

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "browser: %s\nusage: browser [--root DIR] --script FILE\n"
                 "       browser [--root DIR] URL\n",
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
        if (target == nullptr && !argument.starts_with("-") && !options.url) {
            options.url = argument;
            continue;
        }
        if (target == nullptr) {
            return "unknown argument \"" + argument + "\"";
        }
        if (i + 1 == argc || *argv[i + 1] == '\0') {
            return argument + " needs a value";
        }
        *target = argv[++i];
    }
    if (options.script.has_value() == options.url.has_value()) {
        return "give either --script FILE or a URL";
    }
    return std::nullopt;
}

bool BrowserKeysReady() {
    if (LSTATUS status = EnsureBrowserKeys(); status != ERROR_SUCCESS) {
        Failure("cannot create the browser's registry keys (error " + std::to_string(status) + ")");
        return false;
    }
    return true;
}

// A person's window: shown on the display, on the page, until the person closes it. A prompt
// may keep the first page waiting for its answer longer than any bound: the wait for the page
// ends, the window goes on.
int RunForAPerson(const std::string& url) {
    if (GetSystemMetrics(SM_CMONITORS) == 0) {
        return Usage("a window for a person needs a display: set DISPLAY, or give --script FILE");
    }
    if (!BrowserKeysReady()) {
        return kInternalFailure;
    }
    std::string error;
    std::unique_ptr<BrowserWindow> window = BrowserWindow::Open(WindowOptions{}, error);
    if (!window) {
        return Failure("cannot open a window: " + error);
    }
    (void)window->Navigate(url);
    while (window->WaitUntilRested() != WaitStatus::WindowGone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

int RunWithScript(const Options& arguments) {
    std::ifstream file;
    std::istream* script = &std::cin;
    if (*arguments.script != "-") {
        file.open(*arguments.script, std::ios::binary);
        if (!file) {
            return Usage("cannot open the script " + *arguments.script);
        }
        script = &file;
    }
    if (!BrowserKeysReady()) {
        return kInternalFailure;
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
    // Before anything of the platform reads it.
    if (options.root && ::setenv("SENTRANE_PLATFORM_ROOT", options.root->c_str(), 1) != 0) {
        return Failure("cannot set the platform root");
    }
    try {
        return options.url ? RunForAPerson(*options.url) : RunWithScript(options);
    } catch (const std::exception& failure) {
        return Failure(failure.what());
    }
}
