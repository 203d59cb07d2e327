#pragma once

// A hive in memory: a tree of keys, each with its values in creation order and its subkeys
// ordered by upper-cased name. Names match without regard to the case of ASCII letters and keep
// the case they were created with.

#include "platform/types/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class Hive { LocalMachine, CurrentUser };

bool NamesEqual(std::string_view a, std::string_view b);

struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

struct HiveValue {
    std::string name; // empty for the key's default value
    std::string data; // without the terminating zero
};

struct HiveKey {
    std::vector<HiveValue> values;
    std::map<std::string, std::unique_ptr<HiveKey>, NameLess> subkeys;

    HiveValue* FindValue(std::string_view name);
    const HiveValue* FindValue(std::string_view name) const;
    HiveKey* FindSubkey(std::string_view name) const;
    // The subkey of that name, created when there is none.
    HiveKey& Subkey(std::string_view name, bool& created);
};

// Names of the levels below a hive's root.
using KeyPath = std::vector<std::string>;

// The key at the path below from, or null when a level is missing.
HiveKey* FindKey(HiveKey& from, const KeyPath& path);
const HiveKey* FindKey(const HiveKey& from, const KeyPath& path);

// The key at the path below from, with every missing level created.
HiveKey& CreateKey(HiveKey& from, const KeyPath& path, bool& created);

// Whether a key name or value name is within the limits and free of what it may not hold.
bool ValidKeyName(std::string_view name);
bool ValidValueName(std::string_view name);
