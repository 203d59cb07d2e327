/*
 * Answers the tree view's window messages by reading or changing the TreeState. Handle offers each
 * message to the shared scrolling code first and then passes it to a handler, which decodes the
 * parameters and calls the model, the layout or an action. Changes made here only invalidate the
 * window; the layout is brought up to date where positions are needed. Selecting, expanding,
 * revealing and deleting notify the parent, which may destroy the tree, so after such a call a
 * handler must not touch the state unless the outcome is Done.
 */
#include "platform/controls/TreeView.h"

#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Register.h"
#include "platform/controls/ScrollingControl.h"

#include <cstring>

namespace {

// The state bits an item stores itself. TVIS_SELECTED is not among them: selection is the single
// handle in state.selected, and OnGetItem adds the bit when asked.
constexpr UINT kKeptStates = TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_BOLD;

// A text pointer of -1 asks the parent for the text each time it is needed, which this tree
// does not do: such an item shows no text.
std::string TextFrom(LPCSTR text) {
    if (text == nullptr || reinterpret_cast<INT_PTR>(text) == -1) {
        return {};
    }
    return text;
}

// Serves both inserting and changing: a field whose mask bit is absent keeps its value, which for
// a new item is the default from TreeItem.
void ApplyItem(TreeItem& item, const TVITEMA& in) {
    if (in.mask & TVIF_TEXT) {
        item.text = TextFrom(in.pszText);
    }
    if (in.mask & TVIF_IMAGE) {
        item.image = in.iImage;
    }
    if (in.mask & TVIF_SELECTEDIMAGE) {
        item.selectedImage = in.iSelectedImage;
    }
    if (in.mask & TVIF_PARAM) {
        item.param = in.lParam;
    }
    if (in.mask & TVIF_STATE) {
        UINT mask = in.stateMask & kKeptStates;
        // Replaces only the bits named in the mask. A bold item given TVIS_EXPANDED in both mask
        // and state ends up bold and expanded.
        item.state = (item.state & ~mask) | (in.state & mask);
    }
    if (in.mask & TVIF_CHILDREN) {
        item.childFlag = in.cChildren;
    }
}

LRESULT OnInsertItem(HWND window, TreeState& state, LPARAM lParam) {
    const auto* insert = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
    if (insert == nullptr) {
        return 0;
    }
    TreeItem item;
    ApplyItem(item, insert->item);
    HTREEITEM handle = state.model.Insert(insert->hParent, insert->hInsertAfter, std::move(item));
    // A refused insert leaves the model as it was, so there is nothing to repaint.
    if (handle != nullptr) {
        InvalidateRect(window, nullptr, TRUE);
    }
    return reinterpret_cast<LRESULT>(handle);
}

LRESULT OnGetItem(const TreeState& state, LPARAM lParam) {
    auto* out = reinterpret_cast<TVITEMA*>(lParam);
    const TreeItem* item = out != nullptr ? state.model.Find(out->hItem) : nullptr;
    if (item == nullptr) {
        return FALSE;
    }
    if (out->mask & TVIF_TEXT) {
        CopyTextOut(item->text, out->pszText, out->cchTextMax);
    }
    if (out->mask & TVIF_IMAGE) {
        out->iImage = item->image;
    }
    if (out->mask & TVIF_SELECTEDIMAGE) {
        out->iSelectedImage = item->selectedImage;
    }
    if (out->mask & TVIF_PARAM) {
        out->lParam = item->param;
    }
    if (out->mask & TVIF_STATE) {
        // The selected bit is merged in before the caller's stateMask is applied, so it is
        // returned only when asked for.
        UINT current = item->state | (item->handle == state.selected ? TVIS_SELECTED : 0);
        out->state = current & out->stateMask;
    }
    if (out->mask & TVIF_CHILDREN) {
        // A count stated through TVIF_CHILDREN is returned as given; with a negative flag the
        // answer is 1 or 0 according to the real children.
        out->cChildren = item->childFlag >= 0 ? item->childFlag : (item->children.empty() ? 0 : 1);
    }
    return TRUE;
}

LRESULT OnSetItem(HWND window, TreeState& state, LPARAM lParam) {
    const auto* in = reinterpret_cast<const TVITEMA*>(lParam);
    TreeItem* item = in != nullptr ? state.model.Find(in->hItem) : nullptr;
    if (item == nullptr) {
        return FALSE;
    }
    ApplyItem(*item, *in);
    // The whole window is invalidated, since a new text may widen the rows and with them the
    // horizontal scroll range.
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

HTREEITEM LastVisible(const TreeState& state) {
    std::vector<TreeRow> rows = state.model.Rows();
    return rows.empty() ? nullptr : rows.back().item;
}

// The row next to the item's (step -1 or 1), null past either end.
HTREEITEM VisibleNeighbour(const TreeState& state, HTREEITEM item, int step) {
    std::vector<TreeRow> rows = state.model.Rows();
    int row = state.model.RowOf(item);
    int next = row + step;
    // The row needs its own test: an item without a row gives -1, and a step of 1 would turn that
    // into 0 and wrongly name the first row.
    if (row < 0 || next < 0 || next >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    return rows[next].item;
}

LRESULT OnGetNextItem(HWND window, TreeState& state, WPARAM code, LPARAM lParam) {
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    const TreeItem* found = state.model.Find(item);
    HTREEITEM result = nullptr;
    switch (code) {
    case TVGN_ROOT:
        result = state.model.FirstChild(nullptr);
        break;
    case TVGN_NEXT:
        result = state.model.Next(item);
        break;
    case TVGN_PREVIOUS:
        result = state.model.Previous(item);
        break;
    case TVGN_PARENT:
        result = found != nullptr ? found->parent : nullptr;
        break;
    case TVGN_CHILD:
        result = found != nullptr || item == nullptr || item == TVI_ROOT
                     ? state.model.FirstChild(item)
                     : nullptr;
        break;
    case TVGN_FIRSTVISIBLE: {
        // Items may have gone since the last layout, so the scroll position is refreshed before it
        // serves as an index into the rows.
        UpdateLayout(window, state);
        std::vector<TreeRow> rows = state.model.Rows();
        int top = state.scroll.vertical.position;
        result = top < static_cast<int>(rows.size()) ? rows[top].item : nullptr;
        break;
    }
    // Visible here means not inside a collapsed branch; the row found may well be scrolled out of
    // view.
    case TVGN_NEXTVISIBLE:
        result = VisibleNeighbour(state, item, 1);
        break;
    case TVGN_PREVIOUSVISIBLE:
        result = VisibleNeighbour(state, item, -1);
        break;
    case TVGN_CARET:
        result = state.selected;
        break;
    case TVGN_LASTVISIBLE:
        result = LastVisible(state);
        break;
    default:
        break;
    }
    return reinterpret_cast<LRESULT>(result);
}

LRESULT OnSelectItem(HWND window, TreeState& state, WPARAM code, LPARAM lParam) {
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    if (code == TVGN_CARET) {
        // Refused and Gone both answer FALSE, and the state is not touched afterwards, as it may
        // no longer exist.
        return SelectItem(window, state, item, TVC_UNKNOWN) == Outcome::Done ? TRUE : FALSE;
    }
    if (code == TVGN_FIRSTVISIBLE) {
        // Clamp needs the present row count and page. It also means that an item near the end may
        // not reach the top, because the position stops at its limit.
        UpdateLayout(window, state);
        int row = state.model.RowOf(item);
        if (row < 0) {
            return FALSE;
        }
        state.scroll.vertical.position = row;
        state.scroll.vertical.Clamp();
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    return FALSE;
}

LRESULT OnEnsureVisible(HWND window, TreeState& state, LPARAM lParam) {
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    bool expanded = false;
    // An item in a collapsed branch has no row to scroll to, so its ancestors are expanded first.
    // Leaving on any other outcome also keeps a destroyed tree's state from being used.
    if (RevealItem(window, state, item, &expanded) != Outcome::Done) {
        return FALSE;
    }
    bool scrolled = ScrollToItem(window, state, item);
    // The message reports TRUE only when the tree scrolled and no branch had to be expanded, so
    // FALSE does not by itself mean failure.
    return scrolled && !expanded ? TRUE : FALSE;
}

LRESULT OnGetItemRect(HWND window, TreeState& state, WPARAM labelOnly, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr) {
        return FALSE;
    }
    HTREEITEM item = nullptr;
    // The caller passes the item's handle in the first bytes of the rectangle that receives the
    // answer. It is copied out before the rectangle is overwritten, and memcpy avoids reading a
    // RECT through a pointer of another type.
    std::memcpy(&item, rect, sizeof item);
    UpdateLayout(window, state);
    std::vector<TreeRow> rows = state.model.Rows();
    int index = state.model.RowOf(item);
    // An unknown item, or one in a collapsed branch, has no rectangle, and the caller's memory
    // stays as it was.
    if (index < 0) {
        return FALSE;
    }
    MeasureScope measure(state.font.Get());
    RowGeometry g = GeometryOf(window, state, MetricsOf(state), rows[index], index, measure.dc());
    *rect = labelOnly ? g.label : g.row;
    return TRUE;
}

LRESULT OnHitTest(HWND window, TreeState& state, LPARAM lParam) {
    auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
    if (info == nullptr) {
        return 0;
    }
    // HitTestTree sets the item to null before anything else, so a miss returns 0 and not what the
    // caller had left in hItem.
    info->flags = HitTestTree(window, state, info->pt, &info->hItem);
    return reinterpret_cast<LRESULT>(info->hItem);
}

LRESULT OnSetImageList(HWND window, TreeState& state, WPARAM which, LPARAM lParam) {
    if (which != TVSIL_NORMAL) {
        return 0;
    }
    // The old list is handed back, not destroyed. Row height and indent depend on the picture
    // size, but MetricsOf reads it afresh each time, so a repaint is enough.
    HIMAGELIST previous = state.images;
    state.images = reinterpret_cast<HIMAGELIST>(lParam);
    InvalidateRect(window, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT OnKeyDown(HWND window, TreeState& state, WPARAM key) {
    HTREEITEM current = state.selected;
    const TreeItem* item = state.model.Find(current);
    HTREEITEM target = nullptr;
    switch (key) {
    case VK_UP:
        // With nothing selected, both Up and Down start at the first top-level item.
        target = current == nullptr ? state.model.FirstChild(nullptr)
                                    : VisibleNeighbour(state, current, -1);
        break;
    case VK_DOWN:
        target = current == nullptr ? state.model.FirstChild(nullptr)
                                    : VisibleNeighbour(state, current, 1);
        break;
    case VK_HOME:
        target = state.model.FirstChild(nullptr);
        break;
    case VK_END:
        target = LastVisible(state);
        break;
    case VK_LEFT:
        // Left first collapses an open item and only on the next press moves to its parent. An
        // item marked expanded that has no children moves at once, and at the top level there is
        // no parent, so nothing happens.
        if (item != nullptr && state.model.HasChildren(*item) && state.model.Expanded(*item)) {
            ExpandItem(window, state, current, TVE_COLLAPSE, true);
            return 0;
        }
        target = item != nullptr ? item->parent : nullptr;
        break;
    case VK_RIGHT:
        if (item != nullptr && state.model.HasChildren(*item) && !state.model.Expanded(*item)) {
            ExpandItem(window, state, current, TVE_EXPAND, true);
            return 0;
        }
        // The null test is needed because FirstChild(nullptr) means the first top-level item,
        // which would make Right select it when nothing is selected.
        target = item != nullptr ? state.model.FirstChild(current) : nullptr;
        break;
    default:
        return 0;
    }
    if (target != nullptr) {
        SelectItem(window, state, target, TVC_BYKEYBOARD);
    }
    return 0;
}

LRESULT OnLeftButtonDown(HWND window, TreeState& state, LPARAM lParam) {
    SetFocus(window);
    // SetFocus sends messages before it returns, and a handler may destroy the window in response;
    // the state must not be used in that case.
    if (!IsWindow(window)) {
        return 0;
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UpdateLayout(window, state);
    // The scroll bars get the press before the rows do, and their layout has to be current for the
    // point to be judged correctly.
    if (state.scroll.Press(window, point)) {
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    HTREEITEM item = nullptr;
    UINT hit = HitTestTree(window, state, point, &item);
    // TVHT_ONITEM covers the picture and the label but not the button, so a click on the button
    // toggles the branch without selecting the item. Clicks on the indent or to the right of the
    // label do neither.
    if (hit & TVHT_ONITEMBUTTON) {
        ExpandItem(window, state, item, TVE_TOGGLE, true);
    } else if (hit & TVHT_ONITEM) {
        SelectItem(window, state, item, TVC_BYMOUSE);
    }
    return 0;
}

LRESULT Handle(HWND window, TreeState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // An empty optional means the shared code left the message alone; any value, even 0, is the
    // final answer.
    if (std::optional<LRESULT> handled =
            HandleScrollingControl(window, state, message, wParam, lParam)) {
        return *handled;
    }
    switch (message) {
    case WM_PAINT:
        PaintTree(window, state);
        return 0;
    case WM_SIZE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        return OnLeftButtonDown(window, state, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(window, state, wParam);
    case TVM_INSERTITEMA:
        return OnInsertItem(window, state, lParam);
    case TVM_DELETEITEM:
        return DeleteItems(window, state, reinterpret_cast<HTREEITEM>(lParam)) == Outcome::Done;
    case TVM_EXPAND:
        // TVE_TOGGLE is TVE_COLLAPSE and TVE_EXPAND combined, so the mask keeps just the action
        // and drops further flags. The last argument is false because a program asked; keys and
        // clicks pass true.
        return ExpandItem(window, state, reinterpret_cast<HTREEITEM>(lParam), wParam & TVE_TOGGLE,
                          false) == Outcome::Done;
    case TVM_GETITEMRECT:
        return OnGetItemRect(window, state, wParam, lParam);
    case TVM_GETCOUNT:
        // Counts all items, including those hidden in collapsed branches, so it can exceed the
        // number of rows.
        return static_cast<LRESULT>(state.model.Count());
    case TVM_GETIMAGELIST:
        return wParam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(state.images) : 0;
    case TVM_SETIMAGELIST:
        return OnSetImageList(window, state, wParam, lParam);
    case TVM_GETNEXTITEM:
        return OnGetNextItem(window, state, wParam, lParam);
    case TVM_SELECTITEM:
        return OnSelectItem(window, state, wParam, lParam);
    case TVM_GETITEMA:
        return OnGetItem(state, lParam);
    case TVM_SETITEMA:
        return OnSetItem(window, state, lParam);
    case TVM_HITTEST:
        return OnHitTest(window, state, lParam);
    case TVM_ENSUREVISIBLE:
        return OnEnsureVisible(window, state, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handle is given as a template argument together with its state type, so it receives the
    // TreeState by reference and does not look it up itself.
    return ControlProcedure<TreeState, Handle>(window, message, wParam, lParam);
}
