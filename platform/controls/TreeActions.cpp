/*
 * Carries out the tree view's changes, namely expanding, revealing, scrolling to, selecting and
 * deleting items, and tells the parent about them. The parent may alter the tree while it handles
 * a notice, so items are looked up again by handle afterwards instead of trusting an earlier
 * pointer. When a notice reports failure the functions return Outcome::Gone at once and leave the
 * state untouched, and callers must do the same. ExpandItem and SelectItem call each other:
 * closing a branch can move the selection, and selecting an item opens the branches above it.
 */
#include "platform/controls/TreeView.h"

#include <algorithm>
#include <vector>

namespace {

TVITEMA Describe(const TreeState& state, HTREEITEM handle) {
    TVITEMA out{};
    const TreeItem* item = state.model.Find(handle);
    // An unknown handle yields a zeroed item with an empty mask, which stands for "no item" in a
    // notice.
    if (item == nullptr) {
        return out;
    }
    out.mask =
        TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    out.hItem = handle;
    // The selected bit is worked out from state.selected here, so a description taken before a
    // selection change differs from one taken after it.
    out.state = item->state | (handle == state.selected ? TVIS_SELECTED : 0);
    out.stateMask = out.state;
    out.iImage = item->image;
    out.iSelectedImage = item->selectedImage;
    out.cChildren = state.model.HasChildren(*item) ? 1 : 0;
    out.lParam = item->param;
    return out;
}

[[nodiscard]] bool Notify(HWND window, UINT code, UINT action, const TVITEMA& oldItem,
                          const TVITEMA& newItem, LRESULT* answer = nullptr) {
    NMTREEVIEWA notice{};
    notice.action = action;
    notice.itemOld = oldItem;
    notice.itemNew = newItem;
    return NotifyParent(window, code, notice.hdr, answer);
}

// Turns a description taken while the item was selected into the old item of a change notice.
TVITEMA Unselected(TVITEMA item) {
    item.state &= ~TVIS_SELECTED;
    item.stateMask = item.state;
    return item;
}

} // namespace

Outcome ExpandItem(HWND window, TreeState& state, HTREEITEM item, WPARAM action, bool byUser) {
    TreeItem* found = state.model.Find(item);
    if (found == nullptr || !state.model.HasChildren(*found) || action < TVE_COLLAPSE ||
        action > TVE_TOGGLE) {
        return Outcome::Refused;
    }
    bool expanded = state.model.Expanded(*found);
    bool wanted = action == TVE_TOGGLE ? !expanded : action == TVE_EXPAND;
    // Nothing to change counts as success, and the parent hears nothing.
    if (wanted == expanded) {
        return Outcome::Done;
    }
    UINT code = wanted ? TVE_EXPAND : TVE_COLLAPSE;
    // A user's action is announced each time; a call from the program only until the item has been
    // expanded once.
    bool notify = byUser || (found->state & TVIS_EXPANDEDONCE) == 0;
    if (notify) {
        LRESULT stop = 0;
        if (!Notify(window, TVN_ITEMEXPANDINGA, code, TVITEMA{}, Describe(state, item), &stop)) {
            return Outcome::Gone;
        }
        // The handler may have removed the item, so the earlier pointer cannot be used. A nonzero
        // answer is the parent's veto.
        found = state.model.Find(item);
        if (stop != 0 || found == nullptr) {
            return Outcome::Refused;
        }
    }
    // Collapsing keeps TVIS_EXPANDEDONCE, so later expansions by the program stay silent.
    found->state =
        wanted ? found->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE : found->state & ~TVIS_EXPANDED;
    InvalidateRect(window, nullptr, TRUE);
    // The selection never hides in a closed branch: the branch's own item takes it.
    if (!wanted && state.selected != nullptr && state.model.IsBelow(state.selected, item) &&
        SelectItem(window, state, item, TVC_UNKNOWN) == Outcome::Gone) {
        return Outcome::Gone;
    }
    if (notify && !Notify(window, TVN_ITEMEXPANDEDA, code, TVITEMA{}, Describe(state, item))) {
        return Outcome::Gone;
    }
    return Outcome::Done;
}

Outcome RevealItem(HWND window, TreeState& state, HTREEITEM item, bool* expanded) {
    // Handles, not pointers, because each expansion below lets the parent change the tree.
    std::vector<HTREEITEM> closed;
    for (const TreeItem* found = state.model.Find(item); found != nullptr;
         found = state.model.Find(found->parent)) {
        const TreeItem* parent = state.model.Find(found->parent);
        if (parent != nullptr && !state.model.Expanded(*parent)) {
            // Inserting at the front puts the outermost branch first: for A > B > item with both
            // closed, the list is A, B.
            closed.insert(closed.begin(), parent->handle);
        }
    }
    for (HTREEITEM ancestor : closed) {
        if (ExpandItem(window, state, ancestor, TVE_EXPAND, true) == Outcome::Gone) {
            return Outcome::Gone;
        }
        if (expanded != nullptr) {
            *expanded = true;
        }
    }
    // A handler may have deleted the item while the branches opened.
    return state.model.Find(item) != nullptr ? Outcome::Done : Outcome::Refused;
}

bool ScrollToItem(HWND window, TreeState& state, HTREEITEM item) {
    // The row and page are only meaningful for the current layout, so it is refreshed first.
    UpdateLayout(window, state);
    int row = state.model.RowOf(item);
    ScrollAxis& axis = state.scroll.vertical;
    int before = axis.position;
    if (row >= 0 && row < axis.position) {
        axis.position = row;
    } else if (row >= 0 && row >= axis.position + std::max(1, axis.page)) {
        // Scrolls just far enough to make the row the last one in view: with a page of 5, row 7
        // gives position 3, which shows rows 3 to 7.
        axis.position = row - std::max(1, axis.page) + 1;
    }
    axis.Clamp();
    if (axis.position != before) {
        InvalidateRect(window, nullptr, TRUE);
    }
    return axis.position != before;
}

Outcome SelectItem(HWND window, TreeState& state, HTREEITEM item, UINT how) {
    // A null item is valid and clears the selection.
    if (item != nullptr && state.model.Find(item) == nullptr) {
        return Outcome::Refused;
    }
    if (item == state.selected) {
        return Outcome::Done;
    }
    TVITEMA before = Describe(state, state.selected);
    LRESULT stop = 0;
    if (!Notify(window, TVN_SELCHANGINGA, how, before, Describe(state, item), &stop)) {
        return Outcome::Gone;
    }
    if (stop != 0 || (item != nullptr && state.model.Find(item) == nullptr)) {
        return Outcome::Refused;
    }
    if (item != nullptr) {
        // Opens the branches before the selection moves, so that the item has a row when
        // ScrollToItem asks for it.
        Outcome revealed = RevealItem(window, state, item, nullptr);
        if (revealed != Outcome::Done) {
            return revealed;
        }
    }
    state.selected = item;
    ScrollToItem(window, state, item);
    InvalidateRect(window, nullptr, TRUE);
    if (!Notify(window, TVN_SELCHANGEDA, how, Unselected(before), Describe(state, item))) {
        return Outcome::Gone;
    }
    return Outcome::Done;
}

Outcome DeleteItems(HWND window, TreeState& state, HTREEITEM item) {
    bool all = item == nullptr || item == TVI_ROOT;
    const TreeItem* found = all ? nullptr : state.model.Find(item);
    if (!all && found == nullptr) {
        return Outcome::Refused;
    }
    HTREEITEM selected = state.selected;
    bool selectionGoes =
        selected != nullptr && (all || selected == item || state.model.IsBelow(selected, item));
    // The successor is chosen before the removal, while the neighbours and the parent can still be
    // found. Clearing the whole tree leaves it null.
    HTREEITEM next = nullptr;
    if (selectionGoes && !all) {
        next = state.model.Next(item);
        next = next != nullptr ? next : state.model.Previous(item);
        next = next != nullptr ? next : found->parent;
    }
    TVITEMA before = Unselected(Describe(state, selected));
    if (all) {
        state.model.Clear();
    } else {
        state.model.Remove(item);
    }
    if (selectionGoes) {
        // Replaced before the notice goes out, so the handler does not find a deleted item
        // selected. This change is only reported afterwards; the parent is not asked first.
        state.selected = next;
    }
    InvalidateRect(window, nullptr, TRUE);
    if (selectionGoes &&
        !Notify(window, TVN_SELCHANGEDA, TVC_UNKNOWN, before, Describe(state, next))) {
        return Outcome::Gone;
    }
    return Outcome::Done;
}
