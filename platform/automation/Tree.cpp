/*
 * Reads tree and list views through their control messages, and works tree items with mouse
 * clicks. SelectTreeItem and ExpandTreeItem both go through Reach, which checks the window,
 * resolves the path to item handles and opens the branches above the target. The click point is
 * then worked out in screen coordinates and handed to ClickAt. Reading changes nothing in the
 * control, whereas finding a click point may scroll the tree.
 */
#include "platform/automation/Target.h"
#include "platform/controls/CommCtrl.h"
#include "platform/window/Queue.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace automation {

namespace {

constexpr int kMaxItemText = 1024;

HTREEITEM NextItem(HWND tree, HTREEITEM item, WPARAM relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// text must have room for kMaxItemText chars, and the returned pszText points into it, so the
// buffer has to outlive the result. The message carries plain pointers, so the tree must belong to
// this process.
std::optional<TVITEMA> ReadItem(HWND tree, HTREEITEM item, char* text) {
    TVITEMA read{};
    read.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
    read.hItem = item;
    read.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
    read.pszText = text;
    read.cchTextMax = kMaxItemText;
    text[0] = '\0';
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read))) {
        return std::nullopt;
    }
    return read;
}

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[kMaxItemText];
    return ReadItem(tree, item, text) ? std::string(text) : std::string();
}

bool IsExpanded(HWND tree, HTREEITEM item) {
    char text[kMaxItemText];
    std::optional<TVITEMA> read = ReadItem(tree, item, text);
    return read && (read->state & TVIS_EXPANDED);
}

// Depth first: each item is stored with its whole subtree, whether or not it is expanded. An item
// without children gets an empty list, as NextItem then returns null. A failed read ends the level
// and keeps the items already gathered.
std::vector<TreeItem> ReadLevel(HWND tree, HTREEITEM first) {
    std::vector<TreeItem> items;
    for (HTREEITEM item = first; item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
        char text[kMaxItemText];
        std::optional<TVITEMA> read = ReadItem(tree, item, text);
        if (!read) {
            break;
        }
        items.push_back(TreeItem{text, (read->state & TVIS_EXPANDED) != 0,
                                 (read->state & TVIS_SELECTED) != 0,
                                 ReadLevel(tree, NextItem(tree, item, TVGN_CHILD))});
    }
    return items;
}

// The items from a root down to the one the path names.
std::vector<HTREEITEM> Resolve(HWND tree, std::string_view path) {
    std::vector<HTREEITEM> chain;
    HTREEITEM level = NextItem(tree, nullptr, TVGN_ROOT);
    // For "a/b" the first pass matches "a" among the roots and moves to its children; the second
    // finds no slash, takes "b" and empties the path. Collapsed branches are searched too. The
    // first sibling with the exact text wins, and a name that matches nothing discards the whole
    // chain. An empty path gives an empty chain, which Reach reports as a missing item.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        HTREEITEM found = nullptr;
        for (HTREEITEM item = level; item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
            if (ItemText(tree, item) == name) {
                found = item;
                break;
            }
        }
        if (found == nullptr) {
            return {};
        }
        chain.push_back(found);
        level = NextItem(tree, found, TVGN_CHILD);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return chain;
}

HWND FirstTree(HWND window) {
    for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (ClassOf(c) == WC_TREEVIEWA) {
            return c;
        }
    }
    return nullptr;
}

std::optional<RECT> ItemRect(HWND tree, HTREEITEM item, bool labelOnly) {
    // Scrolls the item into view first, so that the rectangle describes a place where a click can
    // land.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT r{};
    std::memcpy(&r, &item, sizeof item); // the rectangle carries the item on the way in
    if (!SendMessageA(tree, TVM_GETITEMRECT, labelOnly ? TRUE : FALSE,
                      reinterpret_cast<LPARAM>(&r))) {
        return std::nullopt;
    }
    // A RECT is laid out as two POINTs, so both corners are converted from the tree's client
    // coordinates to the screen's in one call.
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Where the item's expand button is on the screen: the point left of its label that the tree
// itself calls its button.
std::optional<POINT> ButtonOf(HWND tree, HTREEITEM item) {
    std::optional<RECT> row = ItemRect(tree, item, false);
    std::optional<RECT> label = ItemRect(tree, item, true);
    if (!row || !label) {
        return std::nullopt;
    }
    LONG y = (label->top + label->bottom) / 2;
    // Walks left from the label one pixel at a time at mid-height. With a label from x 40 to 90
    // and y 20 to 36, it probes (39, 28), (38, 28) and so on to the row's left edge. The hit test
    // wants client coordinates, so each point is converted in the copy while x and y stay in
    // screen coordinates for the caller.
    for (LONG x = label->left - 1; x >= row->left; --x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, y};
        ScreenToClient(tree, &hit.pt);
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            return POINT{x, y};
        }
    }
    return std::nullopt;
}

Outcome ClickButtonOf(HWND window, HWND tree, HTREEITEM item) {
    std::optional<POINT> button = ButtonOf(tree, item);
    if (!button) {
        return Outcome::Failed("the item \"" + ItemText(tree, item) + "\" has no button");
    }
    return ClickAt(window, *button);
}

// The tree and the item of the path, with the branches above it opened by their buttons.
Outcome Reach(HWND window, std::string_view path, HWND& tree, HTREEITEM& item) {
    // tree and item are to be used only when the outcome is ok; a later failure can leave tree
    // already set.
    Target top = FindTopLevel(window);
    if (!top.ok()) {
        return top.failure;
    }
    tree = FirstTree(window);
    if (tree == nullptr) {
        return Outcome::Failed("the window has no tree");
    }
    if (!IsWindowEnabled(tree)) {
        return Outcome::Failed("the tree is disabled");
    }
    std::vector<HTREEITEM> chain = Resolve(tree, path);
    if (chain.empty()) {
        return Outcome::Failed("the tree has no item \"" + std::string(path) + "\"");
    }
    // Runs from the root down and stops before the last item: for "a/b/c" it opens a and b and
    // leaves c as it is.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        // A click on the button toggles the branch, so one that is already open must not be
        // clicked.
        if (!IsExpanded(tree, chain[i])) {
            if (Outcome opened = ClickButtonOf(window, tree, chain[i]); !opened.ok) {
                return opened;
            }
        }
    }
    item = chain.back();
    return Outcome{};
}

} // namespace

std::optional<std::vector<TreeItem>> TreeItemsOf(HWND control) {
    if (ClassOf(control) != WC_TREEVIEWA) {
        return std::nullopt;
    }
    return ReadLevel(control, NextItem(control, nullptr, TVGN_ROOT));
}

std::optional<std::vector<std::vector<std::string>>> ListRowsOf(HWND control) {
    if (ClassOf(control) != WC_LISTVIEWA) {
        return std::nullopt;
    }
    // Columns are counted by asking for each index until the control refuses one: with three
    // columns, index 3 fails and columns stays 3.
    int columns = 0;
    for (;; ++columns) {
        LVCOLUMNA column{};
        column.mask = LVCF_WIDTH;
        if (!SendMessageA(control, LVM_GETCOLUMNA, static_cast<WPARAM>(columns),
                          reinterpret_cast<LPARAM>(&column))) {
            break;
        }
    }
    std::vector<std::vector<std::string>> rows;
    auto count = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::string> texts;
        // Without columns each row still yields one text, the item's own label. The buffer starts
        // empty, so a cell that gives no text becomes an empty string and rows keep equal length.
        for (int column = 0; column < std::max(columns, 1); ++column) {
            char text[kMaxItemText] = "";
            LVITEMA read{};
            read.iSubItem = column;
            read.pszText = text;
            read.cchTextMax = kMaxItemText;
            SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&read));
            texts.emplace_back(text);
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

Outcome SelectTreeItem(HWND window, std::string_view path) {
    HWND tree = nullptr;
    HTREEITEM item = nullptr;
    if (Outcome reached = Reach(window, path, tree, item); !reached.ok) {
        return reached;
    }
    // Aims at the middle of the label rather than of the row, because a click beside the text need
    // not select the item.
    std::optional<RECT> label = ItemRect(tree, item, true);
    if (!label) {
        return Outcome::Failed("the item \"" + std::string(path) + "\" is not shown");
    }
    return ClickAt(window,
                   POINT{(label->left + label->right) / 2, (label->top + label->bottom) / 2});
}

Outcome ExpandTreeItem(HWND window, std::string_view path) {
    HWND tree = nullptr;
    HTREEITEM item = nullptr;
    if (Outcome reached = Reach(window, path, tree, item); !reached.ok) {
        return reached;
    }
    return ClickButtonOf(window, tree, item);
}

} // namespace automation
