#pragma once

// The process-wide lists in which the objects of a browser window wait, under the id of the
// window's thread, for a partner of the same window: drivers for their band or toolbar button,
// bands for their driver. Browser windows run on threads of their own, so each list has a lock
// of its own, held only around the list. Entries are plain pointers that own nothing: an object
// leaves its list when it is destroyed, so that no one takes it afterwards.

#include "platform/types/WinTypes.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

template <class Object>
class WaitingList {
public:
    // At the end of the list; an object added again keeps its one entry, now under threadId.
    // False when memory runs out.
    [[nodiscard]] bool Add(DWORD threadId, Object* object) {
        std::lock_guard guard(m_lock);
        auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& waiting) { return waiting.object == object; });
        if (entry != m_entries.end()) {
            entry->threadId = threadId;
            return true;
        }
        try {
            m_entries.push_back({threadId, object});
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void Remove(Object* object) {
        std::lock_guard guard(m_lock);
        std::erase_if(m_entries, [&](const Entry& waiting) { return waiting.object == object; });
    }

    // The first object waiting under the thread's id, taken out of the list; null when none
    // waits there.
    Object* Take(DWORD threadId) {
        std::lock_guard guard(m_lock);
        auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& waiting) {
            return waiting.threadId == threadId;
        });
        if (found == m_entries.end()) {
            return nullptr;
        }
        Object* object = found->object;
        m_entries.erase(found);
        return object;
    }

private:
    struct Entry {
        DWORD threadId;
        Object* object;
    };

    std::mutex m_lock;
    std::vector<Entry> m_entries;
};
