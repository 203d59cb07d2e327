/*
 * Turns a "module path,number" text into an icon handle and keeps what the handle depends on. Load
 * parses the text, loads the module at its first mention and records each icon it hands out.
 * Release undoes both, so handles given out earlier are no longer usable after it.
 */
#include "browser/window/ModuleIcons.h"

#include "platform/gdi/Icon.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"

#include <charconv>

std::optional<IconLocation> ParseIconLocation(std::string_view text) {
    size_t comma = text.rfind(',');
    // The last comma splits the text, so "a,b.dll,101" gives the module "a,b.dll" and the resource
    // 101.
    if (comma == std::string_view::npos || comma == 0) {
        return std::nullopt;
    }
    std::string_view digits = text.substr(comma + 1);
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must reach the end of the text: "a.dll,5x" and "a.dll, 5" are refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value == 0 || value > 0xFFFF) {
        return std::nullopt;
    }
    return IconLocation{std::string(text.substr(0, comma)), static_cast<WORD>(value)};
}

HICON ModuleIcons::Load(const std::string& location) {
    std::optional<IconLocation> parsed = ParseIconLocation(location);
    if (!parsed) {
        return nullptr;
    }
    // A module that fails to load stays in the map as null, so its later icons fail without
    // another attempt.
    auto [entry, added] = m_modules.try_emplace(parsed->module, nullptr);
    if (added) {
        entry->second = LoadLibraryA(parsed->module.c_str());
    }
    if (entry->second == nullptr) {
        return nullptr;
    }
    HICON icon = LoadIconA(entry->second, MAKEINTRESOURCEA(parsed->resource));
    if (icon != nullptr) {
        m_icons.push_back(icon);
    }
    return icon;
}

void ModuleIcons::Release() {
    for (HICON icon : m_icons) {
        DestroyIcon(icon);
    }
    m_icons.clear();
    for (const auto& [path, module] : m_modules) {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
    m_modules.clear();
}
