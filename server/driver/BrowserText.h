#pragma once

// The browser's wide texts as the system's 8-bit texts.

#include "platform/com/Variant.h"

#include <string>

// Up to its first zero, as the system's texts end there; a null text is the empty text.
std::string TextOf(BSTR text);
// The text of a variant that holds a string; empty when it holds none.
std::string TextOf(const VARIANT* value);
