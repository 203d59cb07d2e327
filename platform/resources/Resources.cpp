/*
 * Keeps resource tables grouped by module in one process-wide registry and answers lookups by
 * linear search. A handle from FindResourceA is the address of the matching entry inside the
 * registered table, and LoadResource and SizeofResource look for that address among the module's
 * entries before they use it. The registry stores only a pointer and a count, so a table must stay
 * in place until it is unregistered. One mutex guards registration, removal and search.
 */
#include "platform/resources/Resources.h"

#include "platform/module/Module.h"
#include "platform/resources/ResourceTable.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <vector>

namespace {

using Table = std::span<const ResourceEntry>;

struct Registry {
    std::mutex lock;
    std::map<HMODULE, std::vector<Table>> tables;
};

Registry& TheRegistry() {
    // Built on first use, so a table can register during static construction in whatever order
    // that runs.
    static Registry registry;
    return registry;
}

HMODULE Resolve(HMODULE module) {
    return module != nullptr ? module : GetModuleHandleA(nullptr);
}

const ResourceEntry* EntryOf(HRSRC resource) {
    return reinterpret_cast<const ResourceEntry*>(resource);
}

// The entry behind a handle, when it is one of the module's registered entries.
const ResourceEntry* CheckedEntry(HMODULE module, HRSRC resource) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.tables.find(Resolve(module));
    if (found != registry.tables.end()) {
        for (const Table& table : found->second) {
            for (const ResourceEntry& entry : table) {
                // Only addresses are compared, so a handle that matches no entry is never
                // dereferenced.
                if (&entry == EntryOf(resource)) {
                    return &entry;
                }
            }
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

} // namespace

void RegisterResourceTable(const ResourceEntry* entries, std::size_t count) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(entries), &module)) {
        return;
    }
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.tables[module].push_back(Table(entries, count));
}

void UnregisterResourceTable(const ResourceEntry* entries) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    for (auto it = registry.tables.begin(); it != registry.tables.end(); ++it) {
        auto& tables = it->second;
        auto match = std::find_if(tables.begin(), tables.end(),
                                  [&](const Table& table) { return table.data() == entries; });
        if (match == tables.end()) {
            continue;
        }
        tables.erase(match);
        // Dropping the empty list makes later searches of this module report that it has no
        // resource data. The erase invalidates the iterator, so the return must follow.
        if (tables.empty()) {
            registry.tables.erase(it);
        }
        return;
    }
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    auto found = registry.tables.find(Resolve(module));
    if (found == registry.tables.end()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    bool typeSeen = false;
    for (const Table& table : found->second) {
        for (const ResourceEntry& entry : table) {
            if (!IS_INTRESOURCE(type) || entry.type != reinterpret_cast<UINT_PTR>(type)) {
                continue;
            }
            typeSeen = true;
            if (IS_INTRESOURCE(name) && entry.name == reinterpret_cast<UINT_PTR>(name)) {
                return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry));
            }
        }
    }
    // With type 5 registered only under name 100, asking for type 5 and name 101 gives the name
    // error; a type without entries gives the type error.
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = CheckedEntry(module, resource);
    // No copy is made: the handle is the data pointer itself, which is why LockResource returns
    // its argument unchanged.
    return entry != nullptr ? const_cast<BYTE*>(entry->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = CheckedEntry(module, resource);
    return entry != nullptr ? entry->size : 0;
}
