/*
 * Reads and replaces the values a window carries: its procedure, instance, id, styles, user data
 * and extra bytes. The four public functions differ only in width and in whether they hand over a
 * value to write. All go through Exchange, which finds the window under the system lock and lets
 * Access do the read and the write in one step, so the value returned is the one that was
 * replaced. Only the stored value changes: no message is sent and nothing is marked for painting.
 */
#include "platform/window/State.h"

#include <cstring>

namespace {

// The slot behind an index, read and written under the lock. Positive indexes are offsets into
// the extra bytes; the whole value must lie inside them.
template <class T>
bool Access(Window& w, int index, T* read, const T* write) {
    // Reads before it writes, so a call that does both gets the old value.
    auto transfer = [&](auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if (read != nullptr) {
            *read = static_cast<T>(field);
        }
        if (write != nullptr) {
            field = static_cast<Field>(*write);
        }
        return true;
    };
    if (index >= 0) {
        // With 8 extra bytes a LONG fits at 4 (4 + 4 = 8), but a LONG_PTR of 8 bytes does not (4 +
        // 8 = 12).
        if (static_cast<std::size_t>(index) + sizeof(T) > w.extra.size()) {
            return false;
        }
        if (read != nullptr) {
            std::memcpy(read, w.extra.data() + index, sizeof(T));
        }
        if (write != nullptr) {
            std::memcpy(w.extra.data() + index, write, sizeof(T));
        }
        return true;
    }
    constexpr bool narrow = sizeof(T) < sizeof(LONG_PTR);
    if (narrow && (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT ||
                   index == GWLP_USERDATA)) {
        return false; // pointers do not fit in the 32-bit forms
    }
    switch (index) {
    case GWLP_WNDPROC: {
        // The pointer goes through an integer copy that is stored back afterwards; a plain read
        // puts the same pointer back.
        auto value = reinterpret_cast<LONG_PTR>(w.procedure);
        transfer(value);
        w.procedure = reinterpret_cast<WNDPROC>(value);
        return true;
    }
    case GWLP_HINSTANCE: {
        auto value = reinterpret_cast<LONG_PTR>(w.instance);
        transfer(value);
        w.instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    }
    case GWLP_HWNDPARENT:
        // The parent or owner can only be read here; a write ends as ERROR_INVALID_INDEX.
        if (write != nullptr) {
            return false;
        }
        *read = static_cast<T>(reinterpret_cast<LONG_PTR>(w.IsChild() ? w.parent : w.owner));
        return true;
    case GWLP_ID:
        return transfer(w.id);
    case GWL_STYLE:
        return transfer(w.style);
    case GWL_EXSTYLE:
        return transfer(w.exStyle);
    case GWLP_USERDATA:
        return transfer(w.userData);
    default:
        return false;
    }
}

template <class T>
T Exchange(HWND window, int index, const T* write) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    T previous{};
    if (!Access<T>(*w, index, &previous, write)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Cleared on success because 0 is also a valid previous value: only the last error tells it
    // from a failure.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

} // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    return Exchange<LONG_PTR>(window, index, nullptr);
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    return Exchange<LONG_PTR>(window, index, &value);
}

LONG GetWindowLongA(HWND window, int index) {
    return Exchange<LONG>(window, index, nullptr);
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    return Exchange<LONG>(window, index, &value);
}
