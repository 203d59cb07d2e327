#pragma once

// Keeping focus and activation sound when windows are hidden, disabled or destroyed.

#include "platform/window/State.h"

// When the window is its thread's active window: its owner becomes active if it can take
// input, else the topmost other visible and enabled window of the thread, else none.
void ActivateAnotherIfActive(HWND window);
// Clears the focus and the capture when they are in the window or inside it.
void MoveFocusOutOf(HWND window);
