/*
 * Turns a handle and subkey text into a checked path, and finds the handle's key in a hive's tree
 * for reading or changing. Resolving comes first and touches no tree; the base lookup then
 * separates a deleted key from a predefined one that was never created.
 */
#include "platform/registry/KeyTarget.h"

#include "platform/registry/Registry.h"

#include <cstring>
#include <string_view>

namespace {

bool SplitPath(std::string_view text, KeyPath& path) {
    while (!text.empty()) {
        size_t end = text.find('\\');
        // "Software\Classes" gives "Software", then "Classes", where end is npos and the loop
        // stops. A leading or doubled separator yields an empty name, which ValidKeyName refuses.
        std::string_view name = text.substr(0, end);
        if (!ValidKeyName(name)) {
            return false;
        }
        path.emplace_back(name);
        if (end == text.npos) {
            break;
        }
        text.remove_prefix(end + 1);
        if (text.empty()) {
            return false; // a trailing separator leaves an empty name
        }
    }
    return true;
}

} // namespace

KeyPath KeyTarget::Full() const {
    KeyPath full = base.path;
    full.insert(full.end(), sub.begin(), sub.end());
    return full;
}

DWORD ResolveTarget(HKEY key, LPCSTR subKey, KeyTarget& target) {
    std::optional<KeyRef> base = ResolveKey(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    target.base = std::move(*base);
    target.sub.clear();
    if (subKey != nullptr && !SplitPath(subKey, target.sub)) {
        return ERROR_INVALID_PARAMETER;
    }
    // HKEY_CLASSES_ROOT already uses two of the 512 levels, so 510 remain below it.
    if (target.base.path.size() + target.sub.size() > MAX_KEY_DEPTH) {
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

const HiveKey* ReadBase(const HiveKey& root, const KeyRef& ref, DWORD& error) {
    if (const HiveKey* key = FindKey(root, ref.path)) {
        return key;
    }
    // Static, so the returned pointer outlives the call although it is no part of root.
    static const HiveKey kEmpty;
    if (ref.predefined) {
        return &kEmpty;
    }
    error = ERROR_KEY_DELETED;
    return nullptr;
}

HiveKey* ChangeBase(HiveKey& root, const KeyRef& ref, bool create, bool& changed, DWORD& error) {
    if (HiveKey* key = FindKey(root, ref.path)) {
        return key;
    }
    if (!ref.predefined) {
        error = ERROR_KEY_DELETED;
        return nullptr;
    }
    if (!create) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    return &CreateKey(root, ref.path, changed);
}

bool AsksToWrite(REGSAM access) {
    // KEY_WRITE gives 0x0006 here, KEY_READ gives 0.
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE)) != 0;
}

DWORD CopyName(const std::string& name, LPSTR buffer, DWORD* size) {
    // A name of 4 characters needs a size of at least 5; on failure buffer and size stay
    // untouched.
    if (name.size() >= *size) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}
