#pragma once

// A window's image for a snapshot, on the window's own thread whoever asks.

#include "platform/gdi/Surface.h"

#include <optional>

// Paints whatever waits to be painted in the window's top-level window (a hidden top-level
// window included, its hidden children not), then copies the window's part of the image,
// frame and caption included. Nothing for a window that does not exist.
std::optional<Surface> CaptureWindow(HWND window);
