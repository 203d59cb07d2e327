/*
 * Finds the window or control an action aims at, and turns each refusal into a Target whose
 * Outcome gives the reason. The finders look a control up by id or by text, then pass it through
 * Usable, which checks the window before the control. When nothing is found they ask FindTopLevel
 * first, so trouble with the window is reported ahead of a missing control.
 */
#include "platform/automation/Target.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace automation {

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The type is a number in the low style bits, not a set of flags: BS_AUTORADIOBUTTON (9) contains
// the bit of BS_DEFPUSHBUTTON (1), so callers compare the whole value.
DWORD ButtonType(HWND control) {
    return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & BS_TYPEMASK;
}

// "&Proceed" reads "Proceed"; "&&" is an ampersand.
std::string WithoutMarks(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A final "&" marks nothing and stays. In "A&&B" the first is skipped and the second
        // copied, giving "A&B".
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

std::string Named(HWND control) {
    return "control " + std::to_string(static_cast<SHORT>(GetDlgCtrlID(control)));
}

Target Usable(HWND window, HWND control) {
    // The window goes first: a control under a hidden window also counts as not visible and would
    // get the blame, while IsWindowEnabled on the control does not notice a disabled window.
    Target top = FindTopLevel(window);
    if (!top.ok()) {
        return top;
    }
    if (!IsWindowVisible(control)) {
        return Target{nullptr, Outcome::Failed(Named(control) + " is hidden")};
    }
    if (!IsWindowEnabled(control)) {
        return Target{nullptr, Outcome::Failed(Named(control) + " is disabled")};
    }
    return Target{control, {}};
}

} // namespace

Target FindTopLevel(HWND window) {
    if (!IsWindow(window)) {
        return Target{nullptr, Outcome::Failed("the window is gone")};
    }
    if (!IsWindowVisible(window)) {
        return Target{nullptr, Outcome::Failed("the window is hidden")};
    }
    if (!IsWindowEnabled(window)) {
        return Target{nullptr, Outcome::Failed("the window is disabled")};
    }
    return Target{window, {}};
}

Target FindControl(HWND window, int id) {
    HWND control = IsWindow(window) ? GetDlgItem(window, id) : nullptr;
    if (control == nullptr) {
        Target top = FindTopLevel(window);
        return top.ok()
                   ? Target{nullptr, Outcome::Failed("there is no control " + std::to_string(id))}
                   : top;
    }
    return Usable(window, control);
}

Target FindButtonByText(HWND window, std::string_view text) {
    // Searches direct children only; the first match decides, even when it is hidden or disabled.
    for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsPushButton(c) && WithoutMarks(ControlText(c)) == text) {
            return Usable(window, c);
        }
    }
    Target top = FindTopLevel(window);
    return top.ok() ? Target{nullptr,
                             Outcome::Failed("there is no button \"" + std::string(text) + "\"")}
                    : top;
}

std::string ControlText(HWND control) {
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1);
    int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<size_t>(std::max(length, 0)));
}

std::string ClassOf(HWND control) {
    char name[256];
    int length = GetClassNameA(control, name, sizeof name);
    return std::string(name, static_cast<size_t>(std::max(length, 0)));
}

bool IsCheckBox(HWND control) {
    DWORD type = ButtonType(control);
    return SameText(ClassOf(control), "Button") &&
           (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
            type == BS_AUTO3STATE);
}

bool IsRadioButton(HWND control) {
    DWORD type = ButtonType(control);
    return SameText(ClassOf(control), "Button") &&
           (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool IsPushButton(HWND control) {
    DWORD type = ButtonType(control);
    // BS_PUSHBUTTON is zero, so a control of another class can match by style alone; the class
    // test rules it out.
    return SameText(ClassOf(control), "Button") &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsEdit(HWND control) {
    return SameText(ClassOf(control), "Edit");
}

} // namespace automation
