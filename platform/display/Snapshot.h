#pragma once

// A picture of a window as the screen would show it, written as a PNG file.

#include "platform/types/WinTypes.h"

// Brings the window's painting up to date (on its own thread, whichever thread calls) and
// writes the whole window, frame and caption included, to pngPath; the file is replaced
// atomically. A child window gives its own part of its top-level window's image.
BOOL SnapshotWindowA(HWND window, LPCSTR pngPath);
