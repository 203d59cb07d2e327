#include "platform/window/DialogState.h"

namespace {

HWND TopLevelOf(HWND window) {
    while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) {
        window = GetParent(window);
    }
    return window;
}

// Runs the thread's messages through the dialog until it has ended; a dialog destroyed
// meanwhile ends the loop too, so the loop never waits for a window that is gone.
INT_PTR RunLoop(HWND dialog) {
    for (;;) {
        std::optional<DialogState> state = DialogOf(dialog);
        if (!state) {
            return -1;
        }
        if (state->ended) {
            return state->result;
        }
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the loop outside this one.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return -1;
        }
        if (got == -1) {
            return -1;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

} // namespace

INT_PTR RunDialogModal(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                       DLGPROC procedure, LPARAM param) {
    HWND top = TopLevelOf(owner);
    HWND window = CreateDialogFromTemplate(dialog, instance, top, procedure, param, true);
    if (window == nullptr) {
        return -1;
    }
    std::optional<DialogState> state = DialogOf(window);
    bool disabled = false;
    if (state && !state->ended) {
        if (top != nullptr && IsWindowEnabled(top)) {
            EnableWindow(top, FALSE);
            disabled = true;
            UpdateDialog(window, [top](DialogState& s) { s.disabledOwner = top; });
        }
        ShowWindow(window, SW_SHOWNORMAL);
    }
    INT_PTR result = RunLoop(window);
    // Also when the dialog went without EndDialog, which would have done it.
    if (disabled) {
        EnableWindow(top, TRUE);
    }
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    return result;
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    instance = TemplateModule(instance);
    std::optional<DialogTemplate> dialog = LoadDialogTemplate(instance, templateName);
    if (!dialog) {
        return -1;
    }
    return RunDialogModal(*dialog, instance, parent, procedure, param);
}
