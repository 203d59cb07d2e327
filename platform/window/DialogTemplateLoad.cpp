/*
 * Fetches a dialog template from a module's resources and parses it, falling back on the program's
 * own module for a null instance.
 */
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "platform/window/DialogState.h"

HINSTANCE TemplateModule(HINSTANCE instance) {
    return instance != nullptr ? instance : GetModuleHandleA(nullptr);
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResourceA(instance, name, RT_DIALOG);
    if (resource == nullptr) {
        return std::nullopt;
    }
    HGLOBAL data = LoadResource(instance, resource);
    if (data == nullptr) {
        return std::nullopt;
    }
    std::optional<DialogTemplate> dialog =
        ParseDialogTemplate(LockResource(data), SizeofResource(instance, resource));
    // The resource was found but is malformed, so the error code is set here.
    if (!dialog) {
        SetLastError(ERROR_INVALID_DATA);
    }
    return dialog;
}
