#pragma once

// The framework's start-up of the sockets library.

#include "platform/types/WinTypes.h"

// Whether the process can use sockets: a socket is created and closed again as a probe. On
// failure the last error says why.
BOOL AfxSocketInit();
