/*
 * Translates an X11 key event along two separate paths: the key's base symbol gives the virtual
 * key, and the symbol with modifiers applied gives the typed text. Zero stands for no result on
 * both paths, and TranslateKey decides from the two what to report. The functions keep no state of
 * their own, so the outcome rests on the event and the display's keyboard mapping.
 */
#include "platform/display/X11Keys.h"

#include "platform/types/Text.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <array>
#include <utility>

namespace {

// Several symbols may share a virtual key, such as the left and right Shift. The table is searched
// in order, after the ranges in VirtualKeyOf have failed to match.
constexpr std::pair<KeySym, UINT> kNamedKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
};

// Letters of either case give the capital's code, which is what virtual keys use: XK_c is 0x63,
// and 0x63 - 0x61 + 0x41 is 0x43, 'C'. A symbol outside the ranges and the table gives 0.
UINT VirtualKeyOf(KeySym base) {
    if (base >= XK_a && base <= XK_z) {
        return static_cast<UINT>(base - XK_a + 'A');
    }
    if ((base >= XK_A && base <= XK_Z) || (base >= XK_0 && base <= XK_9)) {
        return static_cast<UINT>(base);
    }
    if (base >= XK_KP_0 && base <= XK_KP_9) {
        return VK_NUMPAD0 + static_cast<UINT>(base - XK_KP_0);
    }
    if (base >= XK_F1 && base <= XK_F24) {
        return VK_F1 + static_cast<UINT>(base - XK_F1);
    }
    for (auto [symbol, key] : kNamedKeys) {
        if (symbol == base) {
            return key;
        }
    }
    return 0;
}

// The character a symbol types, as the desktop types it: Enter is a carriage return, Control
// with a letter its control character, and keys that only move or delete type nothing.
char32_t CharacterOf(KeySym symbol, unsigned int state) {
    switch (symbol) {
    case XK_BackSpace:
        return U'\b';
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return U'\t';
    case XK_Return:
    case XK_KP_Enter:
        return U'\r';
    case XK_Escape:
        return U'\x1b';
    default:
        break;
    }
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9) {
        return U'0' + static_cast<char32_t>(symbol - XK_KP_0);
    }
    char32_t c = 0;
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF)) {
        c = static_cast<char32_t>(symbol); // Latin-1 symbols are their code points
    } else if ((symbol & 0xFF000000) == 0x01000000) {
        // Symbols from 0x01000000 up carry a Unicode code point in their low 24 bits: 0x010020AC
        // is U+20AC, the euro sign.
        c = static_cast<char32_t>(symbol & 0x00FFFFFF);
    }
    // Keeping the low five bits makes the control character: Control+C turns 0x63 into 3.
    // Control+@ gives 0 and so types nothing.
    if ((state & ControlMask) && ((c >= U'a' && c <= U'z') || (c >= U'@' && c <= U'_'))) {
        return c & 0x1F;
    }
    // Surrogates and values past the end of Unicode become 0, so Utf8 gets only real code points.
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) ? c : 0;
}

std::string Utf8(char32_t c) {
    std::u16string units;
    if (c < 0x10000) {
        units += static_cast<char16_t>(c);
    } else {
        // Above U+FFFF the character needs a surrogate pair: U+1F600 leaves 0xF600 after the
        // subtraction, which splits into 0xD83D and 0xDE00.
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return AnsiFromWide(units);
}

} // namespace

std::optional<KeyStroke> TranslateKey(XKeyEvent& event) {
    KeySym symbol = NoSymbol;
    std::array<char, 32> latin1{};
    // Only the symbol is used; the bytes written to the buffer are ignored, as CharacterOf works
    // out the text itself.
    XLookupString(&event, latin1.data(), static_cast<int>(latin1.size()), &symbol, nullptr);
    // Group 0 and level 0 mean the first layout's plain symbol, so a key keeps its virtual key
    // when the user switches to another layout.
    KeySym base = XkbKeycodeToKeysym(event.display, static_cast<KeyCode>(event.keycode), 0, 0);
    KeyStroke stroke;
    stroke.virtualKey = VirtualKeyOf(base);
    // Only a press carries text; a release reports just its virtual key.
    if (char32_t c = CharacterOf(symbol, event.state); c != 0 && event.type == KeyPress) {
        stroke.text = Utf8(c);
    }
    if (stroke.virtualKey == 0) {
        // A release never has text, so an empty string says nothing about the key there. It goes
        // on as VK_PACKET, which pairs it with a press that typed a character without a virtual
        // key.
        if (stroke.text.empty() && event.type == KeyPress) {
            return std::nullopt;
        }
        stroke.virtualKey = VK_PACKET;
    }
    return stroke;
}
