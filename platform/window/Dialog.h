#pragma once

// The dialog manager: dialog windows built from a dialog template in a module's resources, the
// default dialog procedure, the keyboard interface of dialogs and the modal loop. A dialog's
// procedure returns TRUE for a message it handled and may leave the message's result in
// DWLP_MSGRESULT.
//
// Positions and sizes in a template are dialog units: a quarter of the template font's average
// character width, an eighth of its height. The dialog window is sized so that its client area
// is the template's size.

#include "platform/window/Queue.h"
#include "platform/window/Window.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr DWORD ERROR_INVALID_DATA = 13;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT));
inline constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));
// The extra bytes a window class needs to serve as a dialog class.
inline constexpr int DLGWINDOWEXTRA = 30;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// A modeless dialog from template name (an ordinal) of the module (null: the program's own),
// whose controls also take their pictures from it; hidden unless the template's
// style has WS_VISIBLE. The controls are created in template order by class name or atom, each
// gets the dialog font with WM_SETFONT, then the procedure gets WM_INITDIALOG with the first
// tab-stop control and param; TRUE from it gives that control the focus. Null when the template
// is missing (ERROR_RESOURCE_NAME_NOT_FOUND) or malformed (ERROR_INVALID_DATA), or when the
// dialog or one of its controls cannot be created.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param);
// Modal: the owner (the top-level window of parent) is disabled while the dialog's own loop
// runs, which hands each message to IsDialogMessageA. Returns EndDialog's result once the loop
// has ended, -1 when the dialog could not be created.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param);
// Records the result, marks the dialog ended, hides it and posts it the null message, which
// wakes a loop that waits for the end. The window stays until it is destroyed; a modal dialog's
// loop destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of dialog windows: the dialog procedure first, then the default
// processing. The close box and WM_CLOSE post IDCANCEL as a click (nothing when a control with
// IDCANCEL exists and is disabled); the dialog is never destroyed by it.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard interface, for a message of the dialog or of one of its controls: Tab and
// Shift+Tab move among tab stops, arrows move within a group of buttons, Enter clicks the
// default button (IDOK when there is none), Escape clicks IDCANCEL, Alt and a letter clicks the
// button whose text marks that letter with "&". Every other message of the dialog is translated
// and dispatched. FALSE for a message of another window.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button check and unchecks the other buttons with ids from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) visible and enabled control with WS_TABSTOP after control, wrapping
// around; with a null control, the first one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible and enabled control of control's group, wrapping around
// within the group, which runs from a control with WS_GROUP up to the next one.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels, with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
