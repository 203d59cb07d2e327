#pragma once

// Controls of test classes that answer the dialog manager as the standard ones do, for tests
// that must not depend on the real controls: "DialogTestButton" (push and radio buttons: their
// dialog codes, BM_SETSTYLE, a click or BM_CLICK that notifies the parent) and
// "DialogTestField" (takes characters, which it records).

#include "platform/controls/Controls.h"
#include "platform/window/Dialog.h"

#include <vector>

inline constexpr UINT kTestClick = 0x00F5;

bool RegisterTestControls();
// What the test fields were typed, in order.
std::vector<char>& TypedIntoTestFields();
