#pragma once

// The one place where POSIX error numbers become the platform's error codes.

#include "platform/types/WinTypes.h"

DWORD ErrorFromErrno(int error);

// Records errno as the thread's last error and returns false, for the common failure path.
BOOL FailWithErrno();
