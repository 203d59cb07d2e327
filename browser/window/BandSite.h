#pragma once

// The site that the band strip gives each band: its window (the strip's child window in which
// the band makes its own), and the host's side of the band's focus. A band may keep the site
// after its host has let it go; the site then answers without a window and tells no one.

#include "platform/com/ComObject.h"
#include "platform/shell/ShellInterfaces.h"

#include <functional>

class BandSite final : public ComObject<BandSite, IOleWindow, IInputObjectSite> {
public:
    using FocusChanged = std::function<void(bool focus)>;

    BandSite(HWND window, FocusChanged focusChanged)
        : m_window(window), m_focusChanged(std::move(focusChanged)) {}
    void Detach();

    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;
    HRESULT OnFocusChangeIS(IUnknown* object, BOOL focus) override;

private:
    friend class ComObject<BandSite, IOleWindow, IInputObjectSite>;
    ~BandSite() = default;

    HWND m_window;
    FocusChanged m_focusChanged;
};
