#pragma once

// The platform's fontconfig setup. The library sets FONTCONFIG_FILE, unless the user has set it,
// to the file "sentrane-fonts.conf" beside the library itself, as it loads: before any thread or
// any fontconfig call exists. Without that file fontconfig's own configuration serves, and the
// dialog font falls back to the default sans face.

#include <string>

inline constexpr const char* kFontConfigName = "sentrane-fonts.conf";

// The family that text in this face is actually drawn with.
std::string ResolvedFontFamily(const std::string& face);
