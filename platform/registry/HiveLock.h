#pragma once

// The lock that serialises the changes of the processes sharing a hive: an advisory lock on a
// file beside the hive, never on the hive itself, which every change replaces. Reads take no
// lock: since a hive is only ever replaced by a rename, a reader sees one whole version of it.
// The lock is held as long as the object lives.

#include "platform/types/WinTypes.h"

#include <string>

class HiveLock {
public:
    HiveLock() = default;
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    ~HiveLock();

    // Waits for the exclusive lock on lockPath, creating the file when needed. ERROR_SUCCESS or
    // why not.
    [[nodiscard]] DWORD Acquire(const std::string& lockPath);

private:
    int m_fd = -1;
};
