// p3pcheck: looks up the P3P policies that sites declare for URLs, from a shell.

#include "check/Installed.h"
#include "check/Report.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/discovery/P3P_Settings.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr int kInternalFailure = 1;

constexpr const char* kUsage = "usage: p3pcheck [--dir DIR] [--json] [--no-save] URL...\n";
constexpr const char* kHelp =
    "Looks up the P3P policy that each URL's site declares, as the browser does before it\n"
    "opens the page, and evaluates it against the rules of DIR/pref.xml.\n"
    "  --dir DIR   where pref.xml, P3P.ini and cache/ lie (default: the directory of the\n"
    "              installed Sentrane.dll, as the registry names it, else the program's own)\n"
    "  --json      one JSON object a line instead of the text report\n"
    "  --no-save   leave DIR/cache/cache.xml as it was\n"
    "  -h, --help  print this help\n"
    "Exit status: 0 when every URL was looked up, 2 for a usage error, 1 for a failure.\n";

// The defaults are a text report, a saved cache and an empty directory, which Run reads as no
// --dir given.
struct Options {
    std::string directory;
    bool json = false;
    bool save = true;
    bool help = false;
    std::vector<std::string> urls;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "p3pcheck: %s\n%s", problem, kUsage);
    return kUsageError;
}

int Help() {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
}

// Fills the options; returns a problem to report, or null.
const char* ParseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // Parsing goes on after the help option, so "--help --bogus" still ends as a usage error.
        if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            options.help = true;
        } else if (optionsEnded || !argument.starts_with("--")) {
            // An argument without a leading double dash is a URL, unless it is "-h"; after a bare
            // "--" even "--json" is one.
            options.urls.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--no-save") {
            options.save = false;
        } else if (argument == "--dir") {
            // Takes the next argument as the value, whatever it looks like: "--dir --json" names a
            // directory "--json". The end of the arguments is tested before the value is read.
            if (++i == argc || *argv[i] == '\0') {
                return "--dir needs a directory";
            }
            options.directory = argv[i];
        } else {
            return "unknown option";
        }
    }
    // Asking for help excuses the lack of a URL.
    return options.urls.empty() && !options.help ? "no URL given" : nullptr;
}

// Prepares the store once, then looks up and prints the URLs in the order given. A URL without a
// policy does not change the exit status; exceptions are left to main.
int Run(const Options& options) {
    // Without --dir the data files are those of the installed driver, when one is registered.
    std::string directory =
        !options.directory.empty() ? options.directory : RegisteredServerDirectory();
    if (!directory.empty()) {
        // The closing slash is needed because names such as "cache" are appended directly, as in
        // the message below: "data" becomes "data/". The directory is set before the store loads
        // its cache.
        if (directory.back() != '/') {
            directory += '/';
        }
        SetModuleDirectory(directory);
    }
    CP3P_PolicyStore& store = CP3P_PolicyStore::GetStore();
    if (!store.LoadCache()) {
        std::fprintf(stderr, "p3pcheck: cannot create %scache; nothing will be kept\n",
                     ModuleDirectory().c_str());
    }
    if (!options.save) {
        store.KeepCacheUnchanged();
    }
    for (const std::string& url : options.urls) {
        CheckResult result = CheckURL(url);
        std::string report = options.json ? JsonReport(result) + "\n" : TextReport(result);
        std::fwrite(report.data(), 1, report.size(), stdout);
        // Flushed per URL, so that a report can be read while the next lookup runs.
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const char* problem = ParseArguments(argc, argv, options)) {
        return Usage(problem);
    }
    if (options.help) {
        return Help();
    }
    // Reports printed before an exception stay printed; the message goes to stderr, which keeps it
    // apart from the JSON lines on stdout.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "p3pcheck: %s\n", error.what());
        return kInternalFailure;
    }
}
