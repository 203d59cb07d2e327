#pragma once

// Kernel objects behind HANDLE values. A handle is a pointer to one of these; CloseHandle
// destroys it.

#include "platform/types/WinTypes.h"

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;
};

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~std::uintptr_t{0});

BOOL CloseHandle(HANDLE handle);
