#pragma once

// The names every script may use without including anything: the style bits of windows,
// dialogs and controls, and the ids that the platform's own headers give a script (IDOK,
// IDCANCEL, IDC_STATIC).

#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

std::optional<std::int64_t> PredefinedSymbol(std::string_view name);

} // namespace rc
