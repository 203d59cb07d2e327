/*
 * Moves values between dialog controls and variables. Each function finds its control by id
 * through the exchange object; the text, check and radio functions then read or write according to
 * its direction flag, and leave the value untouched when the control is missing.
 */
#include "platform/framework/DataExchange.h"

#include "platform/controls/Controls.h"
#include "platform/window/Dialog.h"

#include <vector>

namespace {

HWND Control(CDataExchange* dx, int id) {
    return ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
}

// The buttons of the group that starts at first, in order.
std::vector<HWND> GroupFrom(HWND first) {
    std::vector<HWND> group;
    for (HWND button = first; button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        // The first button carries WS_GROUP itself, so it is exempt from the test that ends the
        // group.
        if (button != first && (GetWindowLongA(button, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        group.push_back(button);
    }
    return group;
}

} // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange runs again on each UpdateData; an object that already has a window is left
    // alone.
    if (control.m_hWnd == nullptr) {
        control.Attach(Control(dx, id));
    }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    HWND control = Control(dx, id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        // The extra byte is for the terminator. The reported length can exceed the real one, so
        // the value takes the count actually copied; an empty control gives an empty string.
        std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1);
        int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
        value.assign(text.data(), static_cast<size_t>(length));
    } else {
        SetWindowTextA(control, value.c_str());
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = Control(dx, id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = Control(dx, id);
    if (first == nullptr) {
        return;
    }
    std::vector<HWND> group = GroupFrom(first);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 if no button is checked; otherwise the first checked one wins.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (SendMessageA(group[i], BM_GETCHECK, 0, 0) != 0) {
                value = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        // Each button is set explicitly, since BM_SETCHECK does not clear the others: value 1 in a
        // group of three sends 0, 1, 0.
        SendMessageA(group[i], BM_SETCHECK, static_cast<int>(i) == value ? 1 : 0, 0);
    }
}
