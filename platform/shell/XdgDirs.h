#pragma once

// The base directories of the desktop's data and configuration, most important first: the
// user's own (XDG_DATA_HOME, XDG_CONFIG_HOME) and then the system's (XDG_DATA_DIRS,
// XDG_CONFIG_DIRS), with their usual defaults. Relative entries are ignored, as the rules for
// these variables ask.

#include <string>
#include <vector>

std::vector<std::string> DataDirectories();
std::vector<std::string> ConfigDirectories();

// The names in XDG_CURRENT_DESKTOP, lower-cased, as they prefix desktop-specific files.
std::vector<std::string> CurrentDesktops();
