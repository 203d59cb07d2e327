/*
 * Converts between 8-bit text and BSTRs by way of UTF-16, passing lengths explicitly so that no
 * terminator is relied on; a failed allocation comes out as null.
 */
#include "browser/document/Bstr.h"

#include "platform/types/Text.h"

BstrPtr MakeBstr(std::string_view text) {
    std::u16string wide = WideFromAnsi(text);
    return BstrPtr(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

std::string TextOfBstr(BSTR text) {
    if (text == nullptr) {
        return {};
    }
    return AnsiFromWide(std::u16string_view(text, SysStringLen(text)));
}

HRESULT AnswerBstr(std::string_view text, BSTR* out) {
    BstrPtr answer = MakeBstr(text);
    *out = answer.release();
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}
