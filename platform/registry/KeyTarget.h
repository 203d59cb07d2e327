#pragma once

// The key a registry call works on: the handle's own key and a subkey path below it.

#include "platform/registry/KeyHandle.h"

struct KeyTarget {
    KeyRef base;
    KeyPath sub;

    KeyPath Full() const;
};

// ERROR_INVALID_HANDLE for a handle that is not open; ERROR_INVALID_PARAMETER for a path with
// an empty name, a name over the limits, or more levels than the registry holds. A null or
// empty subKey names the handle's own key.
[[nodiscard]] DWORD ResolveTarget(HKEY key, LPCSTR subKey, KeyTarget& target);

// The handle's key in root for reading. A key that is gone gives ERROR_KEY_DELETED; a
// predefined key whose key is missing reads as an empty key.
const HiveKey* ReadBase(const HiveKey& root, const KeyRef& ref, DWORD& error);

// The handle's key in root for changing. A missing predefined key is created when create is
// true, else it gives ERROR_FILE_NOT_FOUND.
HiveKey* ChangeBase(HiveKey& root, const KeyRef& ref, bool create, bool& changed, DWORD& error);

// Copies a key or value name into a buffer of *size characters, then *size is the name's length;
// ERROR_MORE_DATA when the name and its terminating zero do not fit.
[[nodiscard]] DWORD CopyName(const std::string& name, LPSTR buffer, DWORD* size);

// Whether the rights include any that change a key.
bool AsksToWrite(REGSAM access);
