/*
 * Keeps a window's text and serves the calls that set it, read it and measure it. The Default
 * functions work on the stored text under the system lock; the public ones hold no lock when they
 * send a message or call a Default function. Setting always goes through a message, reading only
 * on the window's own thread.
 */
#include "platform/window/State.h"

#include <cstring>

namespace {

// Copies as much of the text as fits with its terminator, never cutting a character in two.
int CopyText(const std::string& text, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    std::size_t length = text.size();
    if (length > static_cast<std::size_t>(size - 1)) {
        length = static_cast<std::size_t>(size - 1);
        // The byte at length is the first one left out; if it continues a UTF-8 character, the cut
        // moves back. Bytes 61 C3 A9 with size 3: length drops from 2 to 1, so only 61 is copied.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

} // namespace

LRESULT DefaultSetText(HWND window, LPCSTR text) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        return FALSE;
    }
    w->text = text == nullptr ? "" : text;
    if (!w->IsChild()) {
        w->frameDirty = true;
        WakeLocked(w->thread);
    }
    return TRUE;
}

LRESULT DefaultGetText(HWND window, WPARAM size, LPARAM buffer) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        return 0;
    }
    return CopyText(w->text, reinterpret_cast<LPSTR>(buffer), static_cast<int>(size));
}

LRESULT DefaultGetTextLength(HWND window) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    return w == nullptr ? 0 : static_cast<LRESULT>(w->text.size());
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
    if (text == nullptr || size <= 0) {
        return 0;
    }
    // The caller gets an empty string even when the handle is unknown.
    text[0] = '\0';
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Another thread's window is read directly, so the call neither waits for that thread nor runs
    // the window's WM_GETTEXT handling.
    if (w->thread != GetCurrentThreadId()) {
        return static_cast<int>(
            DefaultGetText(window, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
    }
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(text)));
}

// The stored length is in bytes without the terminator, so a buffer needs one more.
int GetWindowTextLengthA(HWND window) {
    std::shared_ptr<Window> w = Find(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->thread != GetCurrentThreadId()) {
        return static_cast<int>(DefaultGetTextLength(window));
    }
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
