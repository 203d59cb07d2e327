/*
 * Computes where a window's frame, caption, close box and client area lie from its stored
 * rectangle and styles. A child's rectangle is relative to its parent's client area, a top-level
 * window's to the screen. Screen positions therefore climb the parents: a window's origin adds the
 * parent's client origin, which in turn adds the parent's insets to the parent's own origin.
 * PlacementLocked then shifts the result into the top-level window's image.
 */
#include "platform/window/Geometry.h"

// The widest frame wins, so the order of the tests matters: WS_CAPTION includes WS_BORDER, yet a
// captioned window without a thick frame gets 3, not 1.
LONG FrameWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) {
        return kThickFrame;
    }
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        return kDialogFrame;
    }
    return (style & WS_BORDER) ? kBorder : 0;
}

bool HasCaption(DWORD style) {
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be there; either alone
    // gives a frame without a caption.
    return (style & WS_CAPTION) == WS_CAPTION;
}

Insets NonClientInsets(DWORD style, DWORD exStyle) {
    LONG frame = FrameWidth(style, exStyle);
    if (exStyle & WS_EX_CLIENTEDGE) {
        frame += kClientEdge;
    } else if (exStyle & WS_EX_STATICEDGE) {
        frame += kBorder;
    }
    LONG caption = HasCaption(style) ? kCaptionHeight : 0;
    // With WS_CAPTION and WS_EX_CLIENTEDGE the frame is 3 + 2 = 5, giving 5 on the left, right and
    // bottom and 5 + 18 = 23 on top.
    return Insets{frame, frame + caption, frame, frame};
}

RECT ClientRectLocked(const Window& window) {
    Insets insets = NonClientInsets(window.style, window.exStyle);
    LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // A window smaller than its insets gets an empty client area rather than a negative size.
    return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

POINT WindowOriginOnScreenLocked(const Window& window) {
    POINT origin{window.rect.left, window.rect.top};
    if (window.IsChild()) {
        if (std::shared_ptr<Window> parent = FindLocked(window.parent)) {
            POINT base = ClientOriginOnScreenLocked(*parent);
            origin.x += base.x;
            origin.y += base.y;
        }
    }
    return origin;
}

POINT ClientOriginOnScreenLocked(const Window& window) {
    POINT origin = WindowOriginOnScreenLocked(window);
    Insets insets = NonClientInsets(window.style, window.exStyle);
    return POINT{origin.x + insets.left, origin.y + insets.top};
}

RECT WindowRectOnScreenLocked(const Window& window) {
    POINT origin = WindowOriginOnScreenLocked(window);
    return RECT{origin.x, origin.y, origin.x + window.rect.right - window.rect.left,
                origin.y + window.rect.bottom - window.rect.top};
}

RECT ClientRectOnScreenLocked(const Window& window) {
    RECT client = ClientRectLocked(window);
    POINT origin = ClientOriginOnScreenLocked(window);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

RECT CaptionRect(const Window& window) {
    if (!HasCaption(window.style)) {
        return RECT{};
    }
    // The edge styles are left out, because their edge lies inside the caption. A window 200 wide
    // with a dialog frame has its caption at 3, 3, 197, 21.
    LONG frame = FrameWidth(window.style, window.exStyle);
    LONG width = window.rect.right - window.rect.left;
    return RECT{frame, frame, width - frame, frame + kCaptionHeight};
}

RECT CloseBoxRect(const Window& window) {
    RECT caption = CaptionRect(window);
    if (IsRectEmpty(&caption) || (window.style & WS_SYSMENU) == 0) {
        return RECT{};
    }
    LONG right = caption.right - 2;
    // Centres the box in the caption less one row. For a caption at 3, 3, 197, 21 the top is 3 +
    // (18 - 1 - 14) / 2 = 4, and the box is 179, 4, 195, 18.
    LONG top = caption.top + (kCaptionHeight - 1 - kCloseBoxHeight) / 2;
    return RECT{right - kCloseBoxWidth, top, right, top + kCloseBoxHeight};
}

std::optional<DcPlacement> PlacementLocked(const Window& window, bool wholeWindow) {
    std::shared_ptr<Window> top = FindLocked(TopLevelLocked(window.handle));
    if (top == nullptr || top->surface == nullptr) {
        return std::nullopt;
    }
    POINT base = WindowOriginOnScreenLocked(*top);
    RECT area = wholeWindow ? WindowRectOnScreenLocked(window) : ClientRectOnScreenLocked(window);
    for (HWND up = window.IsChild() ? window.parent : nullptr; up != nullptr;) {
        std::shared_ptr<Window> ancestor = FindLocked(up);
        if (ancestor == nullptr) {
            break;
        }
        RECT client = ClientRectOnScreenLocked(*ancestor);
        // An area wholly outside an ancestor becomes empty, and stays empty through the remaining
        // steps.
        IntersectRect(&area, &area, &client);
        up = ancestor->IsChild() ? ancestor->parent : nullptr;
    }
    OffsetRect(&area, -base.x, -base.y);
    POINT origin =
        wholeWindow ? WindowOriginOnScreenLocked(window) : ClientOriginOnScreenLocked(window);
    // Only the clip is cut, not the origin, so drawing coordinates still count from the window's
    // own corner when part of it is hidden.
    return DcPlacement{top->surface, POINT{origin.x - base.x, origin.y - base.y}, area};
}
