/*
 * Keeps the listeners for dialog events and passes each event to them. TellDialogListeners copies
 * the list under the lock and calls with the lock released, so a listener may itself add or remove
 * listeners.
 */
#include "platform/window/DialogState.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Listeners {
    std::mutex lock;
    // Cookies count up, and the map is sorted by them, so listeners are called in the order they
    // were added.
    DWORD next = 1;
    std::map<DWORD, DialogEventListener> byCookie;
};

Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

} // namespace

DWORD AddDialogEventListener(DialogEventListener listener) {
    Listeners& all = TheListeners();
    std::lock_guard guard(all.lock);
    DWORD cookie = all.next++;
    all.byCookie.emplace(cookie, std::move(listener));
    return cookie;
}

void RemoveDialogEventListener(DWORD cookie) {
    Listeners& all = TheListeners();
    std::lock_guard guard(all.lock);
    all.byCookie.erase(cookie);
}

void TellDialogListeners(const DialogEvent& event) {
    std::vector<DialogEventListener> listeners;
    {
        Listeners& all = TheListeners();
        std::lock_guard guard(all.lock);
        for (const auto& [cookie, listener] : all.byCookie) {
            listeners.push_back(listener);
        }
    }
    // A listener removed during the round is still called in it if its turn had not come.
    for (const DialogEventListener& listener : listeners) {
        listener(event);
    }
}
