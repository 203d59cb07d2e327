#pragma once

// Turning a queued input event into the message it becomes, on the thread that takes it.

#include "platform/window/State.h"

// Nothing when the input is dropped: no window for it, or a disabled one.
std::optional<MSG> CookInput(const InputEvent& event);
