#include "platform/types/WinTypes.h"

#include <atomic>

namespace {
std::atomic<DWORD> g_nextThreadId{1};
}

// Ids are handed out in order of first use and never reused, so an id names one thread only,
// even after that thread has ended.
DWORD GetCurrentThreadId() {
    thread_local const DWORD id = g_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    return id;
}
