#pragma once

// The site that a toolbar button's object gets: the browser's shell side, which answers
// IShellBrowser (and so tells the object that it serves a button, not a browser window) and
// gives the window of the frame.

#include "platform/com/ComObject.h"
#include "platform/shell/ShellInterfaces.h"

class ShellSite final : public ComObject<ShellSite, IShellBrowser> {
public:
    explicit ShellSite(HWND frame) : m_frame(frame) {}

    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;

private:
    friend class ComObject<ShellSite, IShellBrowser>;
    ~ShellSite() = default;

    HWND m_frame;
};
