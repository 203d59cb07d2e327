#pragma once

// The X11 side of the display: the connection, one X window for each top-level window of the
// window system, and X events turned into input. Only the driver's own thread uses it, so no
// Xlib call is ever made from two threads.

#include "platform/gdi/Surface.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <map>
#include <memory>
#include <string>

class X11Screen {
public:
    // Takes the connection over; it stays open for the life of the process.
    explicit X11Screen(Display* display);
    X11Screen(const X11Screen&) = delete;
    X11Screen& operator=(const X11Screen&) = delete;

    SIZE Size() const;
    int Connection() const { return ConnectionNumber(m_display); }

    void Create(HWND window, const RECT& rect, DWORD style, HWND owner);
    void Show(HWND window);
    void Hide(HWND window);
    void Move(HWND window, const RECT& rect);
    // Stacks the mapped X windows as the window system stacks its windows, and gives the
    // keyboard to the foreground window.
    void Restack();
    void Destroy(HWND window);
    void Present(HWND window, std::shared_ptr<const Surface> image);
    // Handles the events that have arrived, without waiting, and sends what was asked for.
    // True when more events came in meanwhile, so the connection must be looked at again
    // before waiting on it.
    bool HandleEvents();

private:
    // The X window that mirrors a top-level window, and the image last presented for it.
    struct Mirror {
        Window x = 0;
        cairo_surface_t* target = nullptr;
        std::shared_ptr<const Surface> image;
        std::string title;
        bool mapped = false;
    };

    Mirror* Find(HWND window);
    HWND Owner(Window x) const;
    void SetHints(const Mirror& mirror, const RECT& rect, DWORD style);
    void UpdateTitle(HWND window, Mirror& mirror);
    void Paint(const Mirror& mirror);
    void FocusForeground();

    void OnEvent(XEvent& event);
    void OnButton(HWND window, const XButtonEvent& event);
    void OnMotion(HWND window, XMotionEvent& event);
    void OnKey(XKeyEvent& event);
    void OnClientMessage(HWND window, const XClientMessageEvent& event);
    void SyncModifiers(unsigned int state);
    bool ScreenPoint(HWND window, int x, int y, POINT& point) const;

    Display* m_display;
    int m_screen;
    Atom m_protocols;
    Atom m_deleteWindow;
    Atom m_utf8String;
    Atom m_motifHints;
    std::map<HWND, Mirror> m_windows;
    std::map<Window, HWND> m_owners;
    HWND m_focused = nullptr; // the window last given the keyboard
    UINT m_modifiersDown = 0; // bits of kModifiers the window system was told are down
};
