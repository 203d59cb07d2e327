#pragma once

// Interfaces of the desktop shell that the system meets. Only the identity of IShellBrowser
// is used: a site that answers it belongs to the shell's own windows, not to a browser window.
// The band interfaces are those through which a band host creates, sites, sizes, shows and
// closes a band, and shows its context menu.

#include "platform/com/OleInterfaces.h"
#include "platform/gdi/Color.h"
#include "platform/window/Messages.h"

struct IShellBrowser : IOleWindow {
protected:
    ~IShellBrowser() = default;
};

struct POINTL {
    LONG x;
    LONG y;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    std::uint64_t QuadPart;
};

// A window that docks in a frame: a band is one.
struct IDockingWindow : IOleWindow {
    virtual HRESULT ShowDW(BOOL show) = 0;
    virtual HRESULT CloseDW(DWORD reserved) = 0;
    virtual HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) = 0;

protected:
    ~IDockingWindow() = default;
};

// Which fields of DESKBANDINFO the host asks for; a band clears the bits it does not give.
inline constexpr DWORD DBIM_MINSIZE = 0x0001;
inline constexpr DWORD DBIM_MAXSIZE = 0x0002;
inline constexpr DWORD DBIM_INTEGRAL = 0x0004;
inline constexpr DWORD DBIM_ACTUAL = 0x0008;
inline constexpr DWORD DBIM_TITLE = 0x0010;
inline constexpr DWORD DBIM_MODEFLAGS = 0x0020;
inline constexpr DWORD DBIM_BKCOLOR = 0x0040;

inline constexpr DWORD DBIMF_NORMAL = 0x0000;

// -1 in a maximum size means no limit.
struct DESKBANDINFO {
    DWORD dwMask;
    POINTL ptMinSize;
    POINTL ptMaxSize;
    POINTL ptIntegral;
    POINTL ptActual;
    WCHAR wszTitle[256];
    DWORD dwModeFlags;
    COLORREF crBkgnd;
};

struct IDeskBand : IDockingWindow {
    virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;

protected:
    ~IDeskBand() = default;
};

// An object that takes the keyboard focus inside its host.
struct IInputObject : IUnknown {
    virtual HRESULT UIActivateIO(BOOL activate, MSG* message) = 0;
    // S_OK with the focus, S_FALSE without.
    virtual HRESULT HasFocusIO() = 0;
    // S_OK when the object handled the key.
    virtual HRESULT TranslateAcceleratorIO(MSG* message) = 0;

protected:
    ~IInputObject() = default;
};

// The host's side: told when an input object gains or loses the focus.
struct IInputObjectSite : IUnknown {
    virtual HRESULT OnFocusChangeIS(IUnknown* object, BOOL focus) = 0;

protected:
    ~IInputObjectSite() = default;
};

// Only named here: the band reads and writes no stream.
struct IStream;

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : IPersist {
    // S_OK when there are changes to save, S_FALSE when there are none.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;

protected:
    ~IPersistStream() = default;
};

// QueryContextMenu's flags: only the default command is wanted.
inline constexpr UINT CMF_NORMAL = 0x0000;
inline constexpr UINT CMF_DEFAULTONLY = 0x0001;

// GetCommandString's types; the wide forms carry GCS_UNICODE.
inline constexpr UINT GCS_VERBA = 0x0000;
inline constexpr UINT GCS_HELPTEXTA = 0x0001;
inline constexpr UINT GCS_VALIDATEA = 0x0002;
inline constexpr UINT GCS_UNICODE = 0x0004;
inline constexpr UINT GCS_VERBW = GCS_VERBA | GCS_UNICODE;
inline constexpr UINT GCS_HELPTEXTW = GCS_HELPTEXTA | GCS_UNICODE;
inline constexpr UINT GCS_VALIDATEW = GCS_VALIDATEA | GCS_UNICODE;

// lpVerb is either a verb's text or, with its high word zero, a command's offset from the first
// id that QueryContextMenu was given (MAKEINTRESOURCEA).
struct CMINVOKECOMMANDINFO {
    DWORD cbSize;
    DWORD fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    DWORD dwHotKey;
    HANDLE hIcon;
};

struct IContextMenu : IUnknown {
    // Adds the object's items at position index with ids from firstId to lastId; a success
    // whose code is the number of ids used.
    virtual HRESULT QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId,
                                     UINT flags) = 0;
    virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
    virtual HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, LPSTR name,
                                     UINT size) = 0;

protected:
    ~IContextMenu() = default;
};

inline constexpr IID IID_IShellBrowser{
    0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDockingWindow{
    0x012DD920, 0x7B26, 0x11D0, {0x8C, 0xA9, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};
inline constexpr IID IID_IDeskBand{
    0xEB0FE172, 0x1A3A, 0x11D0, {0x89, 0xB3, 0x00, 0xA0, 0xC9, 0x0A, 0x90, 0xAC}};
inline constexpr IID IID_IInputObject{
    0x68284FAA, 0x6A48, 0x11D0, {0x8C, 0x78, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xB4}};
inline constexpr IID IID_IInputObjectSite{
    0xF1DB8392, 0x7331, 0x11D0, {0x8C, 0x99, 0x00, 0xA0, 0xC9, 0x2D, 0xBF, 0xE8}};
inline constexpr IID IID_IPersist{
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStream{
    0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IContextMenu{
    0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

template <>
struct InterfaceTraits<IShellBrowser> : InterfaceIdentity<IID_IShellBrowser, IOleWindow> {};
template <>
struct InterfaceTraits<IDockingWindow> : InterfaceIdentity<IID_IDockingWindow, IOleWindow> {};
template <>
struct InterfaceTraits<IDeskBand> : InterfaceIdentity<IID_IDeskBand, IDockingWindow> {};
template <>
struct InterfaceTraits<IInputObject> : InterfaceIdentity<IID_IInputObject, IUnknown> {};
template <>
struct InterfaceTraits<IInputObjectSite> : InterfaceIdentity<IID_IInputObjectSite, IUnknown> {};
template <>
struct InterfaceTraits<IPersist> : InterfaceIdentity<IID_IPersist, IUnknown> {};
template <>
struct InterfaceTraits<IPersistStream> : InterfaceIdentity<IID_IPersistStream, IPersist> {};
template <>
struct InterfaceTraits<IContextMenu> : InterfaceIdentity<IID_IContextMenu, IUnknown> {};
