/*
 * Tests the report-style list view by sending it the standard messages, clicking and typing into
 * it, and comparing the notes its parent records or the pixels it shows. The fixture's helpers
 * build a list with two columns, "name" of 50 pixels and "value" of 163, and then add, read and
 * click rows. Tests that compare notes first call Take to drop those from building the list, so
 * that what follows comes from the input alone.
 */
#include "tests/platform/controls/ControlTest.h"

namespace {

using Notes = std::vector<std::string>;

constexpr DWORD kListStyle =
    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | LVS_NOSORTHEADER;

class ListViewTest : public ControlTest {
protected:
    HWND List(DWORD style = kListStyle, int width = 250) {
        // The width is that of the whole window, and the client edge takes its border from it. The
        // default 250 leaves room for the columns' 213 pixels.
        HWND list = Make(WC_LISTVIEWA, "", style, RECT{10, 10, 10 + width, 160}, 4111, nullptr,
                         WS_EX_CLIENTEDGE);
        InsertColumn(list, 0, "name", 50);
        InsertColumn(list, 1, "value", 163);
        return list;
    }
    static int InsertColumn(HWND list, int index, LPCSTR title, int width) {
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.cx = width;
        column.pszText = const_cast<LPSTR>(title);
        return static_cast<int>(SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index),
                                             reinterpret_cast<LPARAM>(&column)));
    }
    // A row appended with its name, and its value set as a sub-item.
    static int AddRow(HWND list, LPCSTR name, LPCSTR value) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The current count is the index just past the last row, so the new row is appended.
        item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<LPSTR>(name);
        auto index = static_cast<int>(
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        // The value needs a message of its own: an insert with a non-zero iSubItem is refused, as
        // ColumnsAndRowsHoldTheirTexts checks.
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>(value);
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        return index;
    }
    static std::string Text(HWND list, int row, int subItem, int size = 64) {
        std::string text(static_cast<std::size_t>(size), '\0');
        LVITEMA item{};
        item.iSubItem = subItem;
        item.pszText = text.data();
        // The size counts the terminator, so 4 turns "physical" into "phy".
        item.cchTextMax = size;
        auto length = SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                                   reinterpret_cast<LPARAM>(&item));
        // Cut to the length the control returned, which drops the terminator and the unused rest;
        // a row that does not exist leaves an empty string.
        text.resize(static_cast<std::size_t>(length));
        return text;
    }
    static void ClickRow(HWND list, int row) {
        // On input, left says which part of the item is wanted; the control then overwrites the
        // whole rectangle.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&r)));
        // Five pixels in lies in the first column, and half way down keeps clear of the
        // neighbouring rows.
        Click(list, r.left + 5, (r.top + r.bottom) / 2);
    }
};

TEST_F(ListViewTest, ColumnsAndRowsHoldTheirTexts) {
    HWND list = List();
    char title[8];
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, "value");
    EXPECT_EQ(column.cx, 163);
    EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 2, reinterpret_cast<LPARAM>(&column)));

    EXPECT_EQ(AddRow(list, "category", "physical"), 0);
    EXPECT_EQ(AddRow(list, "optional", "no"), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(Text(list, 0, 0), "category");
    EXPECT_EQ(Text(list, 0, 1), "physical");
    EXPECT_EQ(Text(list, 1, 1), "no");
    EXPECT_EQ(Text(list, 1, 5), "") << "a sub-item never set is empty";
    EXPECT_EQ(Text(list, 0, 1, 4), "phy");
    EXPECT_EQ(Text(list, 2, 0), "");

    LVITEMA sub{};
    sub.mask = LVIF_TEXT;
    sub.iSubItem = 1;
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&sub)), -1);
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
    // The rows after a deleted one move up, so the old row 1 is now row 0.
    EXPECT_EQ(Text(list, 0, 0), "optional");
    EXPECT_FALSE(SendMessageA(list, LVM_DELETEITEM, 5, 0));
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, AClickSelectsOneRowAtATime) {
    HWND list = List();
    AddRow(list, "category", "physical");
    AddRow(list, "optional", "no");
    Take();
    ClickRow(list, 0);
    EXPECT_EQ(Take(), (Notes{"LVN_ITEMCHANGED 0 >SF"}));
    ClickRow(list, 1);
    // Row 0 is reported before row 1, both here, where row 1 gains the selection, and after VK_UP,
    // where row 0 does.
    EXPECT_EQ(Take(), (Notes{"LVN_ITEMCHANGED 0 SF>", "LVN_ITEMCHANGED 1 >SF"}));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    Press(VK_UP);
    EXPECT_EQ(Take(), (Notes{"LVN_ITEMCHANGED 0 >SF", "LVN_ITEMCHANGED 1 SF>"}));
    // Below the rows: nothing selected.
    RECT client{};
    GetClientRect(list, &client);
    Click(list, 20, client.bottom - 5);
    // A click on empty space clears the selection but leaves the focus on row 0.
    EXPECT_EQ(Take(), (Notes{"LVN_ITEMCHANGED 0 SF>F"}));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
}

TEST_F(ListViewTest, TheHeaderSortsNothingWhenToldNotTo) {
    struct Case {
        const char* name;
        DWORD style;
        Notes notes;
    } cases[] = {
        {"no sort header", kListStyle, {}},
        {"sort header", LVS_REPORT, {"LVN_COLUMNCLICK -1 column 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = List(c.style);
        Take();
        // x 80 is past the 50 pixels of the first column, so the click falls on the header of
        // column 1. A header click belongs to no row, hence the item -1.
        Click(list, 80, 5);
        EXPECT_EQ(Take(), c.notes);
        // Each case puts its list at the same place in the parent, so the old one must go before
        // the next is clicked.
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, ItShowsAHeaderRowAndRowsCutToTheirColumns) {
    // 186 is less than the columns' 213 pixels, which forces horizontal scrolling.
    HWND list = List(kListStyle, 186);
    AddRow(list, "a very long attribute name", "value");
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF white = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(Pixel(list, 30, 3), face) << "the header";
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The first row has to begin below the header.
    EXPECT_GT(r.top, 10);
    EXPECT_EQ(r.right - r.left, 50 + 163);
    // The name stops before its column ends.
    int ink = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
        // Columns 46 to 55 lie on both sides of the boundary at 50, so text that runs up to it or
        // spills over it counts as ink.
        for (LONG x = 46; x < 56; ++x) {
            ink += Pixel(list, x, y) != white ? 1 : 0;
        }
    }
    EXPECT_EQ(ink, 0);
    // The columns are wider than the list: a horizontal scroll bar at the bottom.
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_NE(Pixel(list, client.right / 2, client.bottom - 8), white);
}

TEST_F(ListViewTest, TheParentMayDestroyTheListFromItsNotification) {
    HWND list = List();
    AddRow(list, "category", "physical");
    // Destroying the parent takes the list with it while the list is still inside its own mouse
    // handling, so the list must not use its state once the notification returns.
    On(LVN_ITEMCHANGED, [this] { DestroyWindow(m_parent); });
    ClickRow(list, 0);
    EXPECT_FALSE(IsWindow(list));
}

} // namespace
