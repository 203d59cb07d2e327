#pragma once

// Pop-up menus: built with CreatePopupMenu and InsertMenuA, shown with TrackPopupMenu. Menu
// handles are checked and never reused, so a destroyed menu fails every call.

#include "platform/window/Window.h"

inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;
inline constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

// The class of the window that shows a tracked menu.
inline constexpr const char* kPopupMenuClass = "#32768";

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Inserts before the item at position (MF_BYPOSITION; a position past the end appends) or
// before the item whose command id is position (MF_BYCOMMAND; -1 appends). An item is a string
// (MF_STRING, "&" marking its mnemonic) or a separator (MF_SEPARATOR), and may be greyed or
// disabled; other kinds of items are not supported (ERROR_NOT_SUPPORTED).
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
// The command id of the item at position; -1 for a position that holds no item.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text (with its "&") and returns its length in bytes; with a null buffer
// only the length. The text is cut at a character's start to fit maxCount - 1 bytes.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags);
// The screen rectangle of the item at position while the menu is being tracked; window may be
// null. FALSE while the menu is not shown.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, RECT* rect);

// Shows the menu at the screen point (the alignment flags say which corner or edge the point
// is; the menu is kept on the screen) and runs a loop over the calling thread's queue until the
// user chooses an item or cancels: the left button (or the right with TPM_RIGHTBUTTON) released
// over an item chooses it, Enter chooses the highlighted item and a letter the item it
// underlines; Escape, a button pressed outside the menu, or losing the mouse capture cancels.
// Messages for other windows are dispatched meanwhile. With TPM_RETURNCMD the result is the
// chosen command id, 0 when cancelled; without it the chosen id is posted to window as
// WM_COMMAND (MAKEWPARAM(id, 0), lParam 0) and the result is TRUE, cancelled or not. window
// must be one of the calling thread's; one menu at a time per thread
// (ERROR_POPUP_ALREADY_ACTIVE). An empty menu shows nothing and gives FALSE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window,
                    const RECT* rect);
