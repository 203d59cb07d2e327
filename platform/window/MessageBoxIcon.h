#pragma once

// The pictures of the message box icons, drawn rather than loaded: the platform carries no
// resources of its own.

#include "platform/window/Window.h"

inline constexpr int kMessageIconSize = 32;

// A bitmap of kMessageIconSize square on the dialog face colour; null for no icon.
HBITMAP CreateMessageIcon(UINT iconType);
