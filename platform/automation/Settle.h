#pragma once

// Waiting for a window's thread to have handled the input sent to it.

#include "platform/window/Window.h"

namespace automation {

// On another thread: until that thread waits with nothing to take (having taken the input and
// what it caused to be posted), or the window is gone; false when that does not happen within
// ten seconds. On the window's own thread: runs what waits in its queue.
bool Settle(HWND window);

} // namespace automation
