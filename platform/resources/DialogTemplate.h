#pragma once

// Dialog templates in the desktop platform's binary form (a DLGTEMPLATE header, then one
// DLGITEMTEMPLATE per control), as the resource compiler writes them and the dialog manager
// reads them. All values are little-endian; texts are UTF-16 in the data and UTF-8 here.

#include "platform/types/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

// The predefined window classes that a control names by atom instead of by text.
inline constexpr WORD DIALOG_ATOM_BUTTON = 0x0080;
inline constexpr WORD DIALOG_ATOM_EDIT = 0x0081;
inline constexpr WORD DIALOG_ATOM_STATIC = 0x0082;

// The longest text a template may hold, in UTF-16 units without the terminator. The resource
// compiler refuses longer texts, so every template it writes can be read.
inline constexpr DWORD DIALOG_TEXT_MAX = 4096;

// A menu, window class or control title: a number (a class atom, a resource id such as the
// bitmap of a picture control) or a text. Neither means none: no menu, the standard dialog
// class, an empty title.
struct DialogName {
    std::optional<WORD> ordinal;
    std::string text;

    bool operator==(const DialogName&) const = default;
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    WORD id = 0;
    DialogName windowClass;
    DialogName title;
    // The bytes that follow the creation data's size word.
    std::vector<BYTE> creationData;
};

// Positions and sizes are in dialog units. The font is set only when the style has
// DS_SETFONT.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0;
    SHORT y = 0;
    SHORT cx = 0;
    SHORT cy = 0;
    DialogName menu;
    DialogName windowClass;
    std::string caption;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// Nothing for data that is not a whole template: one that ends early, a text without its
// terminator or over DIALOG_TEXT_MAX, creation data past the end, or the extended form, which
// the platform does not read. Never reads past size bytes.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, DWORD size);
