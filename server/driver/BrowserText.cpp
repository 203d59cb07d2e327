/*
 * Converts browser strings to 8-bit text, the variant form through the BSTR one.
 */
#include "server/driver/BrowserText.h"

#include "platform/types/Text.h"

#include <string_view>

std::string TextOf(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    std::u16string_view wide(text, SysStringLen(text));
    // Without a zero, find gives npos and substr keeps everything.
    return AnsiFromWide(wide.substr(0, wide.find(u'\0')));
}

std::string TextOf(const VARIANT* value) {
    return value != nullptr && value->vt == VT_BSTR ? TextOf(value->bstrVal) : std::string();
}
