#pragma once

// The registry tool: reg query, add, delete and export, with the desktop tool's output and exit
// codes (0 found or done, 1 not found or failed).

#include "platform/registry/Registry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;

// A key as written on the command line: a root (short or long name) and a path below it.
struct KeyName {
    HKEY root;
    std::string rootName; // the long name, as output shows it
    std::string path;     // without separators at either end; empty for the root itself

    std::string Full() const { return path.empty() ? rootName : rootName + "\\" + path; }
};

std::optional<KeyName> ParseKeyName(std::string_view text);

// Names compare as the registry compares them: ASCII letters without regard to case.
bool SameText(std::string_view a, std::string_view b);

// Closes a key handle at the end of its scope.
class KeyCloser {
public:
    explicit KeyCloser(HKEY key) : m_key(key) {}
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;
    ~KeyCloser() { RegCloseKey(m_key); }

private:
    HKEY m_key;
};

struct Switches {
    std::optional<std::string> value; // /v NAME, or the empty name for /ve
    std::optional<std::string> type;  // /t
    std::optional<std::string> data;  // /d
    bool force = false;               // /f
    bool recurse = false;             // /s
    bool overwrite = false;           // /y
};

// Parses the switches that follow the fixed arguments; allowed lists the ones the command takes
// ("v", "ve", "t", "d", "f", "s", "y"). Nothing for an unknown or repeated switch, or one that
// lacks its argument.
std::optional<Switches> ParseSwitches(const std::vector<std::string>& arguments,
                                      const std::vector<std::string_view>& allowed);

// Prints "ERROR: ..." for a registry call's failure to standard error; returns kFailed.
int Fail(LSTATUS status);
int Fail(std::string_view message);

struct NamedValue {
    std::string name;
    std::string data;
};

// A key's values and the names of its subkeys, in the registry's order.
struct KeyContents {
    std::vector<NamedValue> values;
    std::vector<std::string> subkeys;
};

// Calls visit with the key's path and contents, then with /s (recurse) does the same for each
// key below it, depth first. Stops at the first failure, of a registry call or of visit.
using KeyVisitor = std::function<LSTATUS(const std::string& path, const KeyContents& contents)>;
[[nodiscard]] LSTATUS WalkKeys(HKEY key, const std::string& path, bool recurse,
                               const KeyVisitor& visit);

int Query(const KeyName& key, const Switches& switches);
int Add(const KeyName& key, const Switches& switches);
int Delete(const KeyName& key, const Switches& switches);
int Export(const KeyName& key, const std::string& file, const Switches& switches);
