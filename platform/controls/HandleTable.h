#pragma once

// Objects behind handles that are numbers, never addresses and never reused, so that a stale
// or forged handle is refused instead of reaching another object or freed memory. Every use
// runs under the table's lock.

#include "platform/types/WinTypes.h"

#include <map>
#include <mutex>

template <class T>
class HandleTable {
public:
    explicit HandleTable(UINT_PTR first) : m_next(first) {}

    template <class Handle>
    Handle Add(T value) {
        std::lock_guard guard(m_lock);
        UINT_PTR key = m_next++;
        m_objects.emplace(key, std::move(value));
        return reinterpret_cast<Handle>(key);
    }
    bool Remove(const void* handle) {
        std::lock_guard guard(m_lock);
        return m_objects.erase(reinterpret_cast<UINT_PTR>(handle)) != 0;
    }
    // Runs use on the object under the lock; false, without running it, when the handle names
    // none.
    template <class Use>
    bool With(const void* handle, Use&& use) {
        std::lock_guard guard(m_lock);
        auto found = m_objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (found == m_objects.end()) {
            return false;
        }
        use(found->second);
        return true;
    }

private:
    std::mutex m_lock;
    std::map<UINT_PTR, T> m_objects;
    UINT_PTR m_next;
};
