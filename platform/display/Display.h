#pragma once

// The display driver: where top-level windows are shown and where a person's input comes from.
// The window system tells it what happens to top-level windows and hands it each window's image
// after painting; a driver with a real screen feeds mouse and keys into the one input path
// (platform/window/Input.h). One factory chooses the driver, once, at the first call: the X11
// driver when DISPLAY is set and its display opens (each top-level window an X window, mouse
// and keys from X), else the headless one, which shows nothing and has no input of its own, so
// windows exist and paint without any screen. A display named by DISPLAY that cannot be opened
// is reported once on standard error; a display lost later ends the process.

#include "platform/gdi/Surface.h"

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    virtual SIZE ScreenSize() = 0;
    // How many screens show the windows to a person.
    virtual int Monitors() = 0;
    // Calls about top-level windows, on the window's own thread, with no platform lock held.
    virtual void WindowCreated(HWND window) = 0;
    virtual void WindowShown(HWND window) = 0;
    virtual void WindowHidden(HWND window) = 0;
    virtual void WindowMoved(HWND window, const RECT& windowRect) = 0;
    // Now above every other top-level window.
    virtual void WindowRaised(HWND window) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    // The window's whole image (frame and caption included) after a paint.
    virtual void SurfacePresented(HWND window, const Surface& image) = 0;
};

DisplayDriver& GetDisplayDriver();
