#pragma once

// Windows and window classes. A window belongs to the thread that created it, and its
// procedure only ever runs on that thread; calls from another thread that change a window run
// there (as sent messages). Handles are checked: a destroyed window's handle fails everywhere
// (IsWindow is FALSE) and is never given to another window.

#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "platform/window/Styles.h"

using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
inline constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// A class atom given where a class name is expected.
inline LPCSTR MAKEINTATOM(ATOM atom) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom));
}

// Class names are matched without regard to case. A class belongs to its module (hInstance)
// unless CS_GLOBALCLASS makes it visible to every module; CreateWindowExA looks for the
// module's own class first. The extra bytes are limited to 1024 each.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist. A module that is
// unloaded must unregister its classes, or they keep pointing into it.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass);
int GetClassNameA(HWND window, LPSTR className, int size);

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// The messages of creation, in order: WM_NCCREATE (FALSE ends the creation), WM_CREATE (-1
// ends it, after WM_DESTROY), WM_SIZE, WM_MOVE, then, for WS_VISIBLE, those of ShowWindow. A
// child window needs a parent (ERROR_TLW_WITH_WSCHILD); for a pop-up the parent is the owner.
// For a child, menu is its control id.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// Only on the window's own thread (else ERROR_ACCESS_DENIED). Windows it owns go first; then
// WM_DESTROY to the window and then to its children, and WM_NCDESTROY to the children and then
// to the window. Destroying a window that is already being destroyed does nothing more.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;

// A positive index is an offset into the window's extra bytes, which must hold the whole value
// (else ERROR_INVALID_INDEX). Setting returns the previous value.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// The parent of a child window; the owner of a pop-up window.
HWND GetParent(HWND window);
// Siblings are in z-order, top first; a child created later goes below those before it, so
// children come in the order of their creation.
HWND GetWindow(HWND window, UINT command);
BOOL IsChild(HWND parent, HWND window);
// Every descendant, each before its own children; stops when the callback returns FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
// The top-level windows in z-order, top first.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// Windows are never minimised or maximised: those commands show the window as it is. Sends
// WM_SHOWWINDOW, then the position messages; a top-level window shown with a command that
// activates becomes the active window. Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// TRUE when the window and all its ancestors are visible.
BOOL IsWindowVisible(HWND window);
// A disabled window, and every window inside it, takes no mouse or key input; disabling moves
// the focus out of it. Sends WM_ENABLE when the state changes. Returns whether the window was
// disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// Positions are in the parent's client coordinates, in screen coordinates for top-level
// windows. Sends WM_WINDOWPOSCHANGING (whose WINDOWPOS the procedure may change) and
// WM_WINDOWPOSCHANGED, whose default processing sends WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
// In screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// Always starts at 0, 0.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// A null window stands for the screen. Returns the offset in its two halves.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The window rectangle whose client area is rect, for windows of these styles.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// The keyboard focus and the active window are the calling thread's; the foreground window is
// the process's (the last window activated), and keys go to the focus of its thread.
// SetFocus sends WM_KILLFOCUS to the window that loses the focus, then WM_SETFOCUS; it fails
// (null) for a window of another thread or a disabled one, and activates the new focus's
// top-level window.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
// Mouse input goes to the capture window wherever the pointer is.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// WM_SETTEXT and WM_GETTEXT for windows of the calling thread; another thread's window gives
// its text without a message, as on the original platform. Texts are UTF-8 and cut only at a
// character boundary.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextLengthA(HWND window);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CMONITORS = 80;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;

// The screen size and the number of monitors (0 where windows are shown to no one) come from
// the display driver; 0 for an unknown index.
int GetSystemMetrics(int index);
