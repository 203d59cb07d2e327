#pragma once

// The framework's wrappers of the standard controls and of bitmaps. A control's wrapper only
// names its control (DDX_Control attaches it); a bitmap's wrapper owns its bitmap and deletes
// it when it goes.

#include "platform/controls/Controls.h"
#include "platform/framework/WinApp.h"
#include "platform/framework/Wnd.h"

class CButton : public CWnd {};
class CEdit : public CWnd {};

class CStatic : public CWnd {
public:
    // The picture to show; gives the one shown before. The bitmap stays the caller's.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap();

    // Bitmap resource id of the caller's current resource module: the default argument is
    // taken where the call is.
    BOOL LoadBitmap(UINT id, HINSTANCE resources = AfxGetResourceHandle());
    BOOL DeleteObject();
    operator HBITMAP() const { return m_hObject; }

    HBITMAP m_hObject = nullptr;
};
