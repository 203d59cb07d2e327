/*
 * Keeps the process's pop-up menus as item lists behind handles, and the screen rectangles of
 * those being tracked. InsertMenuA edits a list in place inside the table's With call, while the
 * query functions work on a copy from ItemsOf. The rectangles are a separate map under its own
 * lock: ShowTracked fills it, GetMenuItemRect reads it and HideTracked empties it again.
 */
#include "platform/controls/ControlText.h"
#include "platform/controls/HandleTable.h"
#include "platform/controls/MenuTable.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// MF_STRING, MF_ENABLED and MF_BYCOMMAND are zero, so they pass the check without being listed.
constexpr UINT kSupportedFlags = MF_BYPOSITION | MF_SEPARATOR | MF_GRAYED | MF_DISABLED;

struct Menus {
    HandleTable<std::vector<MenuItem>> menus{0x3000};
    std::mutex lock; // of tracked
    std::map<HMENU, std::vector<RECT>> tracked;
};

// Never destroyed: a module's static destructors may still destroy menus.
Menus& TheMenus() {
    static Menus* menus = new Menus;
    return *menus;
}

// The item that position names: its index, by position or by command id.
std::optional<std::size_t> Locate(const std::vector<MenuItem>& items, UINT position, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (position >= items.size()) {
            return std::nullopt;
        }
        return position;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A separator is passed over even if its id matches; among items with the same id the
        // first one wins.
        if (!items[i].Separator() && items[i].id == position) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

HMENU CreatePopupMenu() {
    return TheMenus().menus.Add<HMENU>({});
}

BOOL DestroyMenu(HMENU menu) {
    if (!TheMenus().menus.Remove(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    // The empty callback is enough: With reports whether the handle named a menu.
    return TheMenus().menus.With(menu, [](const std::vector<MenuItem>&) {}) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    if (flags & ~kSupportedFlags) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // MF_BYPOSITION says how to read position and is no property of the item, so it is not stored.
    // A separator's text is dropped.
    MenuItem item{flags & ~MF_BYPOSITION, id,
                  (flags & MF_SEPARATOR) || text == nullptr ? std::string() : std::string(text)};
    bool placed = false;
    bool found = TheMenus().menus.With(menu, [&](std::vector<MenuItem>& items) {
        // The end is the default, which a command id of -1 keeps. In a menu of three items,
        // position 9 is cut to 3 and appends, while command id 9 without a match leaves at empty
        // and inserts nothing.
        std::optional<std::size_t> at = items.size();
        if (flags & MF_BYPOSITION) {
            at = std::min<std::size_t>(position, items.size());
        } else if (position != static_cast<UINT>(-1)) {
            at = Locate(items, position, flags);
        }
        if (at) {
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(*at), std::move(item));
            placed = true;
        }
    });
    if (!placed) {
        // found tells a valid menu without the wanted item from a handle that is no menu.
        SetLastError(found ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    std::optional<std::vector<MenuItem>> items = ItemsOf(menu);
    if (!items) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(items->size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::optional<std::vector<MenuItem>> items = ItemsOf(menu);
    if (!items || position < 0 || static_cast<std::size_t>(position) >= items->size()) {
        return static_cast<UINT>(-1);
    }
    return static_cast<UINT>((*items)[static_cast<std::size_t>(position)].id);
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags) {
    std::optional<std::vector<MenuItem>> items = ItemsOf(menu);
    // Locate runs only when there are items, so a bad handle ends in the same empty result and is
    // told apart below.
    std::optional<std::size_t> at = items ? Locate(*items, item, flags) : std::nullopt;
    if (!at) {
        SetLastError(items ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
        return 0;
    }
    const std::string& found = (*items)[*at].text;
    if (text == nullptr) {
        return static_cast<int>(found.size());
    }
    return CopyTextOut(found, text, maxCount);
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect) {
    Menus& all = TheMenus();
    std::lock_guard guard(all.lock);
    auto found = all.tracked.find(menu);
    if (rect == nullptr || found == all.tracked.end() || position >= found->second.size()) {
        return FALSE;
    }
    *rect = found->second[position];
    return TRUE;
}

// The copy is made inside With, so callers can use it at leisure; later edits of the menu do not
// show in it.
std::optional<std::vector<MenuItem>> ItemsOf(HMENU menu) {
    std::optional<std::vector<MenuItem>> copy;
    TheMenus().menus.With(menu, [&](const std::vector<MenuItem>& items) { copy = items; });
    return copy;
}

void ShowTracked(HMENU menu, std::vector<RECT> items) {
    Menus& all = TheMenus();
    std::lock_guard guard(all.lock);
    all.tracked[menu] = std::move(items);
}

void HideTracked(HMENU menu) {
    Menus& all = TheMenus();
    std::lock_guard guard(all.lock);
    all.tracked.erase(menu);
}
