#pragma once

// The standard controls: buttons, static texts and pictures, and single-line edit fields, with
// their documented messages, notifications and values. The classes are registered once per
// process, as global classes of no module, when the platform library loads; a dialog or a
// program creates them by name. Each control paints itself in the classic grey look with the
// font its parent gives it through WM_SETFONT, and tells its parent what the user did through
// WM_COMMAND (the notification code in the high word of wParam, the control's id in the low
// word, its handle in lParam).

#include "platform/window/Queue.h"
#include "platform/window/Window.h"

inline constexpr const char* WC_BUTTONA = "Button";
inline constexpr const char* WC_STATICA = "Static";
inline constexpr const char* WC_EDITA = "Edit";

// What a control answers to WM_GETDLGCODE, for the dialog manager's keyboard handling.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Buttons. A click completes when the left button goes down and comes up inside the button, or
// Space goes down and up while it has the focus; the automatic kinds change their check first,
// then BN_CLICKED goes to the parent. An automatic radio button unchecks the automatic radio
// buttons of its group: its siblings from the nearest one with WS_GROUP at or before it up to
// the next one with WS_GROUP. A group box takes no input.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
// Clicks the button as a person would, unless it is disabled: unlike the original platform,
// which lets the message click a disabled button, so that no caller runs what the user cannot.
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_INDETERMINATE = 0x0002;
inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;

inline constexpr WORD BN_CLICKED = 0;

// Static controls. Text wraps between words (SS_LEFT, SS_CENTER, SS_RIGHT) or not at all
// (SS_LEFTNOWORDWRAP); "&" underlines unless SS_NOPREFIX. A picture (SS_BITMAP) shows the
// bitmap that STM_SETIMAGE gives it and takes the bitmap's size, unless SS_CENTERIMAGE centres
// it in the control instead. A picture whose title names a bitmap resource loads it from the
// module in its CREATESTRUCT: the title is the byte 0xFF and the ordinal's low and high bytes,
// as a dialog template's picture control names its bitmap, or "#" and the ordinal in decimal.
// The control deletes a bitmap it loaded when it is destroyed, unless STM_SETIMAGE has handed
// it back; a bitmap given with STM_SETIMAGE stays its giver's. Static controls are transparent
// to the mouse: clicks reach the window below. Icons (SS_ICON) are not shown.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;

// Single-line edit fields. Positions are byte offsets into the UTF-8 text, always at a
// character's start. The user's typing is limited to EM_LIMITTEXT's length (30000 bytes until
// it is set) and, without ES_AUTOHSCROLL, to what fits the field; a character refused
// sends EN_MAXTEXT. WM_SETTEXT is not limited, selects nothing, shows the start of the text and
// sends EN_CHANGE, as typing does. An ES_PASSWORD field shows one '*' a character; WM_GETTEXT
// gives its real text, but the window's text that another thread reads without a message
// stays empty, so the password never leaves the field's own thread that way.
inline constexpr UINT EM_GETSEL = 0x00B0;
// wParam is the start, lParam the end; a start of -1 removes the selection, an end of -1
// means the end of the text. The caret goes to the end given.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_MAXTEXT = 0x0501;
