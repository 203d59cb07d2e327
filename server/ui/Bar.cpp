#include "server/ui/Bar.h"

#include "platform/controls/Menu.h"
#include "platform/resources/Resources.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Paint.h"
#include "server/common/P3P_Shared.h"
#include "server/discovery/P3P_Settings.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/driver/RefCount.h"
#include "server/driver/Sentrane.h"
#include "server/driver/WaitingList.h"
#include "server/preferences/P3P_Rule.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr LPCSTR kClassName = "BarClass";
constexpr COLORREF kBackground = RGB(204, 204, 255);
constexpr LONG kHeight = 32;
// Below the module directory, beside the server's file: the build puts the pictures there
// beside the built server, and scripts/install beside the installed one.
constexpr const char* kImageDirectory = "images/";

constexpr RECT kLogoPlace{0, 0, 104, 32};
constexpr RECT kStatusPlace{104, 0, 136, 32};
constexpr RECT kViewPlace{152, 0, 256, 32};
constexpr RECT kCheckPlace{256, 0, 360, 32};

constexpr LPCSTR kCommandText = "&Sample Comm Band Command";
constexpr LPCSTR kCommandVerb = "command";
// QueryContextMenu's success codes count the command ids it used.
constexpr HRESULT kNoCommandUsed = 0;
constexpr HRESULT kOneCommandUsed = 1;
constexpr LPCSTR kCommandHelp = "Comm Band command help text";

// Bands sited on a thread where no driver waited.
WaitingList<CBar> g_waitingBands;

// "BarClass" lives only while bands do, so that no class of the process points into the
// module's code after the module is unloaded. Bands of every browser thread share it, so it
// has a lock of its own, held only around these values and the class's registration.
std::mutex g_classLock;
int g_liveBands = 0;
bool g_classRegistered = false;
HBRUSH g_backgroundBrush = nullptr;

HBITMAP LoadPicture(const char* file, int width, int height) {
    try {
        std::string path = ModuleDirectory() + kImageDirectory + file;
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DeletePicture(HBITMAP picture) {
    if (picture != nullptr) {
        DeleteObject(picture);
    }
}

// The one command, by its offset from the first id, or by the verb that GetCommandString gives:
// a verb's text is a pointer, whose low bits say nothing.
bool IsBandCommand(LPCSTR verb) {
    if (IS_INTRESOURCE(verb)) {
        return LOWORD(reinterpret_cast<DWORD_PTR>(verb)) == 0;
    }
    return std::strcmp(verb, kCommandVerb) == 0;
}

// The text whole, or nothing: a cut verb would name another command.
HRESULT CopyCommandText(LPCSTR text, LPSTR buffer, UINT size) {
    std::size_t length = std::strlen(text);
    if (buffer == nullptr || size == 0) {
        return E_INVALIDARG;
    }
    if (length >= size) {
        buffer[0] = '\0';
        return E_INVALIDARG;
    }
    std::memcpy(buffer, text, length + 1);
    return S_OK;
}

} // namespace

CBar* TakeWaitingBand(DWORD threadId) {
    return g_waitingBands.Take(threadId);
}

CBar::CBar() {
    ++g_objectCount;
    {
        std::lock_guard guard(g_classLock);
        ++g_liveBands;
    }
    m_logoImage = LoadPicture("P3P_logo.bmp", 104, 32);
    m_acceptImage = LoadPicture("s_accept.bmp", 32, 32);
    m_rejectImage = LoadPicture("s_reject.bmp", 32, 32);
    m_unknownImage = LoadPicture("s_unknown.bmp", 32, 32);
    m_promptImage = LoadPicture("s_prompt.bmp", 32, 32);
    m_viewImage = LoadPicture("c_view.bmp", 104, 32);
    m_checkImage = LoadPicture("c_check.bmp", 104, 32);
    m_statusImage = m_unknownImage;
}

CBar::~CBar() {
    // Neither the waiting list nor the driver may reach the band once it is gone, nor may its
    // window, whose user data names it.
    g_waitingBands.Remove(this);
    if (m_driver != nullptr) {
        m_driver->SetBand(nullptr);
    }
    if (m_bandWindow != nullptr) {
        SetWindowLongPtrA(m_bandWindow, GWLP_USERDATA, 0);
        DestroyWindow(m_bandWindow);
    }
    m_inputObjectSite.Reset();
    for (HBITMAP picture : {m_logoImage, m_acceptImage, m_rejectImage, m_unknownImage,
                            m_promptImage, m_viewImage, m_checkImage}) {
        DeletePicture(picture);
    }
    {
        std::lock_guard guard(g_classLock);
        // A window left on another thread keeps the class; the next band uses it again.
        if (--g_liveBands == 0 && g_classRegistered && UnregisterClassA(kClassName, g_instance)) {
            g_classRegistered = false;
            DeleteObject(g_backgroundBrush);
            g_backgroundBrush = nullptr;
        }
    }
    // Last: once the count is zero, the module may be unloaded.
    --g_objectCount;
}

HRESULT CBar::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IDockingWindow ||
        iid == IID_IDeskBand) {
        *object = static_cast<IDeskBand*>(this);
    } else if (iid == IID_IInputObject) {
        *object = static_cast<IInputObject*>(this);
    } else if (iid == IID_IObjectWithSite) {
        *object = static_cast<IObjectWithSite*>(this);
    } else if (iid == IID_IPersist || iid == IID_IPersistStream) {
        *object = static_cast<IPersistStream*>(this);
    } else if (iid == IID_IContextMenu) {
        *object = static_cast<IContextMenu*>(this);
    } else {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CBar::AddRef() {
    return ++m_refCount;
}

ULONG CBar::Release() {
    ULONG left = 0;
    if (DropReference(m_refCount, left)) {
        delete this;
    }
    return left;
}

HRESULT CBar::GetWindow(HWND* window) {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_bandWindow;
    return S_OK;
}

HRESULT CBar::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT CBar::ShowDW(BOOL show) {
    if (m_bandWindow != nullptr) {
        ShowWindow(m_bandWindow, show ? SW_SHOW : SW_HIDE);
    }
    return S_OK;
}

HRESULT CBar::CloseDW(DWORD) {
    ShowDW(FALSE);
    if (m_bandWindow != nullptr && IsWindow(m_bandWindow)) {
        DestroyWindow(m_bandWindow);
    }
    m_bandWindow = nullptr;
    return S_OK;
}

HRESULT CBar::ResizeBorderDW(const RECT*, IUnknown*, BOOL) {
    return E_NOTIMPL;
}

HRESULT CBar::GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) {
    if (info == nullptr) {
        return E_INVALIDARG;
    }
    if (info->dwMask & DBIM_MINSIZE) {
        info->ptMinSize = {0, kHeight};
    }
    if (info->dwMask & DBIM_MAXSIZE) {
        info->ptMaxSize = {-1, kHeight};
    }
    if (info->dwMask & DBIM_INTEGRAL) {
        info->ptIntegral = {1, 1};
    }
    if (info->dwMask & DBIM_ACTUAL) {
        info->ptActual = {0, 0};
    }
    if (info->dwMask & DBIM_TITLE) {
        info->wszTitle[0] = u'\0';
    }
    if (info->dwMask & DBIM_MODEFLAGS) {
        info->dwModeFlags = DBIMF_NORMAL;
    }
    // The host's own background colour, not one of the band's.
    info->dwMask &= ~DBIM_BKCOLOR;
    return S_OK;
}

HRESULT CBar::UIActivateIO(BOOL activate, MSG*) {
    if (activate && m_bandWindow != nullptr) {
        SetFocus(m_bandWindow);
    }
    return S_OK;
}

HRESULT CBar::HasFocusIO() {
    return m_hasFocus ? S_OK : S_FALSE;
}

HRESULT CBar::TranslateAcceleratorIO(MSG*) {
    return S_FALSE;
}

HRESULT CBar::SetSite(IUnknown* site) {
    m_inputObjectSite.Reset();
    if (site == nullptr) {
        return S_OK;
    }
    if (m_driver == nullptr) {
        m_thread = GetCurrentThreadId();
        m_driver = TakeWaitingDriver(m_thread);
        if (m_driver != nullptr) {
            m_driver->SetBand(this);
        } else if (!g_waitingBands.Add(m_thread, this)) {
            return E_OUTOFMEMORY;
        }
    }
    m_parentWindow = nullptr;
    ComPtr<IOleWindow> oleWindow;
    if (SUCCEEDED(site->QueryInterface(IID_IOleWindow, oleWindow.PutVoid())) &&
        FAILED(oleWindow->GetWindow(&m_parentWindow))) {
        m_parentWindow = nullptr;
    }
    if (m_parentWindow == nullptr || !CreateBandWindow()) {
        return E_FAIL;
    }
    return SUCCEEDED(site->QueryInterface(IID_IInputObjectSite, m_inputObjectSite.PutVoid()))
               ? S_OK
               : E_FAIL;
}

HRESULT CBar::GetSite(REFIID iid, void** site) {
    if (site == nullptr) {
        return E_POINTER;
    }
    *site = nullptr;
    if (!m_inputObjectSite) {
        return E_FAIL;
    }
    return m_inputObjectSite->QueryInterface(iid, site);
}

HRESULT CBar::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    *clsid = CLSID_P3P_Bar;
    return S_OK;
}

HRESULT CBar::IsDirty() {
    return S_FALSE;
}

HRESULT CBar::Load(IStream*) {
    return S_OK;
}

HRESULT CBar::Save(IStream*, BOOL) {
    return S_OK;
}

HRESULT CBar::GetSizeMax(ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

HRESULT CBar::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) {
    // Without an id to give it, the command would take one of the host's.
    if ((flags & CMF_DEFAULTONLY) || firstId > lastId) {
        return kNoCommandUsed;
    }
    if (!InsertMenuA(menu, index, MF_BYPOSITION | MF_STRING, firstId, kCommandText)) {
        return E_FAIL;
    }
    return kOneCommandUsed;
}

HRESULT CBar::InvokeCommand(CMINVOKECOMMANDINFO* info) {
    if (info == nullptr || !IsBandCommand(info->lpVerb)) {
        return E_INVALIDARG;
    }
    int answer = MessageBoxA(info->hwnd, "Comm Band Command selected.", "Sample Comm Band",
                             MB_ICONINFORMATION | MB_OK);
    return answer != 0 ? S_OK : E_FAIL;
}

HRESULT CBar::GetCommandString(UINT_PTR command, UINT type, UINT*, LPSTR name, UINT size) {
    if (type == GCS_VALIDATEA) {
        return S_OK;
    }
    if (command != 0) {
        return E_INVALIDARG;
    }
    switch (type) {
    case GCS_HELPTEXTA:
        return CopyCommandText(kCommandHelp, name, size);
    case GCS_VERBA:
        return CopyCommandText(kCommandVerb, name, size);
    default:
        return E_INVALIDARG;
    }
}

void CBar::SetStatus(const CP3P_Rule* result) {
    const OptionalText& behavior = result != nullptr ? result->m_behavior : OptionalText{};
    if (StringsEqual(behavior, "accept")) {
        m_statusImage = m_acceptImage;
    } else if (StringsEqual(behavior, "inform") || StringsEqual(behavior, "warn")) {
        m_statusImage = m_promptImage;
    } else if (StringsEqual(behavior, "reject")) {
        m_statusImage = m_rejectImage;
    } else {
        m_statusImage = m_unknownImage;
    }
    if (m_bandWindow != nullptr) {
        InvalidateRect(m_bandWindow, &kStatusPlace, FALSE);
    }
}

bool CBar::CreateBandWindow() {
    if (m_bandWindow != nullptr) {
        return true;
    }
    if (m_parentWindow == nullptr) {
        return false;
    }
    {
        std::lock_guard guard(g_classLock);
        if (!g_classRegistered) {
            HBRUSH brush = CreateSolidBrush(kBackground);
            WNDCLASSA windowClass{};
            windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
            windowClass.lpfnWndProc = WindowProc;
            windowClass.hInstance = g_instance;
            // No cursor: the platform shows none.
            windowClass.hbrBackground = brush;
            windowClass.lpszClassName = kClassName;
            if (brush == nullptr || RegisterClassA(&windowClass) == 0) {
                if (brush != nullptr) {
                    DeleteObject(brush);
                }
                return false;
            }
            g_backgroundBrush = brush;
            g_classRegistered = true;
        }
    }
    RECT client{};
    GetClientRect(m_parentWindow, &client);
    CreateWindowExA(0, kClassName, nullptr, WS_CHILD | WS_CLIPSIBLINGS, client.left, client.top,
                    client.right - client.left, client.bottom - client.top, m_parentWindow, nullptr,
                    g_instance, this);
    return m_bandWindow != nullptr;
}

LRESULT CBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a band (a window made by someone else, or one whose band is being destroyed)
    // everything gets the default processing.
    CBar* band = message == WM_NCCREATE
                     ? AttachWindow(window, lParam)
                     : reinterpret_cast<CBar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (band == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        // A window destroyed with its parent, not through CloseDW, must not stay named.
        band->m_bandWindow = nullptr;
        break;
    case WM_PAINT:
        band->OnPaint();
        return 0;
    case WM_COMMAND:
        return 0;
    case WM_SETFOCUS:
        band->FocusChange(true);
        return 0;
    case WM_KILLFOCUS:
        band->FocusChange(false);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

CBar* CBar::AttachWindow(HWND window, LPARAM createParams) {
    auto* band =
        static_cast<CBar*>(reinterpret_cast<const CREATESTRUCTA*>(createParams)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(band));
    if (band != nullptr) {
        band->m_bandWindow = window;
    }
    return band;
}

void CBar::OnPaint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_bandWindow, &paint);
    HDC memory = CreateCompatibleDC(dc);
    if (memory != nullptr) {
        HGDIOBJ original = nullptr;
        const std::pair<HBITMAP, RECT> pictures[] = {
            {m_logoImage, kLogoPlace},
            {m_statusImage, kStatusPlace},
            {m_viewImage, kViewPlace},
            {m_checkImage, kCheckPlace},
        };
        for (const auto& [picture, place] : pictures) {
            // A picture whose file did not load shows the band's background, so the layout
            // stays and no earlier picture is left standing in its place.
            HGDIOBJ previous = picture != nullptr ? SelectObject(memory, picture) : nullptr;
            if (previous == nullptr) {
                FillRect(dc, &place, g_backgroundBrush);
                continue;
            }
            if (original == nullptr) {
                original = previous;
            }
            BitBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   memory, 0, 0, SRCCOPY);
        }
        if (original != nullptr) {
            SelectObject(memory, original);
        }
        DeleteDC(memory);
    }
    EndPaint(m_bandWindow, &paint);
}

void CBar::FocusChange(bool hasFocus) {
    m_hasFocus = hasFocus;
    // Held for the call: the host may set another site while it is told.
    ComPtr<IInputObjectSite> site = m_inputObjectSite;
    if (site) {
        site->OnFocusChangeIS(static_cast<IDeskBand*>(this), hasFocus);
    }
}
