#pragma once

// Reading the browser's registry keys: the names of a key's subkeys and its string values.

#include "platform/com/Guid.h"
#include "platform/registry/Registry.h"

#include <optional>
#include <string>
#include <vector>

// Empty when the key does not exist or cannot be read.
std::vector<std::string> SubkeyNames(HKEY root, const std::string& path);
// The names of the key's values, in their order; empty as above.
std::vector<std::string> ValueNames(HKEY root, const std::string& path);

// None when the value is missing, is no string, or cannot be read.
std::optional<std::string> StringValue(HKEY root, const std::string& path, LPCSTR name);

// The class identifier in its text form, either case; none for any other text.
std::optional<CLSID> ClassFromText(const std::string& text);
