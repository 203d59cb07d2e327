#pragma once

// Message boxes: a modal dialog built at run time around a text, with an icon and a row of
// buttons, sized to its text and centred over its owner (or the screen).

#include "platform/window/Dialog.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;

inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;

// Returns the id of the button chosen (IDOK, IDCANCEL, IDYES...). Escape and the close box
// answer IDCANCEL when there is a Cancel button and IDOK for a box with only OK; a box with
// neither has no close box and ignores Escape. The owner takes no input meanwhile. A null
// caption is "Error". 0 when the box cannot be shown (an unknown type: ERROR_INVALID_PARAMETER).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
