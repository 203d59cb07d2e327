#pragma once

// Interfaces of the desktop shell that the system meets. Only the identity of IShellBrowser
// is used: a site that answers it belongs to the shell's own windows, not to a browser window.

#include "platform/com/OleInterfaces.h"

struct IShellBrowser : IOleWindow {
protected:
    ~IShellBrowser() = default;
};

inline constexpr IID IID_IShellBrowser{
    0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

template <>
struct InterfaceTraits<IShellBrowser> : InterfaceIdentity<IID_IShellBrowser, IOleWindow> {};
