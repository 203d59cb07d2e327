#pragma once

// The module directory, where every data file of the system lies, and the settings file
// "P3P.ini" in it.

#include <string>

// The directory of the module's own file, ending with a separator; computed once.
std::string ModuleDirectory();

// Puts the data files elsewhere, for a host that is not the module itself (the check tool, the
// tests). The directory should end with a separator.
void SetModuleDirectory(std::string directory);

// A key of "P3P.ini", or the default when the file, the section or the key is missing.
std::string ReadSetting(const char* section, const char* key, const char* defaultValue);

// Writes one key of "P3P.ini", keeping every other line; false when the file could not be
// replaced (it is then as it was).
bool WriteSetting(const char* section, const char* key, const char* value);
