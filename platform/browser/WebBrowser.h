#pragma once

// The browser object of a browser window, as the system and the browser host use it: its
// automation interface, and the ids of the events of its event interface DWebBrowserEvents2,
// a dispatch interface that sinks implement through IDispatch.

#include "platform/com/Dispatch.h"

// A window handle passed as an integer.
using SHANDLE_PTR = LONG_PTR;

struct IWebBrowser2 : IDispatch {
    // Flags, TargetFrameName, PostData and Headers may be null or VT_EMPTY.
    virtual HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData,
                             VARIANT* headers) = 0;
    // The document of the page shown; null when there is none.
    virtual HRESULT get_Document(IDispatch** document) = 0;
    // The URL of the page shown, as a new string the caller frees.
    virtual HRESULT get_LocationURL(BSTR* url) = 0;
    // The handle of the browser's top-level window.
    virtual HRESULT get_HWND(SHANDLE_PTR* window) = 0;

protected:
    ~IWebBrowser2() = default;
};

inline constexpr IID IID_IWebBrowser2{
    0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
inline constexpr IID DIID_DWebBrowserEvents2{
    0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

template <>
struct InterfaceTraits<IWebBrowser2> : InterfaceIdentity<IID_IWebBrowser2, IDispatch> {};

// Events of DWebBrowserEvents2, with the types in which their arguments are passed, in the order
// of the event's declaration (rgvarg holds them last first).
// StatusTextChange (text: VT_BSTR)
inline constexpr DISPID DISPID_STATUSTEXTCHANGE = 102;
// DownloadComplete ()
inline constexpr DISPID DISPID_DOWNLOADCOMPLETE = 104;
// CommandStateChange (command: VT_I4, enable: VT_BOOL)
inline constexpr DISPID DISPID_COMMANDSTATECHANGE = 105;
// ProgressChange (progress: VT_I4, progressMax: VT_I4); 0 of 0 when the download has come to rest
inline constexpr DISPID DISPID_PROGRESSCHANGE = 108;
// TitleChange (text: VT_BSTR)
inline constexpr DISPID DISPID_TITLECHANGE = 113;
// BeforeNavigate2 (browser: VT_DISPATCH, url, flags, targetFrameName, postData, headers: each
// VT_BYREF | VT_VARIANT, cancel: VT_BYREF | VT_BOOL); the navigation does not start when the
// handlers leave cancel true
inline constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
// NewWindow2 (browser: VT_DISPATCH, cancel: VT_BYREF | VT_BOOL)
inline constexpr DISPID DISPID_NEWWINDOW2 = 251;
// NavigateComplete2 (browser: VT_DISPATCH, url: VT_BYREF | VT_VARIANT)
inline constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;
// OnQuit ()
inline constexpr DISPID DISPID_ONQUIT = 253;
// DocumentComplete (browser: VT_DISPATCH, url: VT_BYREF | VT_VARIANT)
inline constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;
