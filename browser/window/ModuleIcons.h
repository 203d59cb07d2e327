#pragma once

// The icons that the registry names as "module path,resource id" (a toolbar button's "Icon"
// and "HotIcon"), loaded from that module's resources. Each module is loaded once and kept
// while its icons are in use; Release destroys the icons and lets the modules go.

#include "platform/window/Window.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IconLocation {
    std::string module;
    WORD resource = 0;
};

// The text up to the last comma is the module's path, the rest the icon's resource id in
// decimal; none for any other text.
std::optional<IconLocation> ParseIconLocation(std::string_view text);

class ModuleIcons {
public:
    ModuleIcons() = default;
    ModuleIcons(const ModuleIcons&) = delete;
    ModuleIcons& operator=(const ModuleIcons&) = delete;
    ~ModuleIcons() { Release(); }

    // Null when the text names no icon, the module cannot be loaded or has no such icon.
    HICON Load(const std::string& location);
    void Release();

private:
    std::map<std::string, HMODULE> m_modules;
    std::vector<HICON> m_icons;
};
