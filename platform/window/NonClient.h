#pragma once

// The parts of a window that the platform draws itself: frame, caption with its text, close
// box, borders and client edges.

#include "platform/window/State.h"

void PaintNonClient(HWND window);
LRESULT HitTest(HWND window, POINT screenPoint);
