#pragma once

// Icons from a module's resources. An icon keeps its colours and its mask; DrawIconEx leaves
// the pixels that the mask makes transparent as they were.

#include "platform/gdi/Gdi.h"

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The group icon resource name of the module, in its image that is nearest to the system's
// icon size (32 x 32 pixels). A null module means the original platform's predefined icons,
// which this platform does not have (ERROR_NOT_SUPPORTED).
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// Drawn at width x height, stretched by taking the nearest pixel; 0 for both means the icon's
// own size, or the system's icon size with DI_DEFAULTSIZE. DI_IMAGE without DI_MASK draws every
// pixel. The animation step and the flicker-free brush are not supported and must be 0 and null.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFree, UINT flags);
BOOL DestroyIcon(HICON icon);
