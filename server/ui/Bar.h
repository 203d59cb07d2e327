#pragma once

// The toolbar band: a strip 32 pixels high that a band host of the browser shows, with the
// logo, the picture of the current page's behavior and the view and check pictures. It pairs
// with the browser driver of its window by the window's thread and shows the behavior of each
// result that the driver sets. It is a display only: it takes no clicks and persists nothing.

#include "platform/com/ComObject.h"
#include "platform/shell/ShellInterfaces.h"

#include <atomic>

class CP3P_BrowserDriver;
class CP3P_Rule;

class CBar final : public IDeskBand,
                   public IInputObject,
                   public IObjectWithSite,
                   public IPersistStream,
                   public IContextMenu {
public:
    // One reference, which the creator owns. The pictures are loaded from the image directory;
    // a file that cannot be loaded leaves its picture out.
    CBar();
    CBar(const CBar&) = delete;
    CBar& operator=(const CBar&) = delete;

    // IUnknown, one for all five interfaces; IDeskBand is the object's identity.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IOleWindow
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;

    // IDockingWindow
    HRESULT ShowDW(BOOL show) override;
    HRESULT CloseDW(DWORD reserved) override;
    HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) override;

    // IDeskBand: a fixed height of 32 and any width; no colour of its own.
    HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) override;

    // IInputObject
    HRESULT UIActivateIO(BOOL activate, MSG* message) override;
    HRESULT HasFocusIO() override;
    HRESULT TranslateAcceleratorIO(MSG* message) override;

    // IObjectWithSite. The first site pairs the band with the driver of its thread, or puts it
    // in the waiting list; the band window becomes a hidden child of the site's window.
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;

    // IPersistStream: nothing to load or save.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // IContextMenu: one command, which shows a message box.
    HRESULT QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId,
                             UINT flags) override;
    HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, LPSTR name,
                             UINT size) override;

    // Shows the picture of the result's behavior; the band keeps no reference to the result.
    // A null result shows the picture of a page without a policy.
    void SetStatus(const CP3P_Rule* result);
    // Set by the driver that takes the band out of the waiting list, and cleared by the driver
    // when it is destroyed.
    void SetDriver(CP3P_BrowserDriver* driver) { m_driver = driver; }
    CP3P_BrowserDriver* GetDriver() const { return m_driver; }

private:
    ~CBar();

    // The procedure of "BarClass"; the band is the window's user data.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // WM_NCCREATE: the band of the creation parameter, which the window now names.
    static CBar* AttachWindow(HWND window, LPARAM createParams);

    bool CreateBandWindow();
    void OnPaint();
    void FocusChange(bool hasFocus);

    std::atomic<ULONG> m_refCount{1};
    bool m_hasFocus = false;
    HWND m_parentWindow = nullptr;
    HWND m_bandWindow = nullptr;
    ComPtr<IInputObjectSite> m_inputObjectSite;
    DWORD m_thread = 0;
    CP3P_BrowserDriver* m_driver = nullptr;
    HBITMAP m_logoImage = nullptr;
    HBITMAP m_acceptImage = nullptr;
    HBITMAP m_rejectImage = nullptr;
    HBITMAP m_unknownImage = nullptr;
    HBITMAP m_promptImage = nullptr;
    HBITMAP m_viewImage = nullptr;
    HBITMAP m_checkImage = nullptr;
    // One of the four status images, not owned separately.
    HBITMAP m_statusImage = nullptr;
};

// The first band waiting under the thread's id, taken out of the waiting list; null when none
// waits there. The caller gets no reference of its own.
CBar* TakeWaitingBand(DWORD threadId);
