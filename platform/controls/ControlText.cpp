/*
 * Steps through UTF-8 text by whole characters and copies text out to buffers and in from windows.
 * Everything about characters rests on IsContinuation, and CharacterStart is what
 * PreviousCharacter and CopyTextOut use to land on a boundary.
 */
#include "platform/controls/ControlText.h"

#include "platform/window/Queue.h"
#include "platform/window/Window.h"

#include <cstring>

namespace {

// Bytes after the first in a UTF-8 character have the top bits 10, so 0xA9 is one and 0xC3 is not.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t NextCharacter(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return text.size();
    }
    ++offset;
    while (offset < text.size() && IsContinuation(text[offset])) {
        ++offset;
    }
    return offset;
}

std::size_t PreviousCharacter(std::string_view text, std::size_t offset) {
    // Goes to the start of the current character first, so an offset inside one steps to the
    // character before it. In "aéb", offsets 3 and 2 give 1 and 0.
    offset = CharacterStart(text, offset);
    if (offset == 0) {
        return 0;
    }
    return CharacterStart(text, offset - 1);
}

std::size_t CharacterStart(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return text.size();
    }
    while (offset > 0 && IsContinuation(text[offset])) {
        --offset;
    }
    return offset;
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

int CopyTextOut(std::string_view text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    std::size_t length = text.size();
    if (length > static_cast<std::size_t>(size - 1)) {
        // A character that does not fit whole is dropped: "aé" is 3 bytes, and with size 3 only
        // "a" is copied and 1 returned.
        length = CharacterStart(text, static_cast<std::size_t>(size - 1));
    }
    if (length > 0) {
        std::memcpy(buffer, text.data(), length);
    }
    buffer[length] = '\0';
    return static_cast<int>(length);
}

std::string WindowTextOf(HWND window) {
    auto length = static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    // One byte more than the length, because the count given to WM_GETTEXT includes the
    // terminating zero. The resize then keeps just what was copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    auto copied = SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length) + 1,
                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}
