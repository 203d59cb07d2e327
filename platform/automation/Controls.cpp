/*
 * Reads a window's child controls into records by querying each control. ListControls gathers the
 * handles first and describes them afterwards, so no control is sent a message while the
 * enumeration runs. Fields that suit one kind of control stay empty for the others.
 */
#include "platform/controls/Controls.h"

#include "platform/automation/Automation.h"
#include "platform/automation/Target.h"
#include "platform/window/Queue.h"

namespace automation {

namespace {

bool IsPicture(const ControlInfo& info) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(info.window, GWL_STYLE));
    return info.className == "Static" && (style & SS_TYPEMASK) == SS_BITMAP;
}

ControlInfo Describe(HWND control) {
    ControlInfo info;
    info.window = control;
    // The id is read as a signed 16-bit number, so 65535 becomes -1.
    info.id = static_cast<SHORT>(GetDlgCtrlID(control));
    info.className = ClassOf(control);
    info.text = ControlText(control);
    info.enabled = IsWindowEnabled(control) != FALSE;
    // The control's own style bit, which stays set while a parent is hidden; IsWindowVisible would
    // say no then.
    info.visible = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (IsCheckBox(control) || IsRadioButton(control)) {
        // The indeterminate state counts as checked too, being nonzero.
        info.checked = SendMessageA(control, BM_GETCHECK, 0, 0) != 0;
    }
    if (IsPicture(info)) {
        info.picture =
            reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
    info.tree = TreeItemsOf(control);
    info.rows = ListRowsOf(control);
    return info;
}

} // namespace

std::vector<ControlInfo> ListControls(HWND window) {
    std::vector<HWND> controls;
    EnumChildWindows(
        window,
        [](HWND control, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(control);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    std::vector<ControlInfo> infos;
    for (HWND control : controls) {
        // A control can be destroyed while those before it are being described.
        if (IsWindow(control)) {
            infos.push_back(Describe(control));
        }
    }
    return infos;
}

} // namespace automation
