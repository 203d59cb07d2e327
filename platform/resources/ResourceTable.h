#pragma once

// How a module's compiled resources reach the platform: the source that the resource compiler
// generates holds one table and one registration object, so the table is registered while the
// module is loaded (static construction) and withdrawn when it is unloaded (static
// destruction), for programs and for libraries loaded at run time alike. Code that runs during
// the module's own static construction or destruction must not count on finding them.

#include "platform/types/WinTypes.h"

#include <cstddef>

struct ResourceEntry {
    WORD type;
    WORD name;
    const BYTE* data;
    DWORD size;
};

// The module is the one whose image holds the table. A module may register several tables;
// they are searched in the order they were registered.
void RegisterResourceTable(const ResourceEntry* entries, std::size_t count);
void UnregisterResourceTable(const ResourceEntry* entries);

class ResourceTableRegistration {
public:
    ResourceTableRegistration(const ResourceEntry* entries, std::size_t count)
        : m_entries(entries) {
        RegisterResourceTable(entries, count);
    }
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;
    ~ResourceTableRegistration() { UnregisterResourceTable(m_entries); }

private:
    const ResourceEntry* m_entries;
};
