#pragma once

// The items of a tree view and how to walk them, without any window.

#include "platform/controls/CommCtrl.h"

#include <map>
#include <string>
#include <vector>

struct TreeItem {
    HTREEITEM handle = nullptr;
    HTREEITEM parent = nullptr; // null for an item at the top level
    std::vector<HTREEITEM> children;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    LPARAM param = 0;
    UINT state = 0;     // TVIS_EXPANDED, TVIS_EXPANDEDONCE, TVIS_BOLD
    int childFlag = -1; // cChildren as given with TVIF_CHILDREN; -1 when never given
};

// One row of the tree as shown: an item whose ancestors are all expanded.
struct TreeRow {
    HTREEITEM item;
    int depth;
};

class TreeModel {
public:
    TreeItem* Find(HTREEITEM item);
    const TreeItem* Find(HTREEITEM item) const;
    std::size_t Count() const { return m_items.size(); }

    // Null when the parent is not an item of the tree, or after is neither TVI_FIRST, TVI_LAST,
    // TVI_SORT nor a child of the parent.
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, TreeItem item);
    // The item and everything below it.
    void Remove(HTREEITEM item);
    void Clear();

    const std::vector<HTREEITEM>& Siblings(HTREEITEM parent) const;
    HTREEITEM Next(HTREEITEM item) const;
    HTREEITEM Previous(HTREEITEM item) const;
    HTREEITEM FirstChild(HTREEITEM item) const;
    // Whether it shows an expand button: it has children, or was said to have some.
    bool HasChildren(const TreeItem& item) const;
    bool Expanded(const TreeItem& item) const { return (item.state & TVIS_EXPANDED) != 0; }
    // Whether item lies below ancestor.
    bool IsBelow(HTREEITEM item, HTREEITEM ancestor) const;
    // The rows in order, and the index of an item's row (-1 inside a collapsed branch).
    std::vector<TreeRow> Rows() const;
    int RowOf(HTREEITEM item) const;
    int Depth(HTREEITEM item) const;

private:
    std::vector<HTREEITEM>& SiblingsOf(HTREEITEM parent);
    void RowsBelow(const std::vector<HTREEITEM>& items, int depth,
                   std::vector<TreeRow>& rows) const;

    std::map<HTREEITEM, TreeItem> m_items;
    std::vector<HTREEITEM> m_roots;
};
