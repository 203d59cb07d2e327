#include "browser/core/BrowserObject.h"

#include "browser/events/Bstr.h"

BrowserObject::BrowserObject(BrowserFrame& frame)
    : m_frame(&frame), m_thread(GetCurrentThreadId()),
      m_events(ComPtr<ConnectionPoint>::Adopt(new ConnectionPoint(this, DIID_DWebBrowserEvents2))) {
}

BrowserObject::~BrowserObject() {
    m_events->Close();
}

void BrowserObject::Detach() {
    m_frame = nullptr;
    m_events->Close();
}

// The window's state belongs to its thread, as an apartment's objects do; a call from another
// thread is refused rather than let race with it.
BrowserFrame* BrowserObject::Frame() const {
    return GetCurrentThreadId() == m_thread ? m_frame : nullptr;
}

HRESULT BrowserObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

HRESULT BrowserObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT BrowserObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return DISP_E_UNKNOWNNAME;
}

HRESULT BrowserObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT BrowserObject::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
    BrowserFrame* frame = Frame();
    if (frame == nullptr) {
        return E_FAIL;
    }
    if (url == nullptr || SysStringLen(url) == 0) {
        return E_INVALIDARG;
    }
    frame->NavigateTo(TextOfBstr(url));
    return S_OK;
}

HRESULT BrowserObject::get_Document(IDispatch** document) {
    if (document == nullptr) {
        return E_POINTER;
    }
    *document = nullptr;
    return Frame() == nullptr ? E_FAIL : S_FALSE;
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
    BstrPtr location = MakeBstr(frame->LocationURL());
    if (!location) {
        return E_OUTOFMEMORY;
    }
    *url = location.release();
    return S_OK;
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
