#pragma once

// Finding what an action aims at, and refusing, with the reason, what a person could not use.

#include "platform/automation/Automation.h"

namespace automation {

struct Target {
    HWND control = nullptr;
    Outcome failure;
    bool ok() const { return failure.ok; }
};

// The top-level window itself, when it is there, shown and enabled.
Target FindTopLevel(HWND window);
// The control with the id among the window's children, when it and the window take input.
Target FindControl(HWND window, int id);
// The push button whose text without its "&" marks is text.
Target FindButtonByText(HWND window, std::string_view text);

std::string ControlText(HWND control);
std::string ClassOf(HWND control);
bool IsCheckBox(HWND control);
bool IsRadioButton(HWND control);
bool IsPushButton(HWND control);
bool IsEdit(HWND control);

// What a tree view or a list view holds; nothing for a control of another class.
std::optional<std::vector<TreeItem>> TreeItemsOf(HWND control);
std::optional<std::vector<std::vector<std::string>>> ListRowsOf(HWND control);

// A click at a screen point, with the window brought to the top first as a person would.
Outcome ClickAt(HWND top, POINT screen);

} // namespace automation
