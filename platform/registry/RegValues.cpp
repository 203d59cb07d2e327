// The value functions: set, query, enumerate and delete the string values of a key.

#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyTarget.h"
#include "platform/registry/Registry.h"

#include <cstring>

namespace {

// The handle's key as the hive holds it now, for a call that needs the given right.
DWORD ReadKey(HKEY hKey, REGSAM needed, std::shared_ptr<const HiveKey>& root, const HiveKey*& key) {
    // Hands out root along with key because root owns the tree: the caller must keep it for as
    // long as it uses key or a value found in it.
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, nullptr, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    if ((target.base.access & needed) != needed) {
        return ERROR_ACCESS_DENIED;
    }
    if (DWORD read = ReadHive(target.base.hive, root); read != ERROR_SUCCESS) {
        return read;
    }
    DWORD error = ERROR_SUCCESS;
    key = ReadBase(*root, target.base, error);
    return key != nullptr ? ERROR_SUCCESS : error;
}

// Edits the handle's key under the hive's lock; edit returns whether it changed the key.
template <typename Edit>
DWORD ChangeKey(HKEY hKey, bool create, Edit edit) {
    KeyTarget target;
    if (DWORD resolved = ResolveTarget(hKey, nullptr, target); resolved != ERROR_SUCCESS) {
        return resolved;
    }
    // The handle's right is tested first, so a call without it neither takes the lock nor reads
    // the hive.
    if ((target.base.access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    return ChangeHive(target.base.hive, [&](HiveKey& root, bool& changed) {
        DWORD error = ERROR_SUCCESS;
        HiveKey* key = ChangeBase(root, target.base, create, changed, error);
        // ChangeBase may have set changed when it created a predefined key, so edit may raise the
        // flag but must not clear it.
        return key != nullptr ? edit(*key, changed) : error;
    });
}

// The size protocol of the query functions: the size needed is always reported, and the data
// is copied only into a buffer that holds all of it.
DWORD CopyData(const std::string& data, BYTE* buffer, DWORD* size) {
    auto needed = static_cast<DWORD>(data.size() + 1);
    // The callers refuse a buffer without a size, so a null size means that the data is not
    // wanted.
    if (size == nullptr) {
        return ERROR_SUCCESS;
    }
    // Kept before *size is overwritten, as the comparison below needs the caller's size. For
    // "abc", 4 bytes are needed: with a size of 3 the caller gets ERROR_MORE_DATA and reads 4.
    DWORD available = *size;
    *size = needed;
    if (buffer == nullptr) {
        return ERROR_SUCCESS;
    }
    if (available < needed) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, data.c_str(), needed);
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType,
                       const BYTE* lpData, DWORD cbData) {
    if (dwType != REG_SZ) {
        return ERROR_NOT_SUPPORTED;
    }
    std::string name = lpValueName != nullptr ? lpValueName : "";
    if ((lpData == nullptr && cbData != 0) || !ValidValueName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    const auto* text = reinterpret_cast<const char*>(lpData);
    // The search is bounded by cbData since the data need not hold a zero. The 5 bytes "ab", zero,
    // "cd" store "ab"; the 2 bytes "ab" without a zero are stored whole.
    const void* zero = cbData != 0 ? std::memchr(text, '\0', cbData) : nullptr;
    std::string data(text, zero != nullptr ? static_cast<const char*>(zero) - text : cbData);
    // The terminating zero counts towards the limit of 1048576, so the text itself may have at
    // most 1048575 bytes.
    if (data.size() >= MAX_VALUE_DATA_SIZE) {
        return ERROR_INVALID_PARAMETER;
    }
    // The edit moves name and data out of this call, so it is good for a single run. Passing true
    // lets a first value create the missing base of HKEY_CLASSES_ROOT.
    return ChangeKey(hKey, true, [&](HiveKey& key, bool& changed) {
        if (HiveValue* value = key.FindValue(name)) {
            // Writing the same data again is not a change. An existing value keeps its place and
            // the case of its name.
            changed = changed || value->data != data;
            value->data = std::move(data);
        } else {
            // Appended at the end, which keeps the values in creation order for RegEnumValueA.
            key.values.push_back({std::move(name), std::move(data)});
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, DWORD* lpReserved, DWORD* lpType,
                         BYTE* lpData, DWORD* lpcbData) {
    if (lpReserved != nullptr || (lpData != nullptr && lpcbData == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<const HiveKey> root;
    const HiveKey* key = nullptr;
    if (DWORD read = ReadKey(hKey, KEY_QUERY_VALUE, root, key); read != ERROR_SUCCESS) {
        return read;
    }
    const HiveValue* value = key->FindValue(lpValueName != nullptr ? lpValueName : "");
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (lpType != nullptr) {
        *lpType = REG_SZ;
    }
    return CopyData(value->data, lpData, lpcbData);
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName,
                      DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
    if (lpValueName == nullptr || lpcchValueName == nullptr || lpReserved != nullptr ||
        (lpData != nullptr && lpcbData == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::shared_ptr<const HiveKey> root;
    const HiveKey* key = nullptr;
    if (DWORD read = ReadKey(hKey, KEY_QUERY_VALUE, root, key); read != ERROR_SUCCESS) {
        return read;
    }
    if (dwIndex >= key->values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const HiveValue& value = key->values[dwIndex];
    // The name goes first, so a name buffer that is too short leaves type and data untouched. If
    // the data then does not fit, *lpcchValueName already holds the name's length, and the caller
    // must set it back to the buffer's size before trying again.
    if (DWORD copied = CopyName(value.name, lpValueName, lpcchValueName); copied != ERROR_SUCCESS) {
        return copied;
    }
    if (lpType != nullptr) {
        *lpType = REG_SZ;
    }
    return CopyData(value.data, lpData, lpcbData);
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    std::string name = lpValueName != nullptr ? lpValueName : "";
    // Passing false keeps a delete from creating a missing predefined key; the call then ends with
    // ERROR_FILE_NOT_FOUND, just as for a missing value.
    return ChangeKey(hKey, false, [&](HiveKey& key, bool& changed) {
        HiveValue* value = key.FindValue(name);
        if (value == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        // FindValue points into the vector, so the distance from its start is the index: 2 for the
        // third value. Later values move down by one, and their enumeration index with them.
        key.values.erase(key.values.begin() + (value - key.values.data()));
        changed = true;
        return ERROR_SUCCESS;
    });
}
