/*
 * Shows bitmaps in static controls by message, and manages the lifetime of a bitmap handle.
 * Loading and destruction both go through the one delete method, which leaves the object empty.
 */
#include "platform/framework/Controls.h"

#include "platform/resources/Resources.h"
#include "platform/window/Queue.h"

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

CBitmap::~CBitmap() {
    DeleteObject();
}

BOOL CBitmap::LoadBitmap(UINT id, HINSTANCE resources) {
    // The old bitmap goes before the load, so a failed load leaves the object empty rather than
    // holding the earlier picture.
    DeleteObject();
    m_hObject = LoadBitmapA(resources, MAKEINTRESOURCEA(static_cast<WORD>(id)));
    return m_hObject != nullptr ? TRUE : FALSE;
}

BOOL CBitmap::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // The global qualifier reaches the system function; without it the method would name itself.
    BOOL deleted = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return deleted;
}
