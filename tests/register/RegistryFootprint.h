#pragma once

// What a tool leaves in the registry: every key below a key, and every value with its type and
// data, one line each in the registry's order, so that two footprints compare as lists.

#include "platform/registry/Registry.h"

#include <string>
#include <vector>

inline void AddFootprint(HKEY parent, const std::string& path, std::vector<std::string>& lines) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    std::string prefix = path.empty() ? "" : path + "\\";
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameLength = sizeof name;
        BYTE data[4096];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS) {
            break;
        }
        std::string shown = nameLength == 0 ? "(Default)" : std::string(name, nameLength);
        std::string text(reinterpret_cast<const char*>(data), dataSize);
        if (!text.empty() && text.back() == '\0') {
            text.pop_back();
        } else {
            text += " (no terminating zero)";
        }
        lines.push_back(prefix + shown + (type == REG_SZ ? " REG_SZ " : " (not REG_SZ) ") + text);
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        subkeys.emplace_back(name, nameLength);
    }
    RegCloseKey(key);
    for (const std::string& subkey : subkeys) {
        lines.push_back(prefix + subkey + "\\");
        AddFootprint(parent, prefix + subkey, lines);
    }
}

// A key is "PATH\", a value "PATH\NAME REG_SZ DATA" ("(Default)" for the unnamed value), its
// data without the terminating zero that every string value is stored with.
inline std::vector<std::string> Footprint(HKEY parent, const std::string& path = "") {
    std::vector<std::string> lines;
    AddFootprint(parent, path, lines);
    return lines;
}
