#pragma once

// The state of a "Button" and its painting.

#include "platform/controls/ControlWindow.h"

struct ButtonState {
    ControlFont font;
    WPARAM check = BST_UNCHECKED;
    bool pushed = false; // drawn pressed in
    bool focused = false;
    bool tracking = false;  // the left button went down on it and the mouse is captured
    bool spaceDown = false; // Space went down while it had the focus
};

void PaintButton(HWND window, const ButtonState& state);
