/*
 * Runs one reg command from the command line. main finds the verb in a table, ignoring case, and
 * Run splits the remaining words into fixed arguments and switches, parses them and calls the
 * command's function, whose result becomes the exit status. The table entries hold what differs
 * between the commands, so Run has no cases of its own.
 */
#include "platform/tools/reg/Reg.h"

#include <iostream>

namespace {

constexpr const char* kUsage = R"(Usage:
  reg query KEY [/v NAME | /ve] [/s]
  reg add KEY [/v NAME | /ve] [/t REG_SZ] [/d DATA] [/f]
  reg delete KEY [/v NAME | /ve] /f
  reg export KEY FILE [/y]

KEY is ROOT[\SUBKEY], ROOT one of HKLM, HKCU, HKCR or HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER,
HKEY_CLASSES_ROOT. /v names a value, /ve is the default value, /s takes in every subkey.
This tool asks no questions: add over an existing value needs /f, delete always needs /f, and
export over an existing file needs /y; without them the command is refused.
Only REG_SZ values exist. Exit status: 0 found or done, 1 not found or failed.
)";

int Usage() {
    std::cout << kUsage;
    return kDone;
}

int InvalidSyntax() {
    std::cerr << "ERROR: Invalid syntax.\nType \"reg /?\" for usage.\n";
    return kFailed;
}

struct Command {
    const char* name;
    size_t fixed; // arguments after the verb before the switches: KEY, and FILE for export
    std::vector<std::string_view> switches;
    int (*run)(const KeyName& key, const std::vector<std::string>& fixed, const Switches& switches);
};

int Run(const Command& command, const std::vector<std::string>& arguments) {
    // Must come before arguments[0] is read and before the range below is built, which would
    // otherwise start past the end.
    if (arguments.size() < command.fixed) {
        return InvalidSyntax();
    }
    std::optional<KeyName> key = ParseKeyName(arguments[0]);
    if (!key) {
        return Fail("Invalid key name.");
    }
    // For export HKCU\A out.reg /y, fixed is 2 and only /y goes to ParseSwitches.
    std::optional<Switches> switches =
        ParseSwitches(std::vector<std::string>(arguments.begin() + command.fixed, arguments.end()),
                      command.switches);
    if (!switches) {
        return InvalidSyntax();
    }
    // The whole list is handed on, switches included, so index 0 is the key's text and index 1 is
    // the file for export.
    return command.run(*key, arguments, *switches);
}

} // namespace

int main(int argc, char** argv) {
    using Fixed = const std::vector<std::string>&;
    // The switch lists are what ParseSwitches accepts for a verb; a new switch also needs a branch
    // there, or it would set overwrite.
    static const Command kCommands[] = {
        {"query",
         1,
         {"v", "ve", "s"},
         [](const KeyName& key, Fixed, const Switches& switches) { return Query(key, switches); }},
        {"add",
         1,
         {"v", "ve", "t", "d", "f"},
         [](const KeyName& key, Fixed, const Switches& switches) { return Add(key, switches); }},
        {"delete",
         1,
         {"v", "ve", "f"},
         [](const KeyName& key, Fixed, const Switches& switches) { return Delete(key, switches); }},
        {"export",
         2,
         {"y"},
         [](const KeyName& key, Fixed fixed, const Switches& switches) {
             return Export(key, fixed[1], switches);
         }},
    };
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Only /? on its own asks for help; no arguments at all is a syntax error and exits with
    // kFailed.
    if (arguments.size() == 1 && arguments[0] == "/?") {
        return Usage();
    }
    for (const Command& command : kCommands) {
        if (!arguments.empty() && SameText(arguments[0], command.name)) {
            return Run(command, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        }
    }
    return InvalidSyntax();
}
