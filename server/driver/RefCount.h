#pragma once

// The reference counts of the server's objects.

#include "platform/types/WinTypes.h"

#include <atomic>

// Drops one reference and leaves the count in left. True when that was the last one: the
// caller then destroys the object, with the count standing at one meanwhile, so that a
// reference taken and dropped during the destruction cannot start it again. A release past
// zero changes nothing.
inline bool DropReference(std::atomic<ULONG>& count, ULONG& left) {
    ULONG current = count.load();
    do {
        if (current == 0) {
            left = 0;
            return false;
        }
    } while (!count.compare_exchange_weak(current, current - 1));
    left = current - 1;
    if (left > 0) {
        return false;
    }
    count = 1;
    return true;
}
