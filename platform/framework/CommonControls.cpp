/*
 * Wraps image lists and the tree and list-view controls behind objects. The two control classes
 * keep no data of their own here: each call fills a structure on the stack where one is needed,
 * sends one message to the control's window and casts the reply, so the window must exist first.
 * Tree navigation runs through a single query helper that the public getters call with different
 * relations. The image list object instead holds a handle, which Create replaces, Detach gives up
 * and the destructor frees.
 */
#include "platform/framework/CommonControls.h"

#include "platform/window/Queue.h"

CImageList::~CImageList() {
    if (m_hImageList != nullptr) {
        ImageList_Destroy(m_hImageList);
    }
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    // Create may be called again on the same object: the old list goes first, because the
    // assignment below overwrites the only handle to it kept here. If the new creation fails, the
    // member ends up null and the old images are gone as well.
    if (m_hImageList != nullptr) {
        ImageList_Destroy(m_hImageList);
    }
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr ? TRUE : FALSE;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Add(m_hImageList, bitmap != nullptr ? bitmap->m_hObject : nullptr,
                         mask != nullptr ? mask->m_hObject : nullptr);
}

int CImageList::GetImageCount() const {
    return ImageList_GetImageCount(m_hImageList);
}

HIMAGELIST CImageList::Detach() {
    // Clearing the member is what passes ownership on: the destructor and a later Create both skip
    // a null handle, so the caller must now destroy the list.
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM lParam, HTREEITEM parent,
                                HTREEITEM insertAfter) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    // The mask decides which of the fields below count. With TVIF_TEXT alone, the control takes
    // the text and ignores the image, state and lParam arguments.
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = lParam;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CTreeCtrl::DeleteAllItems() {
    // Deleting TVI_ROOT removes the whole tree, since every item descends from it.
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
}

HTREEITEM CTreeCtrl::Next(HTREEITEM item, WPARAM relation) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(m_hWnd, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    // The control ignores the item for TVGN_ROOT, as it does for TVGN_CARET below, so null is
    // enough.
    return Next(nullptr, TVGN_ROOT);
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    return Next(item, TVGN_CHILD);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return Next(item, TVGN_NEXT);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return Next(nullptr, TVGN_CARET);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    // This asks for a real first child. An item that merely shows an expand button through its
    // child count, with nothing inserted below it yet, gives FALSE.
    return GetChildItem(item) != nullptr ? TRUE : FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(
        SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMA read{};
    read.mask = TVIF_PARAM | TVIF_HANDLE;
    read.hItem = item;
    // A failed read gives 0, which a caller cannot tell from an item whose stored data is 0.
    if (!SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read))) {
        return 0;
    }
    return static_cast<DWORD_PTR>(read.lParam);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEMA read{};
    read.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    read.hItem = item;
    // On failure both output arguments keep the values the caller put in them.
    if (!SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read))) {
        return FALSE;
    }
    image = read.iImage;
    selectedImage = read.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEMA change{};
    // Only the two image fields are marked valid, so the item's text, state and data stay as they
    // are.
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    change.hItem = item;
    change.iImage = image;
    change.iSelectedImage = selectedImage;
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
}

HIMAGELIST CTreeCtrl::SetImageList(CImageList* list, int type) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(type),
                    reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr)));
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMNA insert{};
    // A negative width leaves LVCF_WIDTH out, so the control ignores cx; a width of 0 is still
    // passed on and makes a column of no width. InsertColumn(2, "Size") thus sends cx -1 unmarked
    // and, through the fallback below, sub-item 2.
    insert.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM | (width >= 0 ? LVCF_WIDTH : 0);
    insert.fmt = format;
    insert.cx = width;
    insert.pszText = const_cast<LPSTR>(heading);
    insert.iSubItem = subItem >= 0 ? subItem : column;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                                        reinterpret_cast<LPARAM>(&insert)));
}

int CListCtrl::InsertItem(int item, LPCSTR text) {
    LVITEMA insert{};
    insert.mask = LVIF_TEXT;
    insert.iItem = item;
    insert.pszText = const_cast<LPSTR>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    // LVM_SETITEMTEXTA takes the row from wParam and reads only the sub-item and text here, so no
    // mask is set. Sub-item 0 is the row's own label.
    LVITEMA change{};
    change.iSubItem = subItem;
    change.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item),
                                         reinterpret_cast<LPARAM>(&change)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}
