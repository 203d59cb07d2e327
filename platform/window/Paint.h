#pragma once

// Invalidation and painting. A window's invalid area is kept as one bounding rectangle in
// client coordinates. Invalidating a window also invalidates the children that overlap the
// area, since a parent's painting covers them; WM_PAINT goes to parents before children.

#include "platform/window/Window.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// A null rect means the whole client area; erase asks for WM_ERASEBKGND at the next
// BeginPaint. A null window invalidates every top-level window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Paints the window now, if it has an invalid area, by sending WM_PAINT.
BOOL UpdateWindow(HWND window);

// Validates the invalid area and gives a DC clipped to it; sends WM_NCPAINT first when the
// frame needs drawing, and WM_ERASEBKGND when the invalidation asked for erasing (fErase says
// whether the background still needs it).
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The client area's DC (the screen's for a null window), and the whole window's (frame
// included). Release with ReleaseDC.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
