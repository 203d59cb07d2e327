/*
 * Stores the items in a map keyed by handle, while their order lives in vectors of handles:
 * m_roots for the top level and each item's children below it. Insert and Remove keep the parent
 * links, these vectors and the map in step, and the walks rely on that by dereferencing Find for
 * listed handles without a check. Rows derives the shown rows from the expanded states on each
 * call, so nothing has to be refreshed after a change.
 */
#include "platform/controls/TreeModel.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace {

// Shared by every tree of the process, so that no handle ever means two items.
std::atomic<UINT_PTR> g_nextItem{0x1000};

// Ignores case. The casts matter because tolower is undefined for negative char values other than
// EOF.
bool Before(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

TreeItem* TreeModel::Find(HTREEITEM item) {
    auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : &found->second;
}

const TreeItem* TreeModel::Find(HTREEITEM item) const {
    auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : &found->second;
}

// A parent other than null must exist, since the result of Find is not checked; TVI_ROOT has to be
// turned into null first, as Insert does.
std::vector<HTREEITEM>& TreeModel::SiblingsOf(HTREEITEM parent) {
    return parent == nullptr ? m_roots : Find(parent)->children;
}

const std::vector<HTREEITEM>& TreeModel::Siblings(HTREEITEM parent) const {
    return parent == nullptr ? m_roots : Find(parent)->children;
}

HTREEITEM TreeModel::Insert(HTREEITEM parent, HTREEITEM after, TreeItem item) {
    if (parent == TVI_ROOT) {
        parent = nullptr;
    }
    if (parent != nullptr && Find(parent) == nullptr) {
        return nullptr;
    }
    std::vector<HTREEITEM>& siblings = SiblingsOf(parent);
    auto at = siblings.end();
    if (after == TVI_FIRST) {
        at = siblings.begin();
    } else if (after == TVI_SORT) {
        // Stops at the first sibling that sorts after the new text, so equal texts keep their
        // order of insertion: "b" put among "A", "B", "C" lands before "C". The place is only
        // right if the siblings are already sorted.
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](HTREEITEM other) { return Before(item.text, Find(other)->text); });
    } else if (after != TVI_LAST && after != nullptr) {
        at = std::find(siblings.begin(), siblings.end(), after);
        if (at == siblings.end()) {
            return nullptr;
        }
        // vector::insert puts the new element before the iterator, so it has to move one past the
        // sibling named by after.
        ++at;
    }
    item.handle = reinterpret_cast<HTREEITEM>(g_nextItem.fetch_add(1));
    item.parent = parent;
    item.children.clear();
    // Read before the item is moved into the map.
    HTREEITEM handle = item.handle;
    siblings.insert(at, handle);
    m_items.emplace(handle, std::move(item));
    return handle;
}

void TreeModel::Remove(HTREEITEM item) {
    TreeItem* found = Find(item);
    if (found == nullptr) {
        return;
    }
    // A copy, because each recursive call erases its child from the original vector and would
    // upset a loop over it.
    std::vector<HTREEITEM> children = found->children;
    for (HTREEITEM child : children) {
        Remove(child);
    }
    // The item leaves its parent's list while its map entry still exists, since the entry is what
    // names the parent.
    std::erase(SiblingsOf(Find(item)->parent), item);
    m_items.erase(item);
}

void TreeModel::Clear() {
    m_items.clear();
    m_roots.clear();
}

HTREEITEM TreeModel::Next(HTREEITEM item) const {
    const TreeItem* found = Find(item);
    if (found == nullptr) {
        return nullptr;
    }
    const std::vector<HTREEITEM>& siblings = Siblings(found->parent);
    auto at = std::find(siblings.begin(), siblings.end(), item);
    return at + 1 < siblings.end() ? *(at + 1) : nullptr;
}

HTREEITEM TreeModel::Previous(HTREEITEM item) const {
    const TreeItem* found = Find(item);
    if (found == nullptr) {
        return nullptr;
    }
    const std::vector<HTREEITEM>& siblings = Siblings(found->parent);
    auto at = std::find(siblings.begin(), siblings.end(), item);
    return at != siblings.begin() ? *(at - 1) : nullptr;
}

HTREEITEM TreeModel::FirstChild(HTREEITEM item) const {
    if (item == nullptr || item == TVI_ROOT) {
        return m_roots.empty() ? nullptr : m_roots.front();
    }
    const TreeItem* found = Find(item);
    return found == nullptr || found->children.empty() ? nullptr : found->children.front();
}

bool TreeModel::HasChildren(const TreeItem& item) const {
    return !item.children.empty() || item.childFlag > 0;
}

bool TreeModel::IsBelow(HTREEITEM item, HTREEITEM ancestor) const {
    // The walk ends above the top level, where the parent is null and Find has no entry for it. An
    // item does not count as below itself.
    for (const TreeItem* found = Find(item); found != nullptr; found = Find(found->parent)) {
        if (found->parent == ancestor && ancestor != nullptr) {
            return true;
        }
    }
    return false;
}

void TreeModel::RowsBelow(const std::vector<HTREEITEM>& items, int depth,
                          std::vector<TreeRow>& rows) const {
    for (HTREEITEM handle : items) {
        rows.push_back(TreeRow{handle, depth});
        const TreeItem& item = *Find(handle);
        // A collapsed item hides its whole branch, but the items inside keep their own expanded
        // state. An expanded A with child B, followed by C, gives (A, 0), (B, 1), (C, 0).
        if (Expanded(item)) {
            RowsBelow(item.children, depth + 1, rows);
        }
    }
}

std::vector<TreeRow> TreeModel::Rows() const {
    std::vector<TreeRow> rows;
    RowsBelow(m_roots, 0, rows);
    return rows;
}

int TreeModel::RowOf(HTREEITEM item) const {
    std::vector<TreeRow> rows = Rows();
    auto at =
        std::find_if(rows.begin(), rows.end(), [&](const TreeRow& r) { return r.item == item; });
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

int TreeModel::Depth(HTREEITEM item) const {
    // Starting at -1 gives 0 for a top-level item, 1 for its child, and -1 for a handle that is
    // not in the tree.
    int depth = -1;
    for (const TreeItem* found = Find(item); found != nullptr; found = Find(found->parent)) {
        ++depth;
    }
    return depth;
}
