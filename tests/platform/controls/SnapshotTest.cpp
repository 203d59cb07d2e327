
/*
 * Fills one parent window with buttons, statics, edit fields, a tree view and a list view in
 * varied states, then hands it to WriteSnapshot under the name controls.png. The controls are made
 * first, then given their content and state by messages, and the focus is placed last, so the
 * snapshot sees the finished window. InsertImaged builds the tree's rows, whose image numbers are
 * positions in an image list that the test creates and destroys itself. One pixel of the disabled
 * button is the sole value asserted; the picture is there for a person to look at.
 */
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "tests/platform/controls/ControlTest.h"
#include "tests/platform/controls/fixtures/ids.h"

namespace {

// Appends an item as the last child of its parent. The same index serves as normal and selected
// image, so selecting the item does not change its picture. The returned handle is what later
// calls pass as the parent.
HTREEITEM InsertImaged(HWND tree, HTREEITEM parent, LPCSTR text, int image) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// One of each control in a small window, as a person would see it.
class SnapshotTest : public ControlTest {};

TEST_F(SnapshotTest, EveryControlPaintsItself) {
    // SWP_NOMOVE makes the two zeros ignored; only the size changes. The controls below reach 500
    // across and 290 down, so they fit in 520 by 360.
    SetWindowPos(m_parent, nullptr, 0, 0, 520, 360, SWP_NOMOVE | SWP_NOZORDER);
    HWND ok = Make(WC_BUTTONA, "OK", BS_DEFPUSHBUTTON, RECT{10, 10, 80, 31}, 1);
    Make(WC_BUTTONA, "&Cancel", BS_PUSHBUTTON, RECT{90, 10, 160, 31}, 2);
    HWND off = Make(WC_BUTTONA, "Disabled", BS_PUSHBUTTON | WS_DISABLED, RECT{170, 10, 240, 31}, 3);
    HWND box =
        Make(WC_BUTTONA, "Always access to pages", BS_AUTOCHECKBOX, RECT{10, 40, 200, 55}, 4);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    Make(WC_BUTTONA, "Unticked", BS_AUTOCHECKBOX, RECT{10, 58, 200, 73}, 5);
    Make(WC_BUTTONA, "User Preference", BS_GROUPBOX, RECT{250, 40, 500, 120}, 6);
    // WS_GROUP starts a new radio group here. INFORM and WARN lack the style and so join it, which
    // makes the three exclude one another.
    HWND accept =
        Make(WC_BUTTONA, "ACCEPT", BS_AUTORADIOBUTTON | WS_GROUP, RECT{260, 60, 330, 75}, 7);
    Make(WC_BUTTONA, "INFORM", BS_AUTORADIOBUTTON, RECT{340, 60, 410, 75}, 8);
    Make(WC_BUTTONA, "WARN", BS_AUTORADIOBUTTON | WS_DISABLED, RECT{260, 80, 330, 95}, 9);
    SendMessageA(accept, BM_SETCHECK, BST_CHECKED, 0);
    Make(WC_STATICA, "According to your preference, the policy status of this page is:", SS_LEFT,
         RECT{10, 78, 160, 118}, -1);
    Make(WC_STATICA, "Centred", SS_CENTER, RECT{170, 80, 240, 95}, -1);
    // With SS_BITMAP the text names a resource: "#304" is bitmap number 304, looked up in the
    // module passed last.
    Make(WC_STATICA, "#304", SS_BITMAP, RECT{200, 40, 230, 70}, 4122, GetModuleHandleA(nullptr));
    Make(WC_STATICA, "URI", SS_LEFT, RECT{10, 122, 30, 134}, -1);
    Make(WC_EDITA, "http://www.example.com/w3c/p3p.xml#first", ES_READONLY | ES_AUTOHSCROLL,
         RECT{32, 120, 200, 138}, 4107, nullptr, WS_EX_CLIENTEDGE);
    Make(WC_EDITA, "warn", ES_READONLY | ES_CENTER | ES_AUTOHSCROLL, RECT{260, 125, 330, 143}, 4118,
         nullptr, WS_EX_CLIENTEDGE);
    HWND name = Make(WC_EDITA, "someone", ES_AUTOHSCROLL, RECT{340, 125, 500, 143}, 10, nullptr,
                     WS_EX_CLIENTEDGE);
    Make(WC_EDITA, "secret", ES_PASSWORD | ES_AUTOHSCROLL, RECT{340, 148, 500, 166}, 11, nullptr,
         WS_EX_CLIENTEDGE);
    HWND tree =
        Make(WC_TREEVIEWA, "", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
             RECT{10, 145, 200, 290}, 4101, nullptr, WS_EX_CLIENTEDGE);
    HINSTANCE program = GetModuleHandleA(nullptr);
    HIMAGELIST images = ImageList_Create(26, 16, ILC_COLOR24, 6, 10);
    // The order fixes the image numbers used below: 0 is the folder, 1 the open folder, 2 the
    // document.
    HBITMAP pictures[] = {LoadBitmapA(program, MAKEINTRESOURCEA(IDB_FOLDER)),
                          LoadBitmapA(program, MAKEINTRESOURCEA(IDB_FOLDER_OPEN)),
                          LoadBitmapA(program, MAKEINTRESOURCEA(IDB_DOCUMENT))};
    for (HBITMAP picture : pictures) {
        ImageList_Add(images, picture, nullptr);
    }
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    HTREEITEM policy = InsertImaged(tree, TVI_ROOT, "POLICY", 1);
    HTREEITEM statement = InsertImaged(tree, policy, "STATEMENT", 1);
    InsertImaged(tree, statement, "PURPOSE", 2);
    HTREEITEM recipient = InsertImaged(tree, statement, "RECIPIENT", 0);
    InsertImaged(tree, recipient, "ours", 2);
    InsertImaged(tree, statement, "RETENTION", 2);
    HTREEITEM data = InsertImaged(tree, policy, "DATA-GROUP", 0);
    InsertImaged(tree, data, "DATA", 2);
    InsertImaged(tree, policy, "ACCESS", 2);
    // Only POLICY and STATEMENT are opened, which is why they carry the open folder, while
    // RECIPIENT and DATA-GROUP stay closed with image 0.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(policy));
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(statement));
    // The next sibling of RECIPIENT is RETENTION; "ours" is its child and is not met on this walk.
    HTREEITEM retention = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(recipient)));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(retention));

    HWND list =
        Make(WC_LISTVIEWA, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
             RECT{210, 175, 400, 250}, 4111, nullptr, WS_EX_CLIENTEDGE);
    // The widths add up to 213 pixels, more than the 190 the list spans, so the columns do not fit
    // side by side in full.
    const std::pair<const char*, int> columns[] = {{"name", 50}, {"value", 163}};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = const_cast<LPSTR>(columns[i].first);
        column.cx = columns[i].second;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
    }
    const std::pair<const char*, const char*> rows[] = {
        {"required", "opt-in"}, {"category", "physical online"}, {"optional", "no"}};
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        // Only row 1, "category", asks for its state to be read. The selected state is filled in
        // for the other rows too, but without LVIF_STATE it is ignored.
        item.mask = LVIF_TEXT | (i == 1 ? LVIF_STATE : 0);
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(rows[i].first);
        item.state = item.stateMask = LVIS_SELECTED;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The same structure now describes the second column. LVM_SETITEMTEXTA takes the row from
        // wParam and the column from iSubItem.
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>(rows[i].second);
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    SetFocus(name);
    // Selects from offset 4 to the end, which is "one" in "someone". The focus then moves on to
    // OK, so the snapshot is taken with the default button focused.
    SendMessageA(name, EM_SETSEL, 4, -1);
    SetFocus(ok);
    WriteSnapshot(m_parent, "controls.png");
    EXPECT_EQ(Pixel(off, 2, 2), GetSysColor(COLOR_BTNFACE));
    // The list goes only after the snapshot, because the tree draws from it without owning it.
    // ImageList_Add copied the bitmaps, so they are still the test's to delete.
    ImageList_Destroy(images);
    for (HBITMAP picture : pictures) {
        DeleteObject(picture);
    }
}

} // namespace
