#pragma once

// Being told when a dialog opens and closes: every top-level window of the dialog manager
// (dialogs from templates, message boxes), as it is shown, and as it is hidden or destroyed
// after being shown. Listeners run on the dialog's thread, with no lock of the window system
// held.

#include "platform/window/Window.h"

#include <functional>
#include <optional>
#include <string>

struct DialogEvent {
    enum class Kind { Opened, Closed };
    Kind kind = Kind::Opened;
    HWND dialog = nullptr;
    std::string caption;
    // Closed: the result EndDialog recorded; nothing for a dialog that closed without ending.
    std::optional<INT_PTR> result;
};

using DialogEventListener = std::function<void(const DialogEvent&)>;

// Returns a cookie for RemoveDialogEventListener, never 0.
DWORD AddDialogEventListener(DialogEventListener listener);
void RemoveDialogEventListener(DWORD cookie);
