#include "platform/resources/Resources.h"
#include "platform/types/Text.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

// Strings are kept in blocks of 16: block n + 1 holds the strings n * 16 to n * 16 + 15, each as
// a 16-bit length followed by that many UTF-16 units, an absent string as length 0.
constexpr UINT kStringsPerBlock = 16;

WORD ReadWord(const BYTE* at) {
    return static_cast<WORD>(at[0] | (at[1] << 8));
}

// The text of the string, or nothing when it is absent or the block is damaged.
std::optional<std::u16string> FindString(HMODULE module, UINT id) {
    UINT block = id / kStringsPerBlock + 1;
    if (block > 0xFFFF) {
        return std::nullopt;
    }
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(static_cast<WORD>(block)), RT_STRING);
    if (resource == nullptr) {
        return std::nullopt;
    }
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    DWORD size = SizeofResource(module, resource);
    if (data == nullptr) {
        return std::nullopt;
    }
    DWORD offset = 0;
    for (UINT index = 0;; ++index) {
        if (size - offset < 2) {
            return std::nullopt;
        }
        DWORD length = ReadWord(data + offset);
        offset += 2;
        if (length > (size - offset) / 2) {
            return std::nullopt;
        }
        if (index == id % kStringsPerBlock) {
            std::u16string text(length, u'\0');
            for (DWORD i = 0; i < length; ++i) {
                text[i] = ReadWord(data + offset + 2 * i);
            }
            return length != 0 ? std::optional(text) : std::nullopt;
        }
        offset += 2 * length;
    }
}

// The longest start of the UTF-8 text, at most limit bytes, that ends on a character boundary.
size_t WholeCharacters(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

} // namespace

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    // The desktop platform leaves a size of 0 undefined for the 8-bit function; here it is an
    // error that writes nothing.
    if (buffer == nullptr || bufferMax < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::optional<std::u16string> text = FindString(instance, id);
    if (!text) {
        buffer[0] = '\0';
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::string ansi = AnsiFromWide(*text);
    size_t length = WholeCharacters(ansi, static_cast<size_t>(bufferMax) - 1);
    std::memcpy(buffer, ansi.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
