#pragma once

// What an X11 key event means to the window system: its virtual key and the text it types.

#include "platform/window/Messages.h"

#include <X11/Xlib.h>
#include <optional>
#include <string>

struct KeyStroke {
    UINT virtualKey = 0;
    std::string text; // UTF-8; empty for keys that type nothing
};

// Nothing for a key the window system has no name for and that types nothing (a dead key, a
// multimedia key). The virtual key comes from the key's unshifted symbol, the text from the
// symbol with the modifiers applied, so Shift+Tab is VK_TAB with a Tab character and Alt+P is
// 'P' typing "p".
std::optional<KeyStroke> TranslateKey(XKeyEvent& event);

// The modifiers that the window system keeps key states for, and their bits in an X11 state.
struct Modifier {
    UINT virtualKey;
    unsigned int mask;
};
inline constexpr Modifier kModifiers[] = {
    {VK_SHIFT, ShiftMask}, {VK_CONTROL, ControlMask}, {VK_MENU, Mod1Mask}};
