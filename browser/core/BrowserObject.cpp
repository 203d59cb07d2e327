/*
 * Carries calls on a window's browser object to the BrowserFrame behind it. Navigate and the three
 * getters ask Frame() for the window and answer E_FAIL when it gives null, which it does after
 * Detach or on another thread. The getters check the caller's pointer first and clear its target
 * before that, so a refused call leaves null or zero behind. Connection point requests go to
 * m_events and do not need the frame.
 */
#include "browser/core/BrowserObject.h"

#include "browser/document/Bstr.h"

BrowserObject::BrowserObject(BrowserFrame& frame)
    : m_frame(&frame), m_thread(GetCurrentThreadId()),
      m_events(ComPtr<ConnectionPoint>::Adopt(new ConnectionPoint(this, DIID_DWebBrowserEvents2))) {
}

BrowserObject::~BrowserObject() {
    m_events->Close();
}

void BrowserObject::Detach() {
    // Cleared before the sinks are let go, so a sink that calls back during Close already finds
    // the window gone.
    m_frame = nullptr;
    m_events->Close();
}

// The window's state belongs to its thread, as an apartment's objects do; a call from another
// thread is refused rather than let race with it.
BrowserFrame* BrowserObject::Frame() const {
    // The thread is compared first, so a call from another thread does not even read m_frame.
    return GetCurrentThreadId() == m_thread ? m_frame : nullptr;
}

HRESULT BrowserObject::Navigate(BSTR url, VARIANT*, VARIANT* targetFrameName, VARIANT*, VARIANT*) {
    BrowserFrame* frame = Frame();
    if (frame == nullptr) {
        return E_FAIL;
    }
    if (url == nullptr || SysStringLen(url) == 0) {
        return E_INVALIDARG;
    }
    frame->NavigateTo(TextOfBstr(url), TargetFrameName(targetFrameName));
    return S_OK;
}

HRESULT BrowserObject::get_Document(IDispatch** document) {
    if (document == nullptr) {
        return E_POINTER;
    }
    *document = nullptr;
    BrowserFrame* frame = Frame();
    if (frame == nullptr) {
        return E_FAIL;
    }
    return AnswerDocument(frame->TopPage(), document);
}

HRESULT BrowserObject::get_LocationURL(BSTR* url) {
    if (url == nullptr) {
        return E_POINTER;
    }
    *url = nullptr;
    BrowserFrame* frame = Frame();
    if (frame == nullptr) {
        return E_FAIL;
    }
    return AnswerBstr(frame->LocationURL(), url);
}

HRESULT BrowserObject::get_HWND(SHANDLE_PTR* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = 0;
    BrowserFrame* frame = Frame();
    if (frame == nullptr) {
        return E_FAIL;
    }
    *window = reinterpret_cast<SHANDLE_PTR>(frame->FrameWindow());
    return S_OK;
}

HRESULT BrowserObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points != nullptr) {
        *points = nullptr;
    }
    return E_NOTIMPL;
}

HRESULT BrowserObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    return m_events->FindFor(iid, point);
}
