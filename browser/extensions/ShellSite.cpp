/*
 * Hands out the frame's window handle and declines context-sensitive help.
 */
#include "browser/extensions/ShellSite.h"

HRESULT ShellSite::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_frame;
    return S_OK;
}

HRESULT ShellSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}
