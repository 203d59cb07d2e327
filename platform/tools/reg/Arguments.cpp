/*
 * Turns the words of the command line into a key name and a set of switches, and prints errors in
 * one form for the commands. Both parsers return nothing for input they refuse and print nothing
 * themselves, so the caller picks the message. Both Fail overloads write to standard error and
 * return kFailed, so a command can return their result as its exit status.
 */
#include "platform/tools/reg/Reg.h"

#include <algorithm>
#include <iostream>
#include <strings.h>

namespace {

struct Root {
    const char* shortName;
    const char* longName;
    HKEY key;
};

std::string_view ErrorText(LSTATUS status) {
    switch (status) {
    case ERROR_FILE_NOT_FOUND:
        return "The system was unable to find the specified registry key or value.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_BADDB:
        return "The configuration registry database is corrupt.";
    case ERROR_KEY_DELETED:
        return "Illegal operation attempted on a registry key that has been marked for deletion.";
    case ERROR_FILE_TOO_LARGE:
        return "The file size exceeds the limit allowed and cannot be saved.";
    case ERROR_HANDLE_DISK_FULL:
        return "The disk is full.";
    default:
        return {};
    }
}

} // namespace

// Sizes are compared first; the views need not end in a NUL, so the comparison is bounded by that
// length.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<KeyName> ParseKeyName(std::string_view text) {
    static const Root kRoots[] = {
        {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    };
    size_t separator = text.find('\\');
    std::string_view rootText = text.substr(0, separator);
    // Without a separator, npos + 1 would wrap to 0 and make the root name the path.
    std::string_view path = separator == text.npos ? "" : text.substr(separator + 1);
    if (path.ends_with('\\')) {
        path.remove_suffix(1);
    }
    if (path.starts_with('\\')) {
        return std::nullopt;
    }
    for (const Root& root : kRoots) {
        if (SameText(rootText, root.shortName) || SameText(rootText, root.longName)) {
            return KeyName{root.key, root.longName, std::string(path)};
        }
    }
    return std::nullopt;
}

std::optional<Switches> ParseSwitches(const std::vector<std::string>& arguments,
                                      const std::vector<std::string_view>& allowed) {
    Switches switches;
    std::vector<std::string_view> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '/') {
            return std::nullopt;
        }
        auto known = std::find_if(allowed.begin(), allowed.end(), [&](std::string_view name) {
            return SameText(argument.substr(1), name);
        });
        if (known == allowed.end() || std::find(seen.begin(), seen.end(), *known) != seen.end()) {
            return std::nullopt;
        }
        seen.push_back(*known);
        // From here on the name has the spelling of the allowed list, so /V passes the exact
        // comparisons below.
        std::string_view name = *known;
        bool takesText = name == "v" || name == "t" || name == "d";
        // The next argument is taken whatever it looks like: in /d /f the data is "/f" and force
        // stays unset.
        if (takesText && ++i == arguments.size()) {
            return std::nullopt;
        }
        if (name == "v" || name == "ve") {
            if (switches.value) {
                return std::nullopt; // /v and /ve together
            }
            // /ve becomes the empty name, which is the registry's name for the default value; an
            // unset value means that the command is about the key.
            switches.value = name == "v" ? arguments[i] : "";
        } else if (name == "t") {
            switches.type = arguments[i];
        } else if (name == "d") {
            switches.data = arguments[i];
        } else if (name == "f") {
            switches.force = true;
        } else if (name == "s") {
            switches.recurse = true;
        } else {
            // With the lists in Main.cpp, only /y gets here.
            switches.overwrite = true;
        }
    }
    return switches;
}

int Fail(LSTATUS status) {
    std::string_view text = ErrorText(status);
    if (text.empty()) {
        std::cerr << "ERROR: Error " << status << ".\n";
        return kFailed;
    }
    return Fail(text);
}

int Fail(std::string_view message) {
    std::cerr << "ERROR: " << message << "\n";
    return kFailed;
}
