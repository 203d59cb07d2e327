/*
 * Window procedure for dialogs and the ending of one. DefDlgProcA offers each message to the
 * dialog procedure first, and what that declines falls to the built-in handling of focus, default
 * button, closing and font. Both halves share the DialogState record, read as a copy through
 * DialogOf and changed through UpdateDialog. EndDialog only marks the record and hides the window;
 * RunLoop sees the mark and returns, and RunDialogModal then destroys the window.
 */
#include "platform/window/DialogState.h"

namespace {

// Whether the dialog procedure handled the message, and the message's result then.
bool CallDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (procedure == nullptr) {
        return false;
    }
    // Cleared before the call, so a procedure that returns nonzero without setting a result yields
    // 0, not a value left by an earlier message.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = procedure(dialog, message, wParam, lParam);
    if (handled == 0) {
        return false;
    }
    // WM_INITDIALOG answers with the procedure's own value: whether to set the focus.
    result = message == WM_INITDIALOG ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    return true;
}

bool TakesFocus(HWND control) {
    return control != nullptr &&
           (GetWindowLongA(control, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// The remembered control counts only while it is still inside the dialog, visible and enabled;
// otherwise the first tab stop is taken, which may be null.
HWND FocusToRestore(HWND dialog) {
    std::optional<DialogState> state = DialogOf(dialog);
    if (state && IsChild(dialog, state->focus) && TakesFocus(state->focus)) {
        return state->focus;
    }
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

void OnActivate(HWND dialog, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Focus that lies outside the dialog leaves the earlier memory as it was.
        if (IsChild(dialog, focus)) {
            UpdateDialog(dialog, [focus](DialogState& s) { s.focus = focus; });
        }
        return;
    }
    if (IsChild(dialog, GetFocus())) {
        return;
    }
    HWND focus = FocusToRestore(dialog);
    // With no control to take it, the dialog itself gets the focus, so keys still reach it.
    SetFocus(focus != nullptr ? focus : dialog);
}

void OnSetFocus(HWND dialog) {
    if (HWND focus = FocusToRestore(dialog)) {
        SetFocus(focus);
    }
}

HWND DefaultButtonByStyle(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (DialogCodeOf(child) & DLGC_DEFPUSHBUTTON) {
            return child;
        }
    }
    return nullptr;
}

// An id set through DM_SETDEFID wins over the button styles. The id goes in the low word and
// DC_HASDEFID in the high word; 0 means there is no default.
LRESULT OnGetDefId(HWND dialog) {
    std::optional<DialogState> state = DialogOf(dialog);
    if (state && state->hasDefId) {
        return MAKELPARAM(state->defId, DC_HASDEFID);
    }
    if (HWND button = DefaultButtonByStyle(dialog)) {
        return MAKELPARAM(static_cast<WORD>(GetDlgCtrlID(button)), DC_HASDEFID);
    }
    return 0;
}

LRESULT OnSetDefId(HWND dialog, WPARAM id) {
    // Has to be read before the update below, which would make the new id hide the old button.
    LRESULT current = OnGetDefId(dialog);
    if (HIWORD(current) == DC_HASDEFID) {
        HWND old = GetDlgItem(dialog, LOWORD(current));
        if (old != nullptr && (DialogCodeOf(old) & DLGC_DEFPUSHBUTTON)) {
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
    HWND button = GetDlgItem(dialog, static_cast<int>(id));
    if (button != nullptr && (DialogCodeOf(button) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    // The id is recorded even when no control carries it.
    UpdateDialog(dialog, [id](DialogState& s) {
        s.hasDefId = true;
        s.defId = static_cast<WORD>(id);
    });
    return TRUE;
}

// Closing becomes a posted IDCANCEL command, so the dialog procedure decides what happens. A
// disabled cancel button blocks it; a dialog without one still gets the command, with a null
// lParam.
LRESULT OnClose(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        return 0;
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
    return 0;
}

LRESULT OnGetFont(HWND dialog) {
    std::optional<DialogState> state = DialogOf(dialog);
    return state ? reinterpret_cast<LRESULT>(state->font) : 0;
}

// Tells the listeners when a top-level dialog has come into sight or gone out of it.
void TrackOpen(HWND dialog, bool destroyed) {
    if (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) {
        return;
    }
    bool visible = !destroyed && IsWindowVisible(dialog);
    std::optional<DialogEvent> event;
    // This runs under the dialog manager's lock, so it only prepares the event; the listeners are
    // called after the lock is released.
    UpdateDialog(dialog, [&](DialogState& s) {
        // Position changes that leave the visibility alone tell nobody.
        if (s.open == visible) {
            return;
        }
        s.open = visible;
        // Only a dialog that went through EndDialog reports a result; one destroyed without it
        // closes with none.
        event = DialogEvent{visible ? DialogEvent::Kind::Opened : DialogEvent::Kind::Closed,
                            dialog,
                            {},
                            s.ended && !visible ? std::optional<INT_PTR>(s.result) : std::nullopt};
    });
    if (!event) {
        return;
    }
    char caption[1024];
    GetWindowTextA(dialog, caption, sizeof caption);
    event->caption = caption;
    TellDialogListeners(*event);
}

LRESULT DefaultProcessing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        OnActivate(dialog, wParam);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(dialog);
        return 0;
    case WM_CLOSE:
        return OnClose(dialog);
    case DM_GETDEFID:
        return OnGetDefId(dialog);
    case DM_SETDEFID:
        return OnSetDefId(dialog, wParam);
    case WM_GETFONT:
        return OnGetFont(dialog);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

} // namespace

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = CallDialogProcedure(dialog, message, wParam, lParam, result);
    // Done even when the dialog procedure handled the message, so it cannot hide an opening or
    // closing from the listeners.
    if (message == WM_WINDOWPOSCHANGED) {
        TrackOpen(dialog, false);
    } else if (message == WM_NCDESTROY) {
        // Comes before ForgetDialog, because the Closed event is built from the state dropped
        // there.
        TrackOpen(dialog, true);
        ForgetDialog(dialog);
    }
    // The dialog procedure may have destroyed the window, which leaves nothing for the default
    // handling to act on.
    if (handled || !IsWindow(dialog)) {
        return result;
    }
    return DefaultProcessing(dialog, message, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    HWND owner = nullptr;
    // The mark and the result are stored before the window hides, so a Closed event raised by the
    // hiding can carry the result.
    bool known = UpdateDialog(dialog, [&](DialogState& s) {
        s.ended = true;
        s.result = result;
        owner = s.disabledOwner;
        // Taken out of the state, so a second EndDialog does not enable the owner again.
        s.disabledOwner = nullptr;
    });
    if (!known) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The owner takes input again before the dialog hides, so that it becomes the active
    // window in the dialog's place.
    if (owner != nullptr) {
        EnableWindow(owner, TRUE);
    }
    ShowWindow(dialog, SW_HIDE);
    // Wakes the modal loop if it is waiting in GetMessageA, so that it looks at the ended mark
    // again.
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}
