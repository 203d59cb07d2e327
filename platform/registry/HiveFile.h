#pragma once

// Where hives live and how they are read and changed: <root>/registry/<HIVE NAME>.reg. A
// missing file is an empty hive; the first change creates it, HKEY_LOCAL_MACHINE's readable by
// every user (mode 0644) as the machine's settings are, HKEY_CURRENT_USER's private to its
// owner (0600). A file that exists is kept with the permissions it has.

#include "platform/registry/HiveTree.h"

#include <functional>
#include <memory>
#include <string>

std::string HiveFilePath(Hive hive);

// Whether this process may change the hive: write its file, or create it where there is none.
bool HiveWritable(Hive hive);

// The hive as its file holds it now. ERROR_SUCCESS; ERROR_BADDB for a file that is not a hive,
// ERROR_FILE_TOO_LARGE for one over the size limit, or why it cannot be read.
[[nodiscard]] DWORD ReadHive(Hive hive, std::shared_ptr<const HiveKey>& root);

// Reads the hive under its lock and lets change edit it; when change succeeds and reports a
// change, the file is replaced atomically before the lock is released. A failed change, or one
// that would make the file too large (ERROR_FILE_TOO_LARGE), leaves the file as it was.
using HiveChange = std::function<DWORD(HiveKey& root, bool& changed)>;
[[nodiscard]] DWORD ChangeHive(Hive hive, const HiveChange& change);
