#pragma once

// The text form of a hive file. One item a line, each line ended by a line feed:
//
//   SENTRANE-REGISTRY-HIVE 1
//   "Value of the root"="..."
//
//   [Software]
//
//   [Software\Classes\CLSID\{F2F9786A-C9DC-11D3-85D0-00004CCDD200}]
//   @="P3P Browser Driver"
//   "ThreadingModel"="Apartment"
//
// The first line names the form. "[path]" starts a key, given by its path below the hive's root
// with "\" between the names; the value lines after it belong to it, "@" naming its default
// value, and value lines before the first key belong to the root. Blank lines are skipped. The
// writer lists every key after its parent; a key whose parent is not listed is created with it.
// Every value is a string (REG_SZ). In names and data "%XX", two hexadecimal digits, is one
// byte: the writer escapes "%", the quote and the control characters and writes every other
// byte as it is, so UTF-8 text stays readable.
//
// Anything else makes the file not a hive, and parsing then yields nothing: an unknown line, a
// raw control character, a bad escape, a key listed twice, a value named twice in one key, a
// name or data over the registry's limits, a last line without its line feed.

#include "platform/registry/HiveTree.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kHiveHeader = "SENTRANE-REGISTRY-HIVE 1";

std::optional<HiveKey> ParseHive(std::string_view text);
std::string FormatHive(const HiveKey& root);
