/*
 * Matches, finds and creates keys and values in the in-memory tree, and decides which names it may
 * hold. Path walks go down one level at a time and share one folding rule for ASCII letters, so
 * lookup, ordering and creation agree on which names are the same.
 */
#include "platform/registry/HiveTree.h"

#include "platform/registry/Registry.h"
#include "platform/types/Text.h"

#include <algorithm>

namespace {

// The platform compares names upper-cased; only ASCII letters are folded here.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A UTF-8 text has at least as many bytes as UTF-16 units, so most names need no conversion.
bool WithinLength(std::string_view text, size_t limit) {
    // 150 two-byte characters are 300 bytes, over a limit of 255, yet only 150 units, so the
    // conversion decides.
    return text.size() <= limit || WideFromAnsi(text).size() <= limit;
}

} // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    // Folding keeps the byte count, so names of different size cannot match.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

bool NameLess::operator()(std::string_view a, std::string_view b) const {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared unsigned, so UTF-8 bytes from 0x80 up sort after ASCII even where char is
        // signed. Folding to upper case puts "aab" before "a_b": 'A' is 0x41, '_' 0x5F.
        auto x = static_cast<unsigned char>(Upper(a[i]));
        auto y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

HiveValue* HiveKey::FindValue(std::string_view name) {
    auto found = std::find_if(values.begin(), values.end(),
                              [&](const HiveValue& value) { return NamesEqual(value.name, name); });
    return found == values.end() ? nullptr : &*found;
}

const HiveValue* HiveKey::FindValue(std::string_view name) const {
    return const_cast<HiveKey*>(this)->FindValue(name);
}

HiveKey* HiveKey::FindSubkey(std::string_view name) const {
    auto found = subkeys.find(name);
    return found == subkeys.end() ? nullptr : found->second.get();
}

HiveKey& HiveKey::Subkey(std::string_view name, bool& created) {
    // The first entry not below name is either the match or the place to insert, so one search
    // serves both.
    auto place = subkeys.lower_bound(name);
    if (place != subkeys.end() && !subkeys.key_comp()(name, place->first)) {
        return *place->second;
    }
    // Set but never cleared: callers start it at false, and over a path it tells whether any level
    // was new.
    created = true;
    return *subkeys.emplace_hint(place, std::string(name), std::make_unique<HiveKey>())->second;
}

HiveKey* FindKey(HiveKey& from, const KeyPath& path) {
    HiveKey* key = &from;
    for (auto name = path.begin(); key != nullptr && name != path.end(); ++name) {
        key = key->FindSubkey(*name);
    }
    return key;
}

const HiveKey* FindKey(const HiveKey& from, const KeyPath& path) {
    return FindKey(const_cast<HiveKey&>(from), path);
}

HiveKey& CreateKey(HiveKey& from, const KeyPath& path, bool& created) {
    HiveKey* key = &from;
    for (const std::string& name : path) {
        key = &key->Subkey(name, created);
    }
    return *key;
}

bool ValidKeyName(std::string_view name) {
    // The explicit length 2 keeps the zero byte in the searched set.
    return !name.empty() && name.find_first_of(std::string_view("\\\0", 2)) == name.npos &&
           WithinLength(name, MAX_KEY_NAME_LENGTH);
}

bool ValidValueName(std::string_view name) {
    return name.find('\0') == name.npos && WithinLength(name, MAX_VALUE_NAME_LENGTH);
}
