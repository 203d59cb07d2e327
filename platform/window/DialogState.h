#pragma once

// What the dialog manager keeps for each dialog window, and the template-to-window step that
// dialogs from resources and message boxes share.

#include "platform/controls/Controls.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogEvents.h"
#include "platform/window/Paint.h"

#include <functional>
#include <optional>
#include <vector>

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{};
    bool ended = false;
    INT_PTR result = 0;
    bool hasDefId = false;
    WORD defId = 0;
    HWND focus = nullptr; // the control that had the focus when the dialog was last active
    bool open = false;    // shown, as the dialog events last told it
    // The owner that a modal run disabled, to enable again before the dialog hides.
    HWND disabledOwner = nullptr;
};

// Under the dialog manager's own lock; false when the window is not a dialog (any more).
bool UpdateDialog(HWND dialog, const std::function<void(DialogState&)>& change);
std::optional<DialogState> DialogOf(HWND dialog);

// The module that a dialog's template and its controls' pictures come from: null means the
// program itself.
HINSTANCE TemplateModule(HINSTANCE instance);
// The template resource of the module, parsed; nothing (with the error set) when it is missing
// or malformed.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);
// Drops the dialog's state and the font it made, when its window goes.
void ForgetDialog(HWND dialog);

// Creates the dialog window and its controls and sends WM_INITDIALOG. With modal, the dialog
// stays hidden whatever its style says: the modal run shows it once the owner is disabled.
HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                              DLGPROC procedure, LPARAM param, bool modal);
// The modal run over a template: owner disabled, the dialog's own loop, owner enabled again,
// dialog destroyed.
INT_PTR RunDialogModal(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                       DLGPROC procedure, LPARAM param);

// The kind of a control as WM_GETDLGCODE tells it, or as its class and style say when it
// answers nothing.
LRESULT DialogCodeOf(HWND control);
// The "&" letter of a text, lower-cased; 0 for none.
char MnemonicOf(const std::string& text);

// Hands the event to every listener, on the calling thread.
void TellDialogListeners(const DialogEvent& event);
