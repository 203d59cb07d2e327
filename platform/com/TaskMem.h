#pragma once

// The task allocator: memory that one side of an interface allocates and the other frees.

#include "platform/types/WinTypes.h"

#include <cstddef>

// Null when the memory cannot be had. A size of 0 still gives a block that must be freed.
LPVOID CoTaskMemAlloc(std::size_t size);
// Null is allowed and does nothing.
void CoTaskMemFree(LPVOID block);
