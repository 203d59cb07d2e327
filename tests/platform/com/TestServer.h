#pragma once

// The class that the test server (TestServer.dll) serves.

#include "platform/com/Guid.h"

inline constexpr CLSID CLSID_TestObject{
    0x9A3F61C2, 0x5B7E, 0x4C1D, {0x8E, 0x2A, 0x61, 0xB0, 0x4D, 0x93, 0x7C, 0x15}};
