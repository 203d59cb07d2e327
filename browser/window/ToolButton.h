#pragma once

// A flat toolbar button of the browser: a picture above its text, raised while the mouse is
// over it, sunk while it is held down, grey while disabled. A click (the left button going down
// and coming up on it) tells the parent with WM_COMMAND and BN_CLICKED, as a push button does.
// It takes no keyboard focus.

#include "platform/window/Window.h"

#include <string>

inline constexpr LPCSTR kToolButtonClass = "SentraneToolButton";

// The arrows that the back and forward buttons show.
enum class Glyph { None, Back, Forward };

// What a button shows besides its text; it must outlive the button's window.
struct ToolButtonFace {
    Glyph glyph = Glyph::None;
    // Either may be null: a button without pictures shows its text only.
    HICON icon = nullptr;
    HICON hotIcon = nullptr;
};

// Tells the button whether the mouse is over it (wParam TRUE or FALSE).
inline constexpr UINT TBM_SETHOT = WM_USER + 1;

// The size of a button with that text: every button is as tall as one with a picture.
SIZE ToolButtonSize(const std::string& text);

// A child of parent with that id, at the position; null when it cannot be created.
HWND CreateToolButton(HWND parent, int id, const std::string& text, const ToolButtonFace& face,
                      POINT position);
