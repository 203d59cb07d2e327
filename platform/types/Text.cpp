/*
 * Converts text by way of single code points: a decoder takes one from the source and moves the
 * index on, and an encoder appends it in the other form. WideFromAnsi and AnsiFromWide run that
 * loop over a whole string. The two buffer functions check their arguments, settle the source
 * length, call the whole-string versions and leave the copying and size rules to Deliver.
 */
#include "platform/types/Text.h"

#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD and
// advances by one byte, so decoding always makes progress.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // A continuation byte (0x80 to 0xBF) cannot lead and gets length 0. The next test also refuses
    // leads above 0xF4, which would exceed U+10FFFF, and sequences cut off by the end of the text.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    // Masks off the length marker, then each further byte adds six bits. For E2 82 AC the lead
    // leaves 2, the second byte makes it 0x82 and the third 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded on its own:
            // C3 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: the smallest code that needs that many bytes. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return code;
}

// Needs i below the text's size. An unpaired surrogate uses up one unit, so the unit after it is
// still decoded.
char32_t DecodeUtf16(std::u16string_view text, size_t& i) {
    char16_t unit = text[i++];
    if (unit < 0xD800 || unit > 0xDFFF) {
        return unit;
    }
    if (unit <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, and adding
        // 0x10000 makes U+1F600.
        return 0x10000 + ((char32_t(unit - 0xD800) << 10) | char32_t(text[i++] - 0xDC00));
    }
    return kReplacement;
}

void EncodeUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void EncodeUtf16(char32_t code, std::u16string& out) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // The reverse of DecodeUtf16: what remains fits in 20 bits, split into a high and a low
        // half of ten each.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

size_t WideLength(LPCWSTR text) {
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Copies a converted text into the caller's buffer the way both conversion functions do.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& converted, Unit* destination, int destinationSize) {
    // Tested before the destination, so a caller asking for the size may pass null.
    if (destinationSize == 0) {
        return static_cast<int>(converted.size());
    }
    // The text is copied whole or not at all. An exact fit is accepted, and no terminator is added
    // beyond what the converted text contains.
    if (destination == nullptr || converted.size() > static_cast<size_t>(destinationSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(destination, converted.data(), converted.size() * sizeof(Unit));
    return static_cast<int>(converted.size());
}

bool KnownCodePage(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_UTF8) {
        return true;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

std::u16string WideFromAnsi(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no UTF-8 sequence turns into more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        EncodeUtf16(DecodeUtf8(text, i), out);
    }
    return out;
}

std::string AnsiFromWide(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        EncodeUtf8(DecodeUtf16(text, i), out);
    }
    return out;
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR source, int sourceLength, LPWSTR destination,
                        int destinationSize) {
    if (!KnownCodePage(codePage) || source == nullptr || sourceLength < -1 || destinationSize < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The added 1 brings the terminator into the conversion: "abc" with -1 yields 4 units, with 3
    // it yields 3 and no terminator.
    size_t length = sourceLength == -1 ? std::strlen(source) + 1 : size_t(sourceLength);
    return Deliver(WideFromAnsi({source, length}), destination, destinationSize);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationSize, LPCSTR, BOOL* usedDefaultChar) {
    if (!KnownCodePage(codePage) || source == nullptr || sourceLength < -1 || destinationSize < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = FALSE;
    }
    size_t length = sourceLength == -1 ? WideLength(source) + 1 : size_t(sourceLength);
    return Deliver(AnsiFromWide({source, length}), destination, destinationSize);
}

// The result points into the caller's text and must not outlive it. Text made up of blanks alone
// becomes empty.
std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
