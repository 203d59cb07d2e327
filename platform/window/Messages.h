/*
 * Gives window code one shared vocabulary of numbers, and the helpers that pack two 16-bit halves
 * into a message parameter and take them out again. A message travels as its number with wParam
 * and lParam, whose meaning depends on that number; the smaller groups below are the values found
 * in those parameters or returned as results. The numbers are the Win32 ones, so code that was
 * written or built against those values agrees with this header, and none can be renumbered. The
 * helpers are constexpr and keep no state.
 */
#pragma once

// Window messages, the message record and the codes that travel with messages, with their
// documented values.

#include "platform/types/WinTypes.h"

// What most window functions fail with when a handle names no window.
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

// One message as a queue delivers it. The first four members are what a window procedure receives;
// time and pt record when the message was posted and where the cursor was, in screen coordinates.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETFONT = 0x0030;
// The font handle comes back as the LRESULT, so the caller casts it to HFONT, as the message box
// does when it measures text.
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
// lParam carries the point in screen coordinates, unlike the client mouse messages; the result is
// one of the HT codes below.
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// Each of these non-client mouse messages is its client counterpart less 0x0160: WM_LBUTTONDOWN
// 0x0201 gives 0x00A1, and WM_RBUTTONUP 0x0205 gives 0x00A5. Their wParam holds an HT code rather
// than MK flags.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// The three system key messages are the plain ones plus 4: WM_KEYDOWN 0x0100 becomes 0x0104, and
// WM_CHAR 0x0102 becomes 0x0106.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the id of the control or command, which is what MessageBoxProcedure
// takes as the answer.
inline constexpr UINT WM_COMMAND = 0x0111;
// Mask wParam with 0xFFF0 before comparing it with an SC code: 0xF062 & 0xFFF0 is 0xF060,
// SC_CLOSE.
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
// From here up to 0x7FFF the numbers belong to each window class, so the same value can mean
// different things to different windows. Those from WM_APP are for the application's own use.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// WM_SIZE
inline constexpr WPARAM SIZE_RESTORED = 0;

// WM_SYSCOMMAND: the low four bits are the system's own.
inline constexpr WPARAM SC_CLOSE = 0xF060;

// WM_NCHITTEST
inline constexpr LRESULT HTERROR = -2;
// Negative, so hit-test results must be kept in a signed type.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;

// Mouse message key states.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// These are single bits and are combined: left button with Shift is 0x0001 | 0x0004 = 0x0005. Test
// them with &, not ==.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;

// Virtual keys; the mouse buttons have key states too.
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_ESCAPE = 0x1B;
// Letters and digits need no names here: their key codes are the ASCII codes of 'A' to 'Z' and '0'
// to '9'.
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
// The keypad digits follow on from this one: digit n is VK_NUMPAD0 + n, so 9 is 0x69, just below
// VK_MULTIPLY.
inline constexpr UINT VK_NUMPAD0 = 0x60;
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70; // VK_F1 + n is F(n + 1), up to VK_F24
// By the rule above, 0x70 + 3.
inline constexpr UINT VK_F4 = 0x73;
// Keys of punctuation, as on a US keyboard.
inline constexpr UINT VK_OEM_1 = 0xBA; // ;:
inline constexpr UINT VK_OEM_PLUS = 0xBB;
inline constexpr UINT VK_OEM_COMMA = 0xBC;
inline constexpr UINT VK_OEM_MINUS = 0xBD;
inline constexpr UINT VK_OEM_PERIOD = 0xBE;
inline constexpr UINT VK_OEM_2 = 0xBF; // /?
inline constexpr UINT VK_OEM_3 = 0xC0; // `~
inline constexpr UINT VK_OEM_4 = 0xDB; // [{
inline constexpr UINT VK_OEM_5 = 0xDC; // \|
inline constexpr UINT VK_OEM_6 = 0xDD; // ]}
inline constexpr UINT VK_OEM_7 = 0xDE; // '"
inline constexpr UINT VK_OEM_102 = 0xE2;
// A key that only types a character, given as its text.
inline constexpr UINT VK_PACKET = 0xE7;

// Takes a pointer-sized value so that WPARAM and LPARAM both fit. LOWORD and HIWORD see only the
// low 32 bits: 0x00120034 gives 0x0034 and 0x0012.
constexpr WORD LOWORD(DWORD_PTR value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD_PTR value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// The halves are widened to DWORD before the shift; a WORD would be promoted to int, and a high
// half of 0x8000 or more would run into the sign bit.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Signed coordinates of a mouse message.
constexpr int GET_X_LPARAM(LPARAM value) {
    // The cast to SHORT restores the sign, needed for points left of or above the client area, as
    // a captured mouse can give. -5 is packed as 0xFFFB, and without the cast would read as 65531.
    return static_cast<SHORT>(LOWORD(value));
}
constexpr int GET_Y_LPARAM(LPARAM value) {
    return static_cast<SHORT>(HIWORD(value));
}
