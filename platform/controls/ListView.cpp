/*
 * Answers the messages of a list control that shows rows of text in columns under a header. Handle
 * offers each message to the shared scrolling code first, then passes list messages, clicks and
 * arrow keys to handlers that read or change the ListState. Selection and focus are set through
 * SetRowState, which tells the parent; the parent's handler may change the rows or destroy the
 * list, so after a false result the state must not be touched. Hit tests and row rectangles rest
 * on the scroll layout, so UpdateLayout has to run before them.
 */
#include "platform/controls/ListView.h"

#include "platform/controls/ControlDraw.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Register.h"
#include "platform/controls/ScrollingControl.h"

#include <algorithm>

namespace {

// The row states the list stores. Other bits of an item's state are dropped on the way in and so
// are not reported back.
constexpr UINT kKeptStates = LVIS_SELECTED | LVIS_FOCUSED;

bool ValidRow(const ListState& state, int index) {
    return index >= 0 && index < static_cast<int>(state.rows.size());
}

// A text pointer of -1 asks the parent for the text each time it is needed, which this list
// does not do: such an item shows no text.
std::string TextFrom(LPCSTR text) {
    if (text == nullptr || reinterpret_cast<INT_PTR>(text) == -1) {
        return {};
    }
    return text;
}

// subItem must not be negative; the callers check that or pass 0. Writing sub-item 3 of a row with
// one text grows the row to four texts, leaving 1 and 2 empty.
void SetText(ListRow& row, int subItem, LPCSTR text) {
    if (static_cast<int>(row.texts.size()) <= subItem) {
        row.texts.resize(static_cast<std::size_t>(subItem) + 1);
    }
    row.texts[subItem] = TextFrom(text);
}

// The old state comes from the caller, as the row already holds the new one. The row is not used
// after the parent has been told, since the handler may have removed it.
[[nodiscard]] bool NotifyChanged(HWND window, const ListRow& row, int index, UINT oldState) {
    NMLISTVIEW notice{};
    notice.iItem = index;
    notice.uNewState = row.state;
    notice.uOldState = oldState;
    notice.uChanged = LVIF_STATE;
    notice.lParam = row.param;
    return NotifyParent(window, LVN_ITEMCHANGED, notice.hdr);
}

// Changes the states in mask of one row. One row at a time has the focus; one row at a time
// is selected in a single-selection list, and after a click in any list (exclusive). False when
// the list is gone after the notifications.
[[nodiscard]] bool SetRowState(HWND window, ListState& state, int index, UINT value, UINT mask,
                               bool exclusive) {
    mask &= kKeptStates;
    UINT set = value & mask;
    // These bits are taken from the other rows. The focus always moves, but the selection is taken
    // away only in the exclusive cases: otherwise clear lacks that bit and the other rows stay
    // selected.
    UINT clear = set & LVIS_FOCUSED;
    if ((set & LVIS_SELECTED) && (exclusive || (StyleOf(window) & LVS_SINGLESEL))) {
        clear |= LVIS_SELECTED;
    }
    // All rows reach their final state before the first notification, so a handler that asks for
    // the selection sees the finished result. With row 0 selected and focused (3), a click on row
    // 2 leaves them at 0 and 3, and changed holds (0, 3) and (2, 0).
    std::vector<std::pair<int, UINT>> changed;
    for (int other = 0; ValidRow(state, other); ++other) {
        ListRow& row = state.rows[other];
        UINT before = row.state;
        row.state = other == index ? (row.state & ~mask) | set : row.state & ~clear;
        if (row.state != before) {
            changed.emplace_back(other, before);
        }
    }
    if (changed.empty()) {
        return true;
    }
    InvalidateRect(window, nullptr, TRUE);
    std::size_t count = state.rows.size();
    for (auto [row, before] : changed) {
        // A handler that adds or removes rows makes the remaining indexes meaningless.
        if (state.rows.size() != count) {
            break;
        }
        if (!NotifyChanged(window, state.rows[row], row, before)) {
            return false;
        }
    }
    return true;
}

// A position past the last column appends: 10 in a list of three columns becomes 3, which is also
// the result. Fields missing from the mask get defaults, the sub-item being the column's own
// position.
LRESULT OnInsertColumn(HWND window, ListState& state, WPARAM wParam, LPARAM lParam) {
    const auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
    if (in == nullptr) {
        return -1;
    }
    auto index = std::min<std::size_t>(wParam, state.columns.size());
    ListColumn column;
    column.title = (in->mask & LVCF_TEXT) ? TextFrom(in->pszText) : "";
    column.width = (in->mask & LVCF_WIDTH) ? std::max(0, in->cx) : 0;
    column.format = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
    column.subItem =
        (in->mask & LVCF_SUBITEM) ? std::max(0, in->iSubItem) : static_cast<int>(index);
    state.columns.insert(state.columns.begin() + static_cast<std::ptrdiff_t>(index), column);
    InvalidateRect(window, nullptr, TRUE);
    return static_cast<LRESULT>(index);
}

LRESULT OnGetColumn(const ListState& state, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<LVCOLUMNA*>(lParam);
    if (out == nullptr || wParam >= state.columns.size()) {
        return FALSE;
    }
    const ListColumn& column = state.columns[wParam];
    if (out->mask & LVCF_TEXT) {
        CopyTextOut(column.title, out->pszText, out->cchTextMax);
    }
    if (out->mask & LVCF_WIDTH) {
        out->cx = column.width;
    }
    if (out->mask & LVCF_FMT) {
        out->fmt = column.format;
    }
    if (out->mask & LVCF_SUBITEM) {
        out->iSubItem = column.subItem;
    }
    return TRUE;
}

LRESULT OnInsertItem(HWND window, ListState& state, LPARAM lParam) {
    const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
    if (in == nullptr || in->iSubItem != 0 || in->iItem < 0) {
        return -1;
    }
    auto index = std::min<std::size_t>(static_cast<std::size_t>(in->iItem), state.rows.size());
    ListRow row;
    row.texts.resize(1);
    if (in->mask & LVIF_TEXT) {
        SetText(row, 0, in->pszText);
    }
    if (in->mask & LVIF_PARAM) {
        row.param = in->lParam;
    }
    if (in->mask & LVIF_IMAGE) {
        row.image = in->iImage;
    }
    // The states are set once the row is in the list, not written into it beforehand, so that the
    // single-selection and focus rules reach the other rows and the parent is notified.
    UINT wanted = (in->mask & LVIF_STATE) ? in->state & in->stateMask & kKeptStates : 0;
    state.rows.insert(state.rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
    InvalidateRect(window, nullptr, TRUE);
    if (wanted != 0 &&
        !SetRowState(window, state, static_cast<int>(index), wanted, wanted, false)) {
        return -1;
    }
    return static_cast<LRESULT>(index);
}

LRESULT OnSetItem(HWND window, ListState& state, LPARAM lParam) {
    const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
    if (in == nullptr || !ValidRow(state, in->iItem) || in->iSubItem < 0) {
        return FALSE;
    }
    ListRow& row = state.rows[in->iItem];
    if (in->mask & LVIF_TEXT) {
        SetText(row, in->iSubItem, in->pszText);
    }
    // Text belongs to a sub-item, but the parameter, image and state belong to the whole row, so
    // they are taken only when sub-item 0 is addressed.
    if (in->iSubItem == 0 && (in->mask & LVIF_PARAM)) {
        row.param = in->lParam;
    }
    if (in->iSubItem == 0 && (in->mask & LVIF_IMAGE)) {
        row.image = in->iImage;
    }
    InvalidateRect(window, nullptr, TRUE);
    // The state comes last because the notifications may remove rows or destroy the list, after
    // which row and state could no longer be used.
    if (in->iSubItem == 0 && (in->mask & LVIF_STATE)) {
        return SetRowState(window, state, in->iItem, in->state, in->stateMask, false) ? TRUE
                                                                                      : FALSE;
    }
    return TRUE;
}

LRESULT OnGetItem(const ListState& state, LPARAM lParam) {
    auto* out = reinterpret_cast<LVITEMA*>(lParam);
    if (out == nullptr || !ValidRow(state, out->iItem) || out->iSubItem < 0) {
        return FALSE;
    }
    const ListRow& row = state.rows[out->iItem];
    if (out->mask & LVIF_TEXT) {
        std::string_view text = out->iSubItem < static_cast<int>(row.texts.size())
                                    ? std::string_view(row.texts[out->iSubItem])
                                    : std::string_view();
        CopyTextOut(text, out->pszText, out->cchTextMax);
    }
    if (out->mask & LVIF_PARAM) {
        out->lParam = row.param;
    }
    if (out->mask & LVIF_IMAGE) {
        out->iImage = row.image;
    }
    if (out->mask & LVIF_STATE) {
        out->state = row.state & out->stateMask;
    }
    return TRUE;
}

// The row comes from wParam; the structure's own iItem and mask are not looked at.
LRESULT OnSetItemText(HWND window, ListState& state, WPARAM wParam, LPARAM lParam) {
    const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
    auto index = static_cast<int>(wParam);
    if (in == nullptr || !ValidRow(state, index) || in->iSubItem < 0) {
        return FALSE;
    }
    SetText(state.rows[index], in->iSubItem, in->pszText);
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

LRESULT OnGetItemText(const ListState& state, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<LVITEMA*>(lParam);
    auto index = static_cast<int>(wParam);
    if (out == nullptr || !ValidRow(state, index) || out->iSubItem < 0) {
        return 0;
    }
    const ListRow& row = state.rows[index];
    std::string_view text = out->iSubItem < static_cast<int>(row.texts.size())
                                ? std::string_view(row.texts[out->iSubItem])
                                : std::string_view();
    return CopyTextOut(text, out->pszText, out->cchTextMax);
}

// The rows below move up by one and keep their states, which are stored in the rows; none inherits
// the deleted row's focus or selection.
LRESULT OnDeleteItem(HWND window, ListState& state, WPARAM wParam) {
    auto index = static_cast<int>(wParam);
    if (!ValidRow(state, index)) {
        return FALSE;
    }
    state.rows.erase(state.rows.begin() + index);
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

// Searches from the row after start, so -1 begins at row 0. With both flags a row must have both
// states; with neither, wanted is 0 and the next row matches at once.
LRESULT OnGetNextItem(const ListState& state, WPARAM wParam, LPARAM flags) {
    auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
    UINT wanted =
        (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
    for (int index = std::max(0, start + 1); index < static_cast<int>(state.rows.size()); ++index) {
        if ((state.rows[index].state & wanted) == wanted) {
            return index;
        }
    }
    return -1;
}

LRESULT OnGetItemRect(HWND window, ListState& state, WPARAM wParam, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    auto index = static_cast<int>(wParam);
    // rect carries the request in: its left field names the part wanted and is overwritten by the
    // answer, so it has to be read first.
    if (rect == nullptr || !ValidRow(state, index) ||
        (rect->left != LVIR_BOUNDS && rect->left != LVIR_LABEL)) {
        return FALSE;
    }
    UpdateLayout(window, state);
    ListMetrics metrics = MetricsOf(state);
    if (rect->left == LVIR_LABEL) {
        MeasureScope measure(state.font.Get());
        *rect = LabelRect(state, metrics, index, measure.dc());
    } else {
        *rect = RowRect(state, metrics, index);
    }
    return TRUE;
}

// Adds up the widths from the scrolled left edge. With the view at 0, scrolled by 30, and widths
// of 100 and 50, the columns end at 70 and 120, so x = 80 gives 1. A point right of the last
// column gives -1.
int ColumnAt(const ListState& state, LONG x) {
    LONG left = state.scroll.layout.view.left - state.scroll.horizontal.position;
    for (std::size_t c = 0; c < state.columns.size(); ++c) {
        left += state.columns[c].width;
        if (x < left) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

// A click on the header row: its column is told, unless the titles do not sort.
void ClickHeader(HWND window, const ListState& state, POINT point) {
    int column = ColumnAt(state, point.x);
    if (column < 0 || (StyleOf(window) & LVS_NOSORTHEADER)) {
        return;
    }
    NMLISTVIEW notice{};
    notice.iItem = -1;
    notice.iSubItem = column;
    notice.ptAction = point;
    (void)NotifyParent(window, LVN_COLUMNCLICK, notice.hdr);
}

LRESULT OnLeftButtonDown(HWND window, ListState& state, LPARAM lParam) {
    SetFocus(window);
    // Taking the focus runs message handlers that may destroy this window, and state with it, so
    // this is checked before state is used.
    if (!IsWindow(window)) {
        return 0;
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UpdateLayout(window, state);
    if (state.scroll.Press(window, point)) {
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    const RECT& view = state.scroll.layout.view;
    ListMetrics metrics = MetricsOf(state);
    if (!PtInRect(&view, point)) {
        return 0;
    }
    if (point.y < view.top + metrics.header) {
        ClickHeader(window, state, point);
        return 0;
    }
    // With position 5, a header of 19 and rows of 15, a press 50 below the top of the view gives 5
    // + 31 / 15 = 7. The divisor is kept at 1 or more to rule out a division by zero.
    int index = state.scroll.vertical.position +
                (point.y - view.top - metrics.header) / std::max<LONG>(1, metrics.rowHeight);
    bool onRow = ValidRow(state, index) && ColumnAt(state, point.x) >= 0;
    if (onRow) {
        (void)SetRowState(window, state, index, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED, true);
        return 0;
    }
    // A click beside the rows takes the selection away.
    for (int row = 0; ValidRow(state, row); ++row) {
        if ((state.rows[row].state & LVIS_SELECTED) &&
            !SetRowState(window, state, row, 0, LVIS_SELECTED, false)) {
            return 0;
        }
    }
    return 0;
}

LRESULT OnKeyDown(HWND window, ListState& state, WPARAM key) {
    if (key != VK_UP && key != VK_DOWN) {
        return 0;
    }
    int focused = static_cast<int>(OnGetNextItem(state, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    // With no focused row either key goes to row 0. Up on row 0 gives -1 and Down on the last row
    // gives the row count; ValidRow refuses both, so the focus does not wrap.
    int target = focused < 0 ? 0 : focused + (key == VK_UP ? -1 : 1);
    if (ValidRow(state, target)) {
        (void)SetRowState(window, state, target, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED, true);
    }
    return 0;
}

LRESULT Handle(HWND window, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    if (std::optional<LRESULT> handled =
            HandleScrollingControl(window, state, message, wParam, lParam)) {
        return *handled;
    }
    switch (message) {
    case WM_PAINT:
        PaintList(window, state);
        return 0;
    case WM_SIZE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        return OnLeftButtonDown(window, state, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(window, state, wParam);
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(state.rows.size());
    case LVM_GETITEMA:
        return OnGetItem(state, lParam);
    case LVM_SETITEMA:
        return OnSetItem(window, state, lParam);
    case LVM_INSERTITEMA:
        return OnInsertItem(window, state, lParam);
    case LVM_DELETEITEM:
        return OnDeleteItem(window, state, wParam);
    case LVM_DELETEALLITEMS:
        state.rows.clear();
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case LVM_GETNEXTITEM:
        return OnGetNextItem(state, wParam, lParam);
    case LVM_GETITEMRECT:
        return OnGetItemRect(window, state, wParam, lParam);
    case LVM_GETCOLUMNA:
        return OnGetColumn(state, wParam, lParam);
    case LVM_INSERTCOLUMNA:
        return OnInsertColumn(window, state, wParam, lParam);
    case LVM_GETITEMTEXTA:
        return OnGetItemText(state, wParam, lParam);
    case LVM_SETITEMTEXTA:
        return OnSetItemText(window, state, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

ListMetrics MetricsOf(const ListState& state) {
    MeasureScope measure(state.font.Get());
    LONG text = LineHeight(measure.dc());
    return ListMetrics{text + 6, text + 2};
}

LONG ColumnsWidth(const ListState& state) {
    LONG width = 0;
    for (const ListColumn& column : state.columns) {
        width += column.width;
    }
    return width;
}

// Refreshes state.scroll from the client size, the total column width and the row count. Run it
// after any of these may have changed and before using RowRect or ColumnAt.
void UpdateLayout(HWND window, ListState& state) {
    RECT client{};
    GetClientRect(window, &client);
    ListMetrics metrics = MetricsOf(state);
    state.scroll.Update(client, ColumnsWidth(state), static_cast<int>(state.rows.size()),
                        metrics.rowHeight, metrics.header);
}

// Rows are counted from the scroll position. With the view at 0, a header of 19, rows of 15 and
// position 5, row 7 spans 49 to 64, while row 4 starts at 4, behind the header.
RECT RowRect(const ListState& state, const ListMetrics& metrics, int row) {
    const RECT& view = state.scroll.layout.view;
    LONG left = view.left - state.scroll.horizontal.position;
    LONG top =
        view.top + metrics.header + (row - state.scroll.vertical.position) * metrics.rowHeight;
    return RECT{left, top, left + ColumnsWidth(state), top + metrics.rowHeight};
}

LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProcedure<ListState, Handle>(window, message, wParam, lParam);
}
