#pragma once

// The drivers the one factory (GetDisplayDriver) chooses from.

#include "platform/display/Display.h"

#include <memory>

std::unique_ptr<DisplayDriver> CreateHeadlessDriver();
// Null when the display cannot be opened.
std::unique_ptr<DisplayDriver> CreateX11Driver(const char* displayName);
