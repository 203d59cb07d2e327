#pragma once

// The framework's application message box: the calling module's application name as its
// caption, modal over the thread's active window.

#include "platform/framework/WinApp.h"
#include "platform/window/MessageBox.h"

// For code that acts for a module. helpId is kept for a help system the platform does not have.
int AfxModuleMessageBox(HMODULE module, LPCSTR text, UINT type, UINT helpId);
// The prompt is string idPrompt of the module's resources; an empty box when it does not exist.
int AfxModuleMessageBox(HMODULE module, UINT idPrompt, UINT type, UINT helpId);

namespace {

[[maybe_unused]] inline int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0) {
    return AfxModuleMessageBox(AfxCallingModule(), text, type, helpId);
}

[[maybe_unused]] inline int AfxMessageBox(UINT idPrompt, UINT type = MB_OK,
                                          UINT helpId = static_cast<UINT>(-1)) {
    return AfxModuleMessageBox(AfxCallingModule(), idPrompt, type, helpId);
}

} // namespace
