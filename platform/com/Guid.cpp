/*
 * Converts identifiers to and from their braced text form. Both directions go through a 16-byte
 * array in the order the digits are written, and share one table of digit positions, so writing
 * and reading cannot disagree on the layout. Format writes into a buffer that its callers have
 * already sized or allocated. Parse checks length, then punctuation, then digits, and ParseInto
 * turns its outcome into a result code.
 */
#include "platform/com/Guid.h"

#include "platform/com/TaskMem.h"

#include <array>
#include <cstring>
#include <optional>

namespace {

// 32 digits, 4 dashes and 2 braces; the terminator is not counted.
constexpr int kTextLength = 38;

// Positions in the text of the 16 bytes, two digits each, in the order Data1 (big end first),
// Data2, Data3, Data4.
constexpr std::array<int, 16> kBytePositions{1,  3,  5,  7,  10, 12, 15, 17,
                                             20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::array<int, 4> kDashPositions{9, 14, 19, 24};

// Shifting by value makes the result independent of the machine's byte order: a Data1 of
// 0x00020400 gives 00, 02, 04, 00.
std::array<BYTE, 16> BytesOf(REFGUID guid) {
    std::array<BYTE, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    }
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    std::memcpy(&bytes[8], guid.Data4, 8);
    return bytes;
}

GUID GuidOf(const std::array<BYTE, 16>& b) {
    GUID guid{};
    // Each byte is widened to DWORD before the shift, since a promoted int would overflow for a
    // first byte of 0x80 or more.
    guid.Data1 = DWORD{b[0]} << 24 | DWORD{b[1]} << 16 | DWORD{b[2]} << 8 | DWORD{b[3]};
    guid.Data2 = static_cast<WORD>(b[4] << 8 | b[5]);
    guid.Data3 = static_cast<WORD>(b[6] << 8 | b[7]);
    std::memcpy(guid.Data4, &b[8], 8);
    return guid;
}

void Format(REFGUID guid, LPOLESTR text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text[0] = u'{';
    for (int dash : kDashPositions) {
        text[dash] = u'-';
    }
    text[kTextLength - 1] = u'}';
    text[kTextLength] = u'\0';
    std::array<BYTE, 16> bytes = BytesOf(guid);
    for (size_t i = 0; i < bytes.size(); ++i) {
        text[kBytePositions[i]] = static_cast<OLECHAR>(kDigits[bytes[i] >> 4]);
        text[kBytePositions[i] + 1] = static_cast<OLECHAR>(kDigits[bytes[i] & 0xF]);
    }
}

int DigitValue(OLECHAR c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// Reads nothing past the text's terminator, nor past the character after the form.
std::optional<GUID> Parse(LPCOLESTR text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    // Proves that 38 characters are there before the fixed positions below are read out of order.
    for (int i = 0; i < kTextLength; ++i) {
        if (text[i] == u'\0') {
            return std::nullopt;
        }
    }
    if (text[0] != u'{' || text[kTextLength - 1] != u'}' || text[kTextLength] != u'\0') {
        return std::nullopt;
    }
    for (int dash : kDashPositions) {
        if (text[dash] != u'-') {
            return std::nullopt;
        }
    }
    std::array<BYTE, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = DigitValue(text[kBytePositions[i]]);
        int low = DigitValue(text[kBytePositions[i] + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The digits '4' and '6' give 4 << 4 | 6, which is 0x46.
        bytes[i] = static_cast<BYTE>(high << 4 | low);
    }
    return GuidOf(bytes);
}

// The refusal code is what tells the two public readers apart. It is used for bad text only: a
// null guid gives E_INVALIDARG from both.
HRESULT ParseInto(LPCOLESTR text, GUID* guid, HRESULT refusal) {
    if (guid == nullptr) {
        return E_INVALIDARG;
    }
    std::optional<GUID> parsed = Parse(text);
    *guid = parsed.value_or(GUID_NULL);
    return parsed ? S_OK : refusal;
}

} // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size) {
    // The size is in characters and must cover the terminator, so 38 is refused and 39 is enough.
    if (buffer == nullptr || size <= kTextLength) {
        return 0;
    }
    Format(guid, buffer);
    return kTextLength + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kTextLength + 1) * sizeof(OLECHAR)));
    if (*text == nullptr) {
        return E_OUTOFMEMORY;
    }
    Format(clsid, *text);
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
    return ParseInto(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
    return ParseInto(text, iid, E_INVALIDARG);
}
