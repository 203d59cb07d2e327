/*
 * Answers questions about the window tree: parents, siblings, descendants and controls by id. Each
 * query takes the lock itself, so none may be called with it held. The enumerations copy the
 * handles under the lock and release it before the first callback, which may therefore call back
 * into the window system.
 */
#include "platform/window/State.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Depth first, without the parent itself: if A holds B and C, and B holds D, the result is B, D,
// C.
void CollectLocked(const Window& parent, std::vector<HWND>& into) {
    for (HWND child : parent.children) {
        into.push_back(child);
        if (std::shared_ptr<Window> w = FindLocked(child)) {
            CollectLocked(*w, into);
        }
    }
}

BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC callback, LPARAM param) {
    if (callback == nullptr) {
        return FALSE;
    }
    for (HWND window : windows) {
        // An earlier callback may have destroyed this window, so each handle is checked just
        // before its turn. Windows created meanwhile are not visited.
        if (IsWindow(window) && !callback(window, param)) {
            break;
        }
    }
    return TRUE;
}

} // namespace

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The process id is optional, and the same for every window.
    if (processId != nullptr) {
        *processId = static_cast<DWORD>(::getpid());
    }
    return w->thread;
}

HWND GetParent(HWND window) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Null for a top-level window without an owner.
    return w->IsChild() ? w->parent : w->owner;
}

HWND GetWindow(HWND window, UINT command) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (command == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (command == GW_OWNER) {
        return w->owner;
    }
    // The window is expected in its own sibling list. Among A, B, C, the next after B is C and the
    // previous is A; past either end the answer is null.
    const std::vector<HWND>& siblings = SiblingsLocked(*w);
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return at > siblings.begin() ? *(at - 1) : nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    std::lock_guard guard(System().lock);
    // InSubtreeLocked counts the root itself, so that case is excluded first. Deeper descendants
    // count as well.
    return window != parent && InSubtreeLocked(parent, window) ? TRUE : FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> windows;
    {
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> w = FindLocked(parent);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        CollectLocked(*w, windows);
    }
    return Enumerate(windows, callback, param);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> windows;
    {
        std::lock_guard guard(System().lock);
        windows = System().topLevels;
    }
    return Enumerate(windows, callback, param);
}

HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(dialog);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND child : w->children) {
        // Only direct children are searched, and the topmost wins when ids repeat. Every handle in
        // children must still be in the table, as the result of FindLocked is used unchecked.
        if (FindLocked(child)->id == id) {
            return child;
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    // A result of 0 may mean an unknown handle, a top-level window or a child whose id is 0.
    return w != nullptr && w->IsChild() ? static_cast<int>(w->id) : 0;
}
