/*
 * Gives a band its window and passes its focus changes to a callback; after Detach, GetWindow
 * yields null with E_FAIL and focus changes are ignored.
 */
#include "browser/window/BandSite.h"

void BandSite::Detach() {
    m_window = nullptr;
    m_focusChanged = nullptr;
}

HRESULT BandSite::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_window;
    return m_window != nullptr ? S_OK : E_FAIL;
}

HRESULT BandSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT BandSite::OnFocusChangeIS(IUnknown*, BOOL focus) {
    if (m_focusChanged) {
        m_focusChanged(focus != FALSE);
    }
    return S_OK;
}
