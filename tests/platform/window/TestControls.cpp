/*
 * Implements two small window classes that give the dialog manager the replies it asks for: a
 * button that sends its parent WM_COMMAND, and a field that stores typed characters.
 * RegisterTestControls has to run before a window of either class can be created. The typed
 * characters go to one list shared by the fields, which keeps its contents until a caller clears
 * it.
 */
#include "tests/platform/window/TestControls.h"

#include "platform/module/Module.h"

namespace {

constexpr UINT kSetStyle = 0x00F4;

LRESULT TestButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    switch (message) {
    case WM_GETDLGCODE:
        switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        }
    case kSetStyle:
        // Replaces the type bits alone: style 0x50010000 with wParam 1 becomes 0x50010001, so
        // visibility and the tab stop survive.
        SetWindowLongA(window, GWL_STYLE,
                       static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_LBUTTONUP:
    case kTestClick:
        // The parent may destroy this button while handling the notification, so the window is not
        // touched afterwards.
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT TestField(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_CHAR:
        TypedIntoTestFields().push_back(static_cast<char>(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

std::vector<char>& TypedIntoTestFields() {
    static std::vector<char> typed;
    return typed;
}

bool RegisterTestControls() {
    WNDCLASSA c{};
    c.lpfnWndProc = TestButton;
    c.lpszClassName = "DialogTestButton";
    c.hInstance = GetModuleHandleA(nullptr);
    if (RegisterClassA(&c) == 0) {
        return false;
    }
    c.lpfnWndProc = TestField;
    c.lpszClassName = "DialogTestField";
    return RegisterClassA(&c) != 0;
}
