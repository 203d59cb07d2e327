#pragma once

// The list view's state and layout, shared by its procedure and its painting.

#include "platform/controls/ControlWindow.h"
#include "platform/controls/ScrollBar.h"

#include <string>
#include <vector>

struct ListColumn {
    std::string title;
    int width = 0;
    int format = LVCFMT_LEFT;
    int subItem = 0;
};

struct ListRow {
    std::vector<std::string> texts; // by sub-item
    LPARAM param = 0;
    int image = 0;
    UINT state = 0; // LVIS_SELECTED, LVIS_FOCUSED
};

struct ListState {
    ControlFont font;
    std::vector<ListColumn> columns;
    std::vector<ListRow> rows;
    bool focused = false;
    ScrollBars scroll;
};

struct ListMetrics {
    LONG header = 0;
    LONG rowHeight = 0;
};

ListMetrics MetricsOf(const ListState& state);
void UpdateLayout(HWND window, ListState& state);
LONG ColumnsWidth(const ListState& state);
// The row's rectangle in client coordinates (it may lie outside the view).
RECT RowRect(const ListState& state, const ListMetrics& metrics, int row);
// The first column's label of a row: its text's width, within the column.
RECT LabelRect(const ListState& state, const ListMetrics& metrics, int row, HDC measure);
void PaintList(HWND window, ListState& state);
