/*
 * Ties C++ window objects to window handles and routes messages to them. SubclassWindow enters the
 * object in a process-wide handle map and installs AfxWndProc, which looks the object up for each
 * message and calls its WindowProc. That tries the message map through OnWndMsg and otherwise
 * passes the message to the replaced procedure. The message in progress is kept per thread, so
 * that Default can hand it on from inside a handler. Many other methods just forward to the window
 * function of the same name with m_hWnd.
 */
#include "platform/framework/Wnd.h"

#include "platform/framework/DataExchange.h"
#include "platform/window/Dialog.h"
#include "platform/window/Queue.h"

#include <mutex>
#include <vector>

namespace {

// Windows of every thread of the process are attached here.
struct HandleMap {
    std::mutex lock;
    std::map<HWND, CWnd*> objects;
};

HandleMap& Handles() {
    static HandleMap map;
    return map;
}

struct CurrentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The message each thread is handling, for Default. Kept off the object, which a handler may
// delete.
thread_local CurrentMessage t_current{};

} // namespace

// Markers for SetWindowPos, recognised by their address; neither is attached to a window.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        // The procedure is put back before Detach, which clears m_pfnSuper. Wrappers made by
        // GetDlgItem have no replaced procedure, so their end leaves the control as it was.
        if (m_pfnSuper != nullptr && IsWindow(m_hWnd)) {
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        }
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    HandleMap& map = Handles();
    // The lock covers the lookup only; it does not keep the returned object alive.
    std::lock_guard guard(map.lock);
    auto found = map.objects.find(window);
    return found != map.objects.end() ? found->second : nullptr;
}

BOOL CWnd::Attach(HWND window) {
    if (window == nullptr || m_hWnd != nullptr) {
        return FALSE;
    }
    HandleMap& map = Handles();
    std::lock_guard guard(map.lock);
    // emplace does not overwrite, so a window that already has an object keeps it and this call
    // fails with m_hWnd still null.
    if (!map.objects.emplace(window, this).second) {
        return FALSE;
    }
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (window != nullptr) {
        HandleMap& map = Handles();
        std::lock_guard guard(map.lock);
        auto found = map.objects.find(window);
        // A wrapper's handle may be mapped to a different object, so only an entry that names this
        // object is removed.
        if (found != map.objects.end() && found->second == this) {
            map.objects.erase(found);
        }
    }
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
    // The object is entered in the map before the procedure is swapped; otherwise AfxWndProc could
    // receive a message and find no object for it.
    if (!Attach(window)) {
        return FALSE;
    }
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int id) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr) {
        return nullptr;
    }
    if (CWnd* attached = FromHandlePermanent(control)) {
        return attached;
    }
    std::unique_ptr<CWnd>& wrapper = m_items[id];
    // One wrapper is kept per control id and reused. Once its control has been destroyed it is
    // replaced by a new one, which invalidates pointers returned earlier for that id.
    if (wrapper == nullptr || !IsWindow(wrapper->m_hWnd)) {
        wrapper = std::make_unique<CWnd>();
    }
    // A wrapper only names its control: it is never in the handle map.
    wrapper->m_hWnd = control;
    return wrapper.get();
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

void CWnd::SetWindowText(LPCSTR text) {
    SetWindowTextA(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR text, int size) const {
    return GetWindowTextA(m_hWnd, text, size);
}

void CWnd::GetWindowText(std::string& text) const {
    // One byte more than the text for the terminating zero: a text of 5 characters gets a buffer
    // of 6. An empty text still has a buffer of 1.
    std::vector<char> buffer(static_cast<size_t>(GetWindowTextLengthA(m_hWnd)) + 1);
    int length = GetWindowTextA(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    text.assign(buffer.data(), static_cast<size_t>(length));
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    // Right and bottom are exclusive edges: {10, 20, 110, 70} is a window 100 wide and 50 high.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::GetWindowRect(RECT* rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    // A null insertAfter also ends up here as HWND_TOP, so without SWP_NOZORDER in the flags it
    // raises the window.
    HWND after = HWND_TOP;
    if (insertAfter == &wndBottom) {
        after = HWND_BOTTOM;
    } else if (insertAfter != nullptr && insertAfter != &wndTop) {
        after = insertAfter->m_hWnd;
    }
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    // A null base ends the walk in OnWndMsg, and the empty entry list matches nothing.
    static const AFX_MSGMAP map{nullptr, {}};
    return &map;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a replaced procedure, as after a plain Attach, the system's default processing takes
    // the message.
    if (m_pfnSuper != nullptr) {
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Passes on the parameters as AfxWndProc recorded them, whatever the handler has since done to
    // its own copies. It has a meaning only while this thread is handling a message.
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

void CWnd::OnClose() {
    Default();
}

void CWnd::OnDestroy() {
    Default();
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // The walk starts at the most derived map and goes on to its bases; the first match wins, so a
    // subclass entry hides a base entry for the same message and id.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (const AFX_MSGMAP_ENTRY& entry : map->entries) {
            if (entry.message != message) {
                continue;
            }
            UINT id = 0;
            if (message == WM_COMMAND) {
                // The notification code is in the high word and the control id in the low word:
                // wParam 0x000103E9 is code 1 from control 1001.
                if (HIWORD(wParam) != entry.code) {
                    continue;
                }
                id = LOWORD(wParam);
            } else if (message == WM_NOTIFY) {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                if (header == nullptr || header->code != entry.code) {
                    continue;
                }
                id = static_cast<UINT>(header->idFrom);
            }
            // Messages other than WM_COMMAND and WM_NOTIFY keep id 0, so their entries need a
            // range that includes 0.
            if (id < entry.idFirst || id > entry.idLast) {
                continue;
            }
            // The handler may delete this object, so no member is used after the call; result
            // belongs to the caller's frame.
            result = entry.invoke(this, wParam, lParam);
            return true;
        }
    }
    return false;
}

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (object == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // A handler can send further messages that re-enter this function on the same thread. Saving
    // and restoring lets Default still see the outer message after the inner one returns.
    CurrentMessage previous = t_current;
    t_current = CurrentMessage{window, message, wParam, lParam};
    LRESULT result = object->WindowProc(message, wParam, lParam);
    t_current = previous;
    // The object may be gone by now; it is looked up again.
    if (message == WM_NCDESTROY) {
        if (CWnd* still = CWnd::FromHandlePermanent(window)) {
            still->Detach();
        }
    }
    return result;
}
