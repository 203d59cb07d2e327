#pragma once

// The one path of mouse and key input, for the display driver and for automation alike. An
// event is posted to the queue of the thread whose window it is for, as hardware input, and
// only there, when the thread takes it from its queue, turned into a message: mouse events go
// to the capture window, else to the deepest visible and enabled window under the point (asked
// with WM_NCHITTEST whether it is the client area, the caption, the close box...); keys go to
// the focus window of the foreground window's thread. Input for a window that is disabled, or
// inside a disabled window, is dropped there, whoever sent it.

#include "platform/window/Messages.h"

#include <string_view>

// message is WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN or WM_RBUTTONUP; the
// point is in screen coordinates. FALSE when no window is under the point.
BOOL SendMouseInput(UINT message, POINT screenPoint);
// A key going down or up; text is what it types (UTF-8, possibly empty), which TranslateMessage
// turns into WM_CHAR messages. FALSE when no window has the keyboard.
BOOL SendKeyInput(UINT virtualKey, BOOL down, std::string_view text);
// A window manager's request to close a top-level window: the window's close box, so it
// becomes WM_SYSCOMMAND SC_CLOSE, and a disabled window ignores it. FALSE for a window that
// does not exist or is a child.
BOOL SendCloseInput(HWND window);
