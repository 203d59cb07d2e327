#pragma once

// The status line at the foot of the frame: the browser's status text (its window text, set
// with WM_SETTEXT) in a sunken pane, and beside it the download's progress as a bar.

#include "platform/window/Window.h"

inline constexpr LPCSTR kStatusLineClass = "SentraneStatusLine";

// wParam is the progress, lParam its maximum; a maximum of 0 or less hides the bar.
inline constexpr UINT SLM_SETPROGRESS = WM_USER + 1;

LONG StatusLineHeight();
HWND CreateStatusLine(HWND parent, int id);
