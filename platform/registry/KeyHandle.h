#pragma once

// What a key handle stands for. The predefined keys are fixed values; every other handle is an
// entry of the process's handle table, so that a closed or made-up handle is told apart from a
// live one instead of being followed.

#include "platform/registry/HiveTree.h"
#include "platform/registry/Registry.h"

#include <optional>

struct KeyRef {
    Hive hive;
    KeyPath path; // below the hive's root
    REGSAM access;
    // A predefined key is always there: where its key is missing (HKEY_CLASSES_ROOT's base) it
    // reads as empty and is created by the first change below it.
    bool predefined;
};

// Nothing for a handle that is neither predefined nor open.
std::optional<KeyRef> ResolveKey(HKEY key);

HKEY OpenKeyHandle(KeyRef ref);

// False for a handle that is not open.
bool CloseKeyHandle(HKEY key);
