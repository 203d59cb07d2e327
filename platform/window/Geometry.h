#pragma once

// Where a window's parts lie: its frame, caption and client area, on the screen and in its
// top-level window's image. The metrics are chosen once here and serve drawing and hit-testing.

#include "platform/window/State.h"

inline constexpr LONG kCaptionHeight = 18;
inline constexpr LONG kDialogFrame = 3;
inline constexpr LONG kThickFrame = 4;
inline constexpr LONG kBorder = 1;
inline constexpr LONG kClientEdge = 2;
inline constexpr LONG kCloseBoxWidth = 16;
inline constexpr LONG kCloseBoxHeight = 14;

struct Insets {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

LONG FrameWidth(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
Insets NonClientInsets(DWORD style, DWORD exStyle);

// Under the lock.
RECT ClientRectLocked(const Window& window); // 0, 0, width, height
POINT WindowOriginOnScreenLocked(const Window& window);
POINT ClientOriginOnScreenLocked(const Window& window);
RECT WindowRectOnScreenLocked(const Window& window);
RECT ClientRectOnScreenLocked(const Window& window);
// The caption bar and the close box, in window coordinates; empty when there is none.
RECT CaptionRect(const Window& window);
RECT CloseBoxRect(const Window& window);

// A DC's placement in the top-level window's image: the origin of the client area (or of the
// whole window), and the clip: that area cut by every ancestor's client area.
struct DcPlacement {
    std::shared_ptr<Surface> surface;
    POINT origin{};
    RECT clip{};
};
std::optional<DcPlacement> PlacementLocked(const Window& window, bool wholeWindow);
