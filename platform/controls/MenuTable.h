#pragma once

// The menus of the process behind their handles, and where a tracked menu's items are shown.

#include "platform/controls/Menu.h"

#include <optional>
#include <string>
#include <vector>

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;

    bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool Choosable() const { return !Separator() && (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

// A copy of the menu's items; nothing for a handle that is not a menu.
std::optional<std::vector<MenuItem>> ItemsOf(HMENU menu);
// While the menu is tracked: its items' rectangles on the screen.
void ShowTracked(HMENU menu, std::vector<RECT> items);
void HideTracked(HMENU menu);
