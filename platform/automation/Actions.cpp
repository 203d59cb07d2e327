/*
 * Acts on windows through synthetic mouse and key input. An action first looks up its target and
 * returns the reason if that fails, before any input is sent. It then works out a point on the
 * screen and hands it to ClickAt, which raises the window, clicks and waits for its thread to
 * settle. Typing builds on such a click, since the keys that follow name no window.
 */
#include "platform/automation/Automation.h"
#include "platform/automation/Settle.h"
#include "platform/automation/Target.h"
#include "platform/display/Snapshot.h"
#include "platform/window/Capture.h"
#include "platform/window/Geometry.h"
#include "platform/window/Input.h"
#include "platform/window/Queue.h"

#include <charconv>

namespace automation {

namespace {

// In screen coordinates, as the mouse input takes them: edges at 100 and 180 give 140.
POINT CentreOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

Outcome Settled(HWND window) {
    return Settle(window) ? Outcome{} : Outcome::Failed("the window's thread did not come to rest");
}

// The virtual key that types a character: its letter or digit key, else the key of
// characters given as they are.
UINT KeyOf(char c) {
    constexpr UINT kPacket = 0xE7;
    if (c >= 'a' && c <= 'z') {
        // The virtual keys of letters have the codes of the capitals, so 'a' and 'A' share one
        // key; the case typed comes from the text sent along with it.
        return static_cast<UINT>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return static_cast<UINT>(c);
    }
    return c == ' ' ? VK_SPACE : kPacket;
}

// The text goes with the key's press and not with its release, so it is given once per tap.
void Tap(UINT key, std::string_view text) {
    SendKeyInput(key, TRUE, text);
    SendKeyInput(key, FALSE, "");
}

// A click on a control that must be of the kind named.
Outcome ClickOfKind(HWND window, int id, bool (*isKind)(HWND), const char* kind) {
    Target target = FindControl(window, id);
    if (!target.ok()) {
        return target.failure;
    }
    // Checked before the click, so a wrong id reports a failure instead of pressing some other
    // control.
    if (!isKind(target.control)) {
        return Outcome::Failed("control " + std::to_string(id) + " is not " + kind);
    }
    return ClickAt(window, CentreOf(target.control));
}

} // namespace

Outcome ClickAt(HWND top, POINT screen) {
    SetForegroundWindow(top);
    // When the press finds nothing under the point, the release is not sent.
    if (!SendMouseInput(WM_LBUTTONDOWN, screen) || !SendMouseInput(WM_LBUTTONUP, screen)) {
        return Outcome::Failed("nothing is under the point to click");
    }
    return Settled(top);
}

Outcome ClickControl(HWND window, int id) {
    Target target = FindControl(window, id);
    if (!target.ok()) {
        return target.failure;
    }
    return ClickAt(window, CentreOf(target.control));
}

// A text that is a number from end to end is taken as an id, so "12" looks up control 12, while
// "12 items" stops at the space and is searched for as a button's text.
Outcome PressButton(HWND window, std::string_view idOrText) {
    int id = 0;
    auto [end, error] = std::from_chars(idOrText.data(), idOrText.data() + idOrText.size(), id);
    if (error == std::errc() && end == idOrText.data() + idOrText.size()) {
        return ClickControl(window, id);
    }
    Target target = FindButtonByText(window, idOrText);
    if (!target.ok()) {
        return target.failure;
    }
    return ClickAt(window, CentreOf(target.control));
}

Outcome TickCheckBox(HWND window, int id) {
    return ClickOfKind(window, id, IsCheckBox, "a check box");
}

Outcome ChooseRadioButton(HWND window, int id) {
    return ClickOfKind(window, id, IsRadioButton, "a radio button");
}

Outcome TypeText(HWND window, int id, std::string_view text) {
    if (Outcome clicked = ClickOfKind(window, id, IsEdit, "an edit field"); !clicked.ok) {
        return clicked;
    }
    // The field's own length, asked of its thread: a password field shows its text to no one
    // else. Its bytes are at least its characters, and a Backspace more does nothing.
    LRESULT before = SendMessageA(GetDlgItem(window, id), WM_GETTEXTLENGTH, 0, 0);
    // The click may have put the caret in the middle of the text, and Backspace removes only what
    // stands before it.
    Tap(VK_END, "");
    for (LRESULT i = before; i > 0; --i) {
        Tap(VK_BACK, "\b"); // the key types the backspace character, as a keyboard does
    }
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        // Gathers one UTF-8 character: bytes of the form 10xxxxxx continue the one before. "é" is
        // C3 A9, so length becomes 2 and both bytes go out in a single tap.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        Tap(KeyOf(text[i]), text.substr(i, length));
        i += length;
    }
    return Settled(window);
}

Outcome PressCloseBox(HWND window) {
    Target target = FindTopLevel(window);
    if (!target.ok()) {
        return target.failure;
    }
    POINT at{};
    {
        // The lock covers just the reading of the window's geometry. It is released before
        // ClickAt, whose wait takes the same lock to look at the thread's queue.
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> w = FindLocked(window);
        if (w == nullptr) {
            return Outcome::Failed("the window is gone");
        }
        RECT box = CloseBoxRect(*w);
        if (IsRectEmpty(&box)) {
            return Outcome::Failed("the window has no close box");
        }
        RECT outer = WindowRectOnScreenLocked(*w);
        // The box is measured from the window's own corner: with outer.left at 200 and a box from
        // 80 to 96, the click lands at x = 288.
        at = POINT{outer.left + (box.left + box.right) / 2, outer.top + (box.top + box.bottom) / 2};
    }
    return ClickAt(window, at);
}

Outcome Snapshot(HWND window, const std::string& pngPath) {
    if (!IsWindow(window)) {
        return Outcome::Failed("the window is gone");
    }
    if (!SnapshotWindowA(window, pngPath.c_str())) {
        return Outcome::Failed("the snapshot could not be written to " + pngPath);
    }
    return Outcome{};
}

std::optional<Surface> Look(HWND window) {
    return CaptureWindow(window);
}

} // namespace automation
