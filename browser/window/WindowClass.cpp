/*
 * Registers window classes on first use and supplies the shared stock font with its text
 * measurements.
 */
#include "browser/window/WindowClass.h"

#include "platform/gdi/Font.h"
#include "platform/module/Module.h"
#include "platform/window/Paint.h"

#include <map>
#include <mutex>
#include <string>

bool EnsureWindowClass(LPCSTR name, WNDPROC procedure, int background) {
    static std::mutex lock;
    static std::map<std::string, bool> registered;
    std::lock_guard guard(lock);
    // A name is tried once: a failure is remembered and returned again, and a later call with
    // another procedure or background changes nothing.
    auto [entry, added] = registered.try_emplace(name, false);
    if (added) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        // Windows takes a system colour as its index plus one, so that index 0 differs from a null
        // brush.
        windowClass.hbrBackground =
            background < 0 ? nullptr
                           : reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(background + 1));
        windowClass.lpszClassName = name;
        entry->second = RegisterClassA(&windowClass) != 0;
    }
    return entry->second;
}

HFONT ChromeFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE ChromeTextExtent(std::string_view text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, ChromeFont());
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return extent;
}
