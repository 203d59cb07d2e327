#pragma once

// The registry keys that the browser owns under HKEY_LOCAL_MACHINE, in which other programs
// register helper objects and toolbar buttons. Installing the browser creates them; they are
// never removed.

#include "platform/registry/Registry.h"

inline constexpr LPCSTR kHelperObjectsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\Browser Helper Objects";
inline constexpr LPCSTR kExtensionsKey = "Software\\Microsoft\\Internet Explorer\\Extensions";
inline constexpr LPCSTR kToolbarKey = "Software\\Microsoft\\Internet Explorer\\Toolbar";

// Creates those of the three keys that are missing, keeping what they hold. ERROR_SUCCESS, or
// the registry's error for the first key that could not be created.
[[nodiscard]] LSTATUS EnsureBrowserKeys();
