#pragma once

// The framework's wrappers of the common controls and of image lists. A control's wrapper only
// names its control; an image list's wrapper owns its list and destroys it when it goes, unless
// it was detached.

#include "platform/controls/CommCtrl.h"
#include "platform/framework/Controls.h"

class CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The index of the first image added, -1 for none.
    int Add(CBitmap* bitmap, CBitmap* mask);
    int GetImageCount() const;
    // The list is no longer this object's to destroy.
    HIMAGELIST Detach();

    HIMAGELIST m_hImageList = nullptr;
};

class CTreeCtrl : public CWnd {
public:
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                         UINT stateMask, LPARAM lParam, HTREEITEM parent, HTREEITEM insertAfter);
    BOOL DeleteAllItems();
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL SelectItem(HTREEITEM item);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // The list stays the caller's; gives the list set before.
    HIMAGELIST SetImageList(CImageList* list, int type);

private:
    HTREEITEM Next(HTREEITEM item, WPARAM relation) const;
};

class CListCtrl : public CWnd {
public:
    // A width of -1 leaves the list's default; a sub-item of -1 is the column's own index.
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    // The new row's index, -1 when it could not be added.
    int InsertItem(int item, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    BOOL DeleteAllItems();
    int GetItemCount() const;
};
