#pragma once

// Acting on windows as a person would, for tests and for the browser host's script mode. The
// actions go through the one input path (platform/window/Input.h): a click is a button going
// down and up at a point on the screen, typing is keys, so a disabled or hidden window ignores
// them exactly as it ignores a person; the actions also refuse up front, saying why. The
// readings are the controls' own answers to their documented messages.
//
// Every function may be called from any thread. An action waits until the window's thread has
// taken the input and everything it caused to be posted, or until that thread waits inside a
// new modal loop; on the window's own thread it runs those messages itself, so an action that
// opens a modal dialog there would wait inside it: drive such a window from another thread.

#include "platform/gdi/Surface.h"
#include "platform/window/DialogEvents.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace automation {

struct Outcome {
    bool ok = true;
    std::string reason; // why it failed, for a person to read

    static Outcome Failed(std::string why) { return Outcome{false, std::move(why)}; }
};

struct WindowInfo {
    HWND window = nullptr;
    std::string caption;
    bool enabled = false;
    bool visible = false;
    DWORD thread = 0;
};

// The top-level windows, topmost first.
std::vector<WindowInfo> ListWindows();
// The topmost visible top-level window with exactly this caption, else a hidden one; null for
// none.
HWND FindWindowByCaption(std::string_view caption);

struct TreeItem {
    std::string text;
    bool expanded = false;
    bool selected = false;
    std::vector<TreeItem> children;
};

struct ControlInfo {
    HWND window = nullptr;
    int id = 0; // IDC_STATIC's controls read -1
    std::string className;
    std::string text;
    bool enabled = false;
    bool visible = false;
    // Check boxes and radio buttons.
    std::optional<bool> checked;
    // The bitmap a picture control shows (null: none).
    std::optional<HBITMAP> picture;
    // Tree views: the items from the roots down.
    std::optional<std::vector<TreeItem>> tree;
    // List views: each row's texts, column by column.
    std::optional<std::vector<std::vector<std::string>>> rows;
};

// The window's controls in their order (its child windows, each before its own children).
std::vector<ControlInfo> ListControls(HWND window);

// A click at the centre of the control.
Outcome ClickControl(HWND window, int id);
// A click on the push button with this id, or (for a text that is not a number) whose text
// without its "&" marks is text.
Outcome PressButton(HWND window, std::string_view idOrText);
// A click on the check box, which turns its check over.
Outcome TickCheckBox(HWND window, int id);
// A click on the radio button.
Outcome ChooseRadioButton(HWND window, int id);
// A click into the edit field, then keys that remove its text and type this one.
Outcome TypeText(HWND window, int id, std::string_view text);
// A click on the close box of the top-level window.
Outcome PressCloseBox(HWND window);
// In the window's first tree view, the item found by the texts of the items from a root down,
// joined by "/", with the closed branches above it opened by their buttons first: a click on
// its label selects it; a click on its button opens it, or closes it when it is open.
Outcome SelectTreeItem(HWND window, std::string_view path);
Outcome ExpandTreeItem(HWND window, std::string_view path);
// The window as the screen shows it, as a PNG file.
Outcome Snapshot(HWND window, const std::string& pngPath);
// The same picture in memory, for a reader that recognises what a window paints rather than
// asking the window; none for a window that is gone.
std::optional<Surface> Look(HWND window);

} // namespace automation
