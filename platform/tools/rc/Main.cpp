// rc: compiles a resource script into a C++ source that a module links.
//
//   rc [-I DIR]... [--depfile FILE] SCRIPT OUTPUT
//
// A script it cannot compile stops it with "FILE:LINE: reason" on standard error and exit
// status 1, and leaves OUTPUT as it was. Exit status 2 is a usage error.

#include "platform/file/File.h"
#include "platform/tools/rc/Output.h"
#include "platform/tools/rc/Script.h"
#include "platform/tools/rc/Tokens.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Arguments {
    std::vector<std::string> includeDirs;
    std::string depfile;
    std::string script;
    std::string output;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if ((argument == "-I" || argument == "--depfile") && i + 1 < argc) {
            (argument == "-I" ? arguments.includeDirs.emplace_back() : arguments.depfile) =
                argv[++i];
        } else if (argument.starts_with("-")) {
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    arguments.script = positional[0];
    arguments.output = positional[1];
    return true;
}

bool Write(const std::string& path, const std::string& content) {
    if (WriteFileAtomicallyA(path.c_str(), content.data(), static_cast<DWORD>(content.size()))) {
        return true;
    }
    std::fprintf(stderr, "rc: cannot write '%s'\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: rc [-I DIR]... [--depfile FILE] SCRIPT OUTPUT\n");
        return 2;
    }
    rc::Files files(arguments.includeDirs);
    std::vector<rc::CompiledResource> resources;
    try {
        resources = rc::CompileScript(rc::Preprocess(arguments.script, files), files);
    } catch (const rc::ScriptError& error) {
        if (error.where.line > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", error.where.file.c_str(), error.where.line,
                         error.reason.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", error.where.file.c_str(), error.reason.c_str());
        }
        return 1;
    }
    std::string script = arguments.script.substr(arguments.script.rfind('/') + 1);
    if (!Write(arguments.output, rc::CppSource(resources, script))) {
        return 1;
    }
    if (!arguments.depfile.empty() &&
        !Write(arguments.depfile, rc::Depfile(arguments.output, files.Dependencies()))) {
        return 1;
    }
    return 0;
}
