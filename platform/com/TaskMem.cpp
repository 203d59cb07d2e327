/*
 * Wraps malloc and free, asking for one byte when the size is 0, since malloc(0) may return null.
 */
#include "platform/com/TaskMem.h"

#include <cstdlib>

LPVOID CoTaskMemAlloc(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(LPVOID block) {
    std::free(block);
}
