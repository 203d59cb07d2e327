#pragma once

// The one place where POSIX error numbers become the platform's error codes.

#include "platform/types/WinTypes.h"

#include <cerrno>

DWORD ErrorFromErrno(int error);

// Records errno as the thread's last error and returns false, for the common failure path.
BOOL FailWithErrno();

// Repeats a system call that a signal interrupted; the call returns -1 with errno set on failure.
template <typename Call>
auto RetryOnInterrupt(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}
