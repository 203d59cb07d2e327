#pragma once

// The framework's window: a C++ object attached to a window handle. A window attached with
// SubclassWindow has its messages dispatched through the class's message map, the unhandled
// ones going to the window's own procedure; a window attached with Attach is only wrapped, as
// the controls of a dialog are. The object and its window are apart: a window destroyed first
// detaches itself at WM_NCDESTROY; an object deleted first lets its window go back to its own
// procedure.

#include "platform/framework/CmdTarget.h"
#include "platform/framework/MsgMap.h"
#include "platform/window/Window.h"

#include <map>
#include <memory>
#include <string>

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The object attached to the window, or null.
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    BOOL SubclassWindow(HWND window);

    // The control's object: the one attached to it, else a wrapper that lives as long as this
    // object. Null when the dialog has no such control.
    CWnd* GetDlgItem(int id);
    int GetDlgCtrlID() const;

    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR text, int size) const;
    void GetWindowText(std::string& text) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    // insertAfter is &wndTop, &wndBottom, another window or null (its flags then say
    // SWP_NOZORDER).
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void BringWindowToTop();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual BOOL DestroyWindow();

    // save: controls into members; otherwise members into controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    static const CWnd wndTop;
    static const CWnd wndBottom;

    HWND m_hWnd = nullptr;

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
    virtual void DoDataExchange(CDataExchange* dx);
    // Runs the message map; unhandled messages go to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own procedure, for a message this class does not handle.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();

    // Default handlers that a subclass may name in its map and call from its own.
    void OnClose();
    void OnDestroy();

private:
    friend LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    WNDPROC m_pfnSuper = nullptr;
    std::map<int, std::unique_ptr<CWnd>> m_items;
};

// The window procedure of subclassed windows.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
