#pragma once

// Just enough JSON output for the checker's reports.

#include <string>
#include <string_view>

// The text as a JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD,
// so the output is always valid JSON whatever a server sent.
std::string JsonString(std::string_view text);
