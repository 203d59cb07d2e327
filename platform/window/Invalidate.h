#pragma once

// Marking what needs painting, under the lock. Each wakes the window's thread.

#include "platform/window/State.h"

// Part of the client area (in client coordinates), and the children that overlap it.
void InvalidateLocked(Window& window, const RECT& area, bool erase);
// The whole window, frame included, and all its children.
void InvalidateWholeLocked(Window& window);
// The frame only.
void InvalidateFrameLocked(Window& window);
// The part of the parent that a child covered (rect in the parent's client coordinates).
void InvalidateParentAreaLocked(const Window& child, const RECT& rect);
// Hands the top-level window's image to the display after a paint.
void PresentWindow(HWND window);
