#pragma once

// The small interfaces through which a container and the objects it hosts talk: the object's
// site, the window of an in-place object, and commands sent to an object.

#include "platform/com/Variant.h"

struct IObjectWithSite : IUnknown {
    // A null site detaches the object.
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(REFIID iid, void** site) = 0;

protected:
    ~IObjectWithSite() = default;
};

struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

inline constexpr DWORD OLECMDF_SUPPORTED = 0x1;
inline constexpr DWORD OLECMDF_ENABLED = 0x2;

inline constexpr DWORD OLECMDEXECOPT_DODEFAULT = 0;

struct OLECMD {
    ULONG cmdID;
    DWORD cmdf;
};

// A variable-length structure: rgwz holds cwBuf characters.
struct OLECMDTEXT {
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    WCHAR rgwz[1];
};

struct IOleCommandTarget : IUnknown {
    // group is null for the standard command group.
    virtual HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                                OLECMDTEXT* text) = 0;
    virtual HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* input,
                         VARIANT* output) = 0;

protected:
    ~IOleCommandTarget() = default;
};

inline constexpr IID IID_IObjectWithSite{
    0xFC4801A3, 0x2BA9, 0x11CF, {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};
inline constexpr IID IID_IOleWindow{
    0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleCommandTarget{
    0xB722BCCB, 0x4E68, 0x101B, {0xA2, 0xBC, 0x00, 0xAA, 0x00, 0x40, 0x47, 0x70}};

template <>
struct InterfaceTraits<IObjectWithSite> : InterfaceIdentity<IID_IObjectWithSite, IUnknown> {};
template <>
struct InterfaceTraits<IOleWindow> : InterfaceIdentity<IID_IOleWindow, IUnknown> {};
template <>
struct InterfaceTraits<IOleCommandTarget> : InterfaceIdentity<IID_IOleCommandTarget, IUnknown> {};
