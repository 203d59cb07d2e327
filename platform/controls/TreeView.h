#pragma once

// The tree view's state, layout and actions, shared by its procedure, its painting and its
// hit-testing.

#include "platform/controls/ControlWindow.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TreeModel.h"

struct TreeState {
    ControlFont font;
    TreeModel model;
    HTREEITEM selected = nullptr;
    HIMAGELIST images = nullptr;
    bool focused = false;
    ScrollBars scroll;
};

struct TreeMetrics {
    LONG itemHeight = 0;
    LONG indent = 0;
    int imageWidth = 0;
    int imageHeight = 0;
};

// Where the parts of a row lie, in client coordinates.
struct RowGeometry {
    RECT row{};
    LONG buttonX = 0; // the centre of the button column; lines run there too
    LONG level = 0;   // how many indents the row has: its depth, plus one with lines at root
    RECT image{};
    RECT label{};
};

TreeMetrics MetricsOf(const TreeState& state);
// Lays out the scroll bars for the rows as they are now. The layout is made where it is used
// (painting, hit-testing, scrolling), not after each change, so that filling a tree of n items
// measures its texts once, not n times.
void UpdateLayout(HWND window, TreeState& state);
RowGeometry GeometryOf(HWND window, const TreeState& state, const TreeMetrics& metrics,
                       const TreeRow& row, int index, HDC measure);
// TVHT_* flags for a client point, and the item of the row there.
UINT HitTestTree(HWND window, TreeState& state, POINT point, HTREEITEM* item);
void PaintTree(HWND window, TreeState& state);

// What became of an action that notifies the parent, whose handler may destroy the tree.
enum class Outcome { Refused, Done, Gone };

Outcome ExpandItem(HWND window, TreeState& state, HTREEITEM item, WPARAM action, bool byUser);
Outcome SelectItem(HWND window, TreeState& state, HTREEITEM item, UINT how);
Outcome DeleteItems(HWND window, TreeState& state, HTREEITEM item);
// Expands the item's collapsed ancestors; expanded says whether any was.
Outcome RevealItem(HWND window, TreeState& state, HTREEITEM item, bool* expanded);
// Scrolls so that the item's row is in view; true when it scrolled.
bool ScrollToItem(HWND window, TreeState& state, HTREEITEM item);
