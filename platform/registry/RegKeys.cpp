// The key functions: create, open, close, enumerate and delete keys.

#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyTarget.h"
#include "platform/registry/Registry.h"

#include <iterator>

namespace {

// The predefined mark is kept only when no subkey was named. A handle to a real subkey thus
// reports ERROR_KEY_DELETED once its key is gone, while a second handle to HKEY_CLASSES_ROOT still
// reads as empty when the base is missing.
KeyRef RefTo(const KeyTarget& target, REGSAM access) {
    return KeyRef{target.base.hive, target.Full(), access,
                  target.base.predefined && target.sub.empty()};
}

// Whether the key exists already, read without taking the hive's lock.
DWORD FindExisting(const KeyTarget& target, bool& exists) {
    // Owns the tree that base points into, so it must live until the lookups are done.
    std::shared_ptr<const HiveKey> root;
    if (DWORD read = ReadHive(target.base.hive, root); read != ERROR_SUCCESS) {
        return read;
    }
    DWORD error = ERROR_SUCCESS;
    const HiveKey* base = ReadBase(*root, target.base, error);
    // An empty sub finds the base itself, so a missing predefined key counts as existing here and
    // opening it creates nothing.
    exists = base != nullptr && FindKey(*base, target.sub) != nullptr;
    return base != nullptr ? ERROR_SUCCESS : error;
}

DWORD CreateMissing(const KeyTarget& target, bool& created) {
    // The lookup is repeated on the tree under the lock. If another process made the key since
    // FindExisting looked, created stays false and the caller reports an opened key, not a new
    // one.
    return ChangeHive(target.base.hive, [&](HiveKey& root, bool& changed) {
        DWORD error = ERROR_SUCCESS;
        HiveKey* base = ChangeBase(root, target.base, true, changed, error);
        if (base != nullptr) {
            CreateKey(*base, target.sub, created);
            // ChangeBase may already have set changed by creating the base, so the flag is added
            // to, not replaced.
            changed = changed || created;
        }
        return error;
    });
}

// The parent of the key at path and the key's entry in it; null when either is missing.
HiveKey* ParentOf(HiveKey& root, const KeyPath& path) {
    // The path must have at least one name. RegDeleteKeyA and RegDeleteTreeA see to that: neither
    // passes on a predefined key without a subkey.
    HiveKey* parent = FindKey(root, KeyPath(path.begin(), path.end() - 1));
    return parent != nullptr && parent->FindSubkey(path.back()) != nullptr ? parent : nullptr;
}

// Removes the key at the target's path (with its subkeys only when whole is true).
DWORD RemoveKey(const KeyTarget& target, bool whole) {
    KeyPath path = target.Full();
    return ChangeHive(target.base.hive, [&](HiveKey& root, bool& changed) {
        DWORD error = ERROR_SUCCESS;
        // Checked before the full path is walked, so that a deleted handle key gives
        // ERROR_KEY_DELETED and not the ERROR_FILE_NOT_FOUND of a missing subkey.
        if (ChangeBase(root, target.base, false, changed, error) == nullptr) {
            return error;
        }
        HiveKey* parent = ParentOf(root, path);
        if (parent == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        auto entry = parent->subkeys.find(path.back());
        if (!whole && !entry->second->subkeys.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        // The map owns its keys, so erasing the entry frees everything below it too.
        parent->subkeys.erase(entry);
        changed = true;
        return ERROR_SUCCESS;
    });
}

DWORD EmptyKey(const KeyTarget& target) {
    return ChangeHive(target.base.hive, [&](HiveKey& root, bool& changed) {
        DWORD error = ERROR_SUCCESS;
        HiveKey* key = ChangeBase(root, target.base, false, changed, error);
        if (key == nullptr) {
            // A predefined key whose key is missing is already empty, so there is nothing to do
            // and no reason to create it.
            return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
        }
        // Must be worked out before the key is reset; emptying an empty key counts as no change.
        changed = !key->values.empty() || !key->subkeys.empty();
        *key = HiveKey();
        return ERROR_SUCCESS;
    });
}

} // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/,
                        DWORD dwOptions, REGSAM samDesired, LPVOID /*lpSecurityAttributes*/,
                        PHKEY phkResult, DWORD* lpdwDisposition) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    // Null is refused, but an empty string passes and opens hKey's own key.
    if (lpSubKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (dwOptions != REG_OPTION_NON_VOLATILE) {
        return ERROR_NOT_SUPPORTED;
    }
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, lpSubKey, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    // Two separate questions: hKey must allow creating subkeys, and the hive must be writable if
    // the new handle is to write. The rights of hKey do not limit samDesired.
    if ((target.base.access & KEY_CREATE_SUB_KEY) == 0 ||
        (AsksToWrite(samDesired) && !HiveWritable(target.base.hive))) {
        return ERROR_ACCESS_DENIED;
    }
    // An existing key is only opened, which needs no lock and no write access to the hive.
    bool exists = false;
    bool created = false;
    DWORD result = FindExisting(target, exists);
    if (result == ERROR_SUCCESS && !exists) {
        result = CreateMissing(target, created);
    }
    if (result != ERROR_SUCCESS) {
        return result;
    }
    if (lpdwDisposition != nullptr) {
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *phkResult = OpenKeyHandle(RefTo(target, samDesired));
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    if (ulOptions != 0) {
        return ERROR_NOT_SUPPORTED;
    }
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, lpSubKey, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    // Refused at opening, so a handle with write rights is not handed out for a hive this process
    // cannot write.
    if (AsksToWrite(samDesired) && !HiveWritable(target.base.hive)) {
        return ERROR_ACCESS_DENIED;
    }
    bool exists = false;
    // Errors of the hive or of hKey's own key are returned as they are; a missing subkey is no
    // error to FindExisting and is told by exists.
    if (DWORD found = FindExisting(target, exists); found != ERROR_SUCCESS) {
        return found;
    }
    if (!exists) {
        return ERROR_FILE_NOT_FOUND;
    }
    *phkResult = OpenKeyHandle(RefTo(target, samDesired));
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
    std::optional<KeyRef> ref = ResolveKey(hKey);
    if (ref && ref->predefined) {
        return ERROR_SUCCESS;
    }
    return CloseKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD* lpReserved,
                      LPSTR lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
    if (lpName == nullptr || lpcchName == nullptr || lpReserved != nullptr ||
        (lpClass != nullptr && lpcchClass == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, nullptr, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    if ((target.base.access & KEY_ENUMERATE_SUB_KEYS) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    std::shared_ptr<const HiveKey> root;
    if (DWORD read = ReadHive(target.base.hive, root); read != ERROR_SUCCESS) {
        return read;
    }
    DWORD error = ERROR_SUCCESS;
    const HiveKey* key = ReadBase(*root, target.base, error);
    if (key == nullptr) {
        return error;
    }
    // The index counts in the tree read by this call. After key 0 is deleted, the former key 1 is
    // found at index 0, so a loop that deletes as it enumerates must stay at 0.
    if (dwIndex >= key->subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    // The empty class text still needs room for its zero: a size of 1 suffices and comes back as
    // 0, a size of 0 fails before the name is copied.
    if (lpClass != nullptr && CopyName("", lpClass, lpcchClass) != ERROR_SUCCESS) {
        return ERROR_MORE_DATA;
    }
    if (lpftLastWriteTime != nullptr) {
        *lpftLastWriteTime = FILETIME{0, 0};
    }
    // Map iterators step one entry at a time, so reaching the entry takes time in proportion to
    // dwIndex.
    return CopyName(std::next(key->subkeys.begin(), dwIndex)->first, lpName, lpcchName);
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (lpSubKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, lpSubKey, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    // The root of a hive has no parent to be removed from, and RemoveKey relies on a path that is
    // not empty.
    if (target.sub.empty() && target.base.predefined) {
        return ERROR_ACCESS_DENIED;
    }
    return RemoveKey(target, false);
}

LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, lpSubKey, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    constexpr REGSAM kNeeded = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
    // All three rights must be there, not just one. KEY_READ and KEY_WRITE together make 0x2001F,
    // which lacks DELETE (0x10000) and is refused.
    if ((target.base.access & kNeeded) != kNeeded) {
        return ERROR_ACCESS_DENIED;
    }
    // Without a subkey the handle's own key stays, so its contents are cleared instead of its
    // entry being removed.
    return target.sub.empty() ? EmptyKey(target) : RemoveKey(target, true);
}
