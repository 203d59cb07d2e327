/*
 * Maps key handles to the hive, path and rights they stand for. Opening stores a description in a
 * locked table shared by the process, resolving looks it up, and closing removes it. The
 * predefined keys are answered before the table is consulted.
 */
#include "platform/registry/KeyHandle.h"

#include "platform/registry/Registry.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<HKEY, std::unique_ptr<KeyRef>> open;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

} // namespace

std::optional<KeyRef> ResolveKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE) {
        return KeyRef{Hive::LocalMachine, {}, KEY_ALL_ACCESS, true};
    }
    if (key == HKEY_CURRENT_USER) {
        return KeyRef{Hive::CurrentUser, {}, KEY_ALL_ACCESS, true};
    }
    if (key == HKEY_CLASSES_ROOT) {
        return KeyRef{Hive::LocalMachine, {"Software", "Classes"}, KEY_ALL_ACCESS, true};
    }
    HandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    auto found = table.open.find(key);
    if (found == table.open.end()) {
        return std::nullopt;
    }
    // Returns a copy, so the caller can go on using it after the lock is released, even if another
    // thread closes the handle.
    return *found->second;
}

HKEY OpenKeyHandle(KeyRef ref) {
    auto entry = std::make_unique<KeyRef>(std::move(ref));
    // The entry's own address is the handle, taken before the entry is moved into the table.
    auto handle = reinterpret_cast<HKEY>(entry.get());
    HandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    table.open.emplace(handle, std::move(entry));
    return handle;
}

bool CloseKeyHandle(HKEY key) {
    HandleTable& table = Handles();
    std::lock_guard guard(table.lock);
    return table.open.erase(key) == 1;
}
