#pragma once

// The common controls: the tree view, the list view in report view, and image lists, with
// their documented messages, structures and values. Like the standard controls, the classes
// are registered once per process as global classes. They tell their parent what happens
// through WM_NOTIFY: wParam is the control's id, lParam points at a structure that begins with
// an NMHDR. The parent's handler may destroy the control; the control then does nothing more.

#include "platform/window/Queue.h"
#include "platform/window/Window.h"

inline constexpr const char* WC_TREEVIEWA = "SysTreeView32";
inline constexpr const char* WC_LISTVIEWA = "SysListView32";

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Image lists: images of one size, kept in full colour whatever colour depth is asked for.
// Handles are checked, so a list that was destroyed draws nothing and fails every call.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

// initial and grow only reserve room: the list takes any number of images.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// A bitmap wider than the images gives as many images as fit whole, from the left; columns
// left over are dropped, and rows past the image height too. With ILC_MASK, the pixels that
// are not black in the mask bitmap are transparent; without a mask every pixel is drawn. Returns
// the index of the first image added, -1 when none is (a bitmap narrower than one image, or a bad
// handle).
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// Tree views. Item handles are never reused, so a handle of a deleted item (or of another
// tree) is refused instead of reaching another item. A change that the user makes (a click, a
// key) sends the notifications every time; TVM_EXPAND sends TVN_ITEMEXPANDINGA and
// TVN_ITEMEXPANDEDA only until the item has been expanded once (TVIS_EXPANDEDONCE), as
// documented. Selecting an item inside collapsed branches expands them, with their
// notifications; collapsing a branch that holds the selection selects the branch's item.
struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;

inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0x0FFFD));

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};

struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

inline constexpr UINT TV_FIRST = 0x1100;
// lParam TVINSERTSTRUCTA*; gives the new item, null when the parent or the item to insert
// after is not one of the tree's (the latter must be a child of the parent).
inline constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
// lParam the item, or TVI_ROOT (or null) for every item. When the selected item goes, its next
// sibling is selected, else its previous one, else its parent (none when all go), and
// TVN_SELCHANGEDA tells it (TVC_UNKNOWN, the deleted item as itemOld).
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
// wParam TVE_*, lParam the item.
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
// wParam TRUE for the label only, FALSE for the whole row; lParam a RECT* that holds the item
// on the way in. FALSE for an item inside a collapsed branch.
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
// wParam TVSIL_NORMAL, lParam the list; gives the previous one. The tree never destroys it.
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
// wParam TVGN_*, lParam the item it starts from.
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
// wParam TVGN_CARET or TVGN_FIRSTVISIBLE, lParam the item (null selects nothing).
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
inline constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;

inline constexpr WPARAM TVE_COLLAPSE = 0x0001;
inline constexpr WPARAM TVE_EXPAND = 0x0002;
inline constexpr WPARAM TVE_TOGGLE = 0x0003;

inline constexpr WPARAM TVGN_ROOT = 0x0000;
inline constexpr WPARAM TVGN_NEXT = 0x0001;
inline constexpr WPARAM TVGN_PREVIOUS = 0x0002;
inline constexpr WPARAM TVGN_PARENT = 0x0003;
inline constexpr WPARAM TVGN_CHILD = 0x0004;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 0x0006;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr WPARAM TVGN_CARET = 0x0009;
inline constexpr WPARAM TVGN_LASTVISIBLE = 0x000A;

inline constexpr WPARAM TVSIL_NORMAL = 0;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;

// The action of TVN_SELCHANGINGA and TVN_SELCHANGEDA.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
// A nonzero answer to a "changing" or "expanding" notification stops the change.
inline constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
inline constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
inline constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;

// List views, shown as reports: a header row with the column titles, then one row per item
// with its sub-items' texts cut to their columns. Rows are selected by a click (one at a time)
// or with LVM_SETITEMA; each change of an item's state sends LVN_ITEMCHANGED.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
// Gives the new item's index, or -1 (an item's own iSubItem must be 0).
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// wParam the item to start after (-1 for the first), lParam LVNI_*; gives an index or -1.
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
// wParam the item, lParam a RECT* whose left holds LVIR_* on the way in.
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
// wParam the item, lParam an LVITEMA* with iSubItem and the text or its buffer.
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;

inline constexpr LPARAM LVNI_ALL = 0x0000;
inline constexpr LPARAM LVNI_FOCUSED = 0x0001;
inline constexpr LPARAM LVNI_SELECTED = 0x0002;

inline constexpr LONG LVIR_BOUNDS = 0;
inline constexpr LONG LVIR_LABEL = 2;

inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
// A click on a column's title, unless the list has LVS_NOSORTHEADER; iSubItem is the column.
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
