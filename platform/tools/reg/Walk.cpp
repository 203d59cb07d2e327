/*
 * Reads everything a key holds into memory before the visitor sees it, so entries the visitor adds
 * or removes cannot upset an enumeration in progress. WalkKeys fills one KeyContents per key from
 * the two readers, passes it to the visitor, then opens the subkeys it listed and calls itself on
 * them. One status runs through these steps, and the first failure skips the rest.
 */
#include "platform/tools/reg/Reg.h"

namespace {

LSTATUS ReadValues(HKEY key, std::vector<NamedValue>& values) {
    values.clear();
    // A UTF-16 unit takes at most three bytes of UTF-8.
    std::string name(MAX_VALUE_NAME_LENGTH * 3 + 1, '\0');
    std::string data;
    for (DWORD index = 0;;) {
        // Both sizes go in as capacities and come back as lengths, so they are set anew for each
        // call.
        DWORD nameSize = static_cast<DWORD>(name.size());
        auto dataSize = static_cast<DWORD>(data.size());
        LSTATUS status = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) {
            return ERROR_SUCCESS;
        }
        // The data buffer starts empty and only grows. Retrying only when a larger size is asked
        // for keeps this from looping forever; otherwise the error is returned below.
        if (status == ERROR_MORE_DATA && dataSize > data.size()) {
            data.resize(dataSize); // and ask for the same value again
            continue;
        }
        if (status != ERROR_SUCCESS) {
            return status;
        }
        // The last byte counted is the terminator, which is dropped: "abc" arrives as 4 bytes and
        // is stored as 3.
        values.push_back({name.substr(0, nameSize), data.substr(0, dataSize - 1)});
        ++index;
    }
}

LSTATUS ReadSubkeyNames(HKEY key, std::vector<std::string>& names) {
    names.clear();
    char name[MAX_KEY_NAME_LENGTH * 3 + 1];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        LSTATUS status = RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            return ERROR_SUCCESS;
        }
        if (status != ERROR_SUCCESS) {
            return status;
        }
        names.emplace_back(name, size);
    }
}

} // namespace

LSTATUS WalkKeys(HKEY key, const std::string& path, bool recurse, const KeyVisitor& visit) {
    KeyContents contents;
    LSTATUS status = ReadValues(key, contents.values);
    if (status == ERROR_SUCCESS) {
        status = ReadSubkeyNames(key, contents.subkeys);
    }
    if (status == ERROR_SUCCESS) {
        status = visit(path, contents);
    }
    for (size_t i = 0; recurse && status == ERROR_SUCCESS && i < contents.subkeys.size(); ++i) {
        const std::string& name = contents.subkeys[i];
        HKEY subkey = nullptr;
        status = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &subkey);
        if (status == ERROR_SUCCESS) {
            // Closes the subkey before its next sibling is opened, so the walk holds one open key
            // per level.
            KeyCloser closer(subkey);
            status = WalkKeys(subkey, path + "\\" + name, recurse, visit);
        }
    }
    return status;
}
