#pragma once

// A browser object of one window, far enough for the driver: its automation interface answers
// the location and the window handle, and its connection point takes the event sinks, to which
// it raises the window's events through IDispatch::Invoke, with the arguments a browser passes,
// last first.

#include "platform/browser/WebBrowser.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/shell/ShellInterfaces.h"
#include "platform/types/Text.h"
#include "tests/platform/com/Variants.h"

#include <functional>
#include <string>

class TestBrowser final : public ComObject<TestBrowser, IWebBrowser2, IConnectionPointContainer> {
public:
    TestBrowser()
        : m_events(
              ComPtr<ConnectionPoint>::Adopt(new ConnectionPoint(this, DIID_DWebBrowserEvents2))) {}
    ~TestBrowser() { m_events->Close(); }

    // The page shown, as get_LocationURL answers it.
    std::string m_location;
    // When set, get_LocationURL fails.
    bool m_locationFails = false;
    // When set, the browser offers no connection point for its events.
    bool m_noEvents = false;
    // The document that get_Document answers; without one, S_FALSE and null.
    ComPtr<IDispatch> m_document;
    // The window that get_HWND reports; without one get_HWND fails.
    HWND m_window = nullptr;

    // BeforeNavigate2 for the URL, with the browser as the navigating object; whether a handler
    // cancelled it.
    bool BeforeNavigate2(const std::string& url) {
        BSTR text = SysAllocString(WideFromAnsi(url).c_str());
        VARIANT urlValue = BstrVariant(text);
        VARIANT empty[4];
        for (VARIANT& v : empty) {
            VariantInit(&v);
        }
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT args[] = {
            BoolReference(&cancel),      VariantReference(&empty[3]), VariantReference(&empty[2]),
            VariantReference(&empty[1]), VariantReference(&empty[0]), VariantReference(&urlValue),
            DispatchArgument(),
        };
        Fire(DISPID_BEFORENAVIGATE2, args);
        SysFreeString(text);
        return cancel != VARIANT_FALSE;
    }

    void NavigateComplete2(const std::string& url) {
        BSTR text = SysAllocString(WideFromAnsi(url).c_str());
        VARIANT urlValue = BstrVariant(text);
        VARIANT args[] = {VariantReference(&urlValue), DispatchArgument()};
        Fire(DISPID_NAVIGATECOMPLETE2, args);
        SysFreeString(text);
    }

    void ProgressChange(LONG progress, LONG progressMax) {
        VARIANT args[] = {LongVariant(progressMax), LongVariant(progress)};
        Fire(DISPID_PROGRESSCHANGE, args);
    }

    // A navigation as the browser makes it: checked first, and when it goes on, completed, the
    // location changed and the download come to rest. Whether it went on.
    bool Navigate(const std::string& url) {
        if (BeforeNavigate2(url)) {
            return false;
        }
        m_location = url;
        NavigateComplete2(url);
        ProgressChange(0, 0);
        return true;
    }

    // Calls every advised sink with the arguments (last first); returns the last answer.
    template <size_t N>
    HRESULT Fire(DISPID dispid, VARIANT (&args)[N]) {
        return Fire(dispid, args, N);
    }
    HRESULT Fire(DISPID dispid, VARIANT* args, UINT count) {
        HRESULT result = S_OK;
        DISPPARAMS params{args, nullptr, count, 0};
        m_events->ForEachSink<IDispatch>([&](IDispatch* sink) {
            if (m_beforeEachSink) {
                m_beforeEachSink();
            }
            result = sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                  nullptr);
        });
        return result;
    }

    // Sinks advised now.
    int SinkCount() {
        int count = 0;
        m_events->ForEachSink<IDispatch>([&](IDispatch*) { ++count; });
        return count;
    }

    // Runs before each sink's call, with the sink held for the call, as a browser holds it.
    std::function<void()> m_beforeEachSink;

    HRESULT Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_Document(IDispatch** document) override {
        *document = ComPtr<IDispatch>(m_document).Detach();
        return *document != nullptr ? S_OK : S_FALSE;
    }
    HRESULT get_LocationURL(BSTR* url) override {
        if (m_locationFails) {
            *url = nullptr;
            return E_FAIL;
        }
        *url = SysAllocString(WideFromAnsi(m_location).c_str());
        return S_OK;
    }
    HRESULT get_HWND(SHANDLE_PTR* window) override {
        *window = reinterpret_cast<SHANDLE_PTR>(m_window);
        return m_window != nullptr ? S_OK : E_FAIL;
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        *points = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (m_noEvents) {
            *point = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        return m_events->FindFor(iid, point);
    }

private:
    // The navigating object: the browser itself, as for the window's own navigations. The
    // variant does not hold a reference.
    VARIANT DispatchArgument() {
        VARIANT v = MakeVariant(VT_DISPATCH);
        v.pdispVal = static_cast<IWebBrowser2*>(this);
        return v;
    }

    ComPtr<ConnectionPoint> m_events;
};

// The site that a shell window gives an object: it answers IShellBrowser.
class ShellSite final : public ComObject<ShellSite, IShellBrowser> {
public:
    HRESULT GetWindow(HWND* window) override {
        *window = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
};
