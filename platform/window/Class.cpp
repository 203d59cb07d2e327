/*
 * Keeps the window classes in one list inside System(), guarded by its lock. Both registration
 * calls end in Register, which checks the class, refuses duplicates and gives it an atom; look-ups
 * then accept either the name or that atom. FindClass and FindClassLocked take no lock themselves,
 * so callers must hold it. Entries are shared pointers, so a class someone still holds outlives
 * its removal from the list.
 */
#include "platform/window/State.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kMaxExtraBytes = 1024;
constexpr std::size_t kMaxClassName = 255;

// A pointer value below 0x10000 is an atom, not an address. This must be tested before the name is
// read as text.
bool IsAtom(LPCSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

bool SameName(const std::string& a, LPCSTR b) {
    std::string_view other(b);
    // The sizes must be compared first, as std::equal reads as many characters from the second
    // text as the first has.
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 0x7F can
               // have.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Matches(const WindowClass& c, LPCSTR name) {
    return IsAtom(name) ? c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name))
                        : SameName(c.name, name);
}

// The module's own class first, then one of any module that registered it as global.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance, bool ownOnly) {
    const auto& classes = System().classes;
    for (const auto& c : classes) {
        if (c->instance == instance && Matches(*c, name)) {
            return c;
        }
    }
    if (ownOnly) {
        return nullptr;
    }
    // Reached only when the module has no match of its own, so a module's class hides a global one
    // of the same name.
    for (const auto& c : classes) {
        if ((c->style & CS_GLOBALCLASS) && Matches(*c, name)) {
            return c;
        }
    }
    return nullptr;
}

ATOM Register(WindowClass c) {
    // These checks touch only the caller's copy and need no lock. A name of 255 characters passes,
    // one of 256 is refused.
    if (c.procedure == nullptr || c.name.empty() || c.name.size() > kMaxClassName ||
        c.classExtra < 0 || c.classExtra > kMaxExtraBytes || c.windowExtra < 0 ||
        c.windowExtra > kMaxExtraBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowSystem& sys = System();
    // Held from the duplicate check until the class is in the list, so two threads cannot both
    // register the same name.
    std::lock_guard guard(sys.lock);
    // A name must be unique within its module, and a global class must also not repeat another
    // global name. A class that is not global may share a name with another module's global class.
    if (FindClass(c.name.c_str(), c.instance, true) != nullptr ||
        ((c.style & CS_GLOBALCLASS) && FindClass(c.name.c_str(), nullptr, false) != nullptr)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    c.atom = sys.nextAtom++;
    sys.classes.push_back(std::make_shared<WindowClass>(std::move(c)));
    return sys.classes.back()->atom;
}

} // namespace

std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance) {
    return name == nullptr ? nullptr : FindClass(name, instance, false);
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    // An atom stands for a class that already exists, so a new class needs its name as text.
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        IsAtom(windowClass->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The menu name is not kept, which is why GetClassInfoA reports null for it.
    return Register(WindowClass{windowClass->lpszClassName, 0, windowClass->style,
                                windowClass->lpfnWndProc, windowClass->cbClsExtra,
                                windowClass->cbWndExtra, windowClass->hInstance, windowClass->hIcon,
                                windowClass->hCursor, windowClass->hbrBackground, 0});
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    // The size must match exactly, and it is checked before the other fields are read.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The small icon has no place in the plain structure and is dropped.
    WNDCLASSA plain{windowClass->style,        windowClass->lpfnWndProc,
                    windowClass->cbClsExtra,   windowClass->cbWndExtra,
                    windowClass->hInstance,    windowClass->hIcon,
                    windowClass->hCursor,      windowClass->hbrBackground,
                    windowClass->lpszMenuName, windowClass->lpszClassName};
    return RegisterClassA(&plain);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    std::shared_ptr<WindowClass> c =
        className == nullptr ? nullptr : FindClass(className, instance, true);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays registered as long as windows of it are counted.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(sys.classes, c);
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(System().lock);
    // May find another module's global class; the instance reported is then the registering
    // module's, not the one asked for.
    std::shared_ptr<WindowClass> c = FindClassLocked(className, instance);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // The name points at the caller's own text, as the class's storage may go with the class.
    *windowClass = WNDCLASSA{c->style, c->procedure, c->classExtra, c->windowExtra, c->instance,
                             c->icon,  c->cursor,    c->background, nullptr,        className};
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR className, int size) {
    std::lock_guard guard(System().lock);
    std::shared_ptr<Window> w = FindLocked(window);
    if (w == nullptr || className == nullptr || size <= 0) {
        // When both the window and the buffer are bad, the window's error is the one reported.
        SetLastError(w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string& name = w->windowClass->name;
    // One place is kept for the terminator: "Button" with size 5 gives "Butt" and returns 4. Size
    // is at least 1 here, so the subtraction cannot go below zero.
    std::size_t length = std::min(name.size(), static_cast<std::size_t>(size - 1));
    name.copy(className, length);
    className[length] = '\0';
    return static_cast<int>(length);
}
