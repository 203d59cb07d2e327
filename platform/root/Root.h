#pragma once

// The one directory that holds the stand-in platform's own state; it plays the role of the
// system drive. Chosen by SENTRANE_PLATFORM_ROOT, else "sentrane-platform" under the user's XDG
// data home. The path has no trailing slash.

#include <string>

std::string PlatformRoot();
