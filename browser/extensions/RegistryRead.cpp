/*
 * Reads key names, value names and strings through the ANSI registry calls, and turns text into
 * class identifiers. Each reader opens the key itself and closes it before returning, so callers
 * hold no handles. Failures come back as an empty list or no value, without the error code.
 */
#include "browser/extensions/RegistryRead.h"

#include "platform/types/Text.h"

std::vector<std::string> SubkeyNames(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    for (DWORD index = 0;; ++index) {
        // Room for three bytes for each character of the longest name, plus the terminator.
        char name[MAX_KEY_NAME_LENGTH * 3 + 1];
        // The call overwrites length with the name's own length, so it must be set to the full
        // buffer size again on each pass.
        DWORD length = sizeof name;
        // Any error ends the listing, not just the end of the keys, and the names read so far are
        // kept.
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

std::vector<std::string> ValueNames(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return names;
    }
    // Value names can be far longer than key names, so this buffer lives on the heap and is reused
    // for each name.
    std::vector<char> name(MAX_VALUE_NAME_LENGTH * 3 + 1);
    for (DWORD index = 0;; ++index) {
        auto length = static_cast<DWORD>(name.size());
        if (RegEnumValueA(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name.data(), length);
    }
    RegCloseKey(key);
    return names;
}

std::optional<std::string> StringValue(HKEY root, const std::string& path, LPCSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    DWORD type = 0;
    DWORD size = 0;
    // The first query gets only the type and size. Types other than REG_SZ are refused, expandable
    // strings included.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size > 0) {
        std::string data(size, '\0');
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size) == ERROR_SUCCESS &&
            size > 0) {
            // The size counts the terminator: "Yes" is reported as 4 bytes and cut to 3. An empty
            // string has size 1 and gives an empty value, not none.
            data.resize(size - 1);
            value = std::move(data);
        }
    }
    RegCloseKey(key);
    return value;
}

std::optional<CLSID> ClassFromText(const std::string& text) {
    CLSID clsid{};
    if (FAILED(CLSIDFromString(WideFromAnsi(text).c_str(), &clsid))) {
        return std::nullopt;
    }
    return clsid;
}
