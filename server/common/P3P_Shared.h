#pragma once

// Helpers that every subsystem of the server shares.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// A text that may be absent, which is not the same as empty.
using OptionalText = std::optional<std::string>;

// A copy of a zero-terminated text; absent for a null pointer.
OptionalText CopyString(const char* text);

// True only when both texts are present and equal character for character.
bool StringsEqual(const OptionalText& a, std::string_view b);

// The current calendar time in whole seconds since 1970-01-01 00:00 UTC.
std::int32_t CurrentTime();

// The one lock of the process-wide objects (reference store, preference set, module
// directory). It is held only around their own data: never across a network request, a prompt
// or a call into the browser.
std::unique_lock<std::mutex> LockSharedState();
