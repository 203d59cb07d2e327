#pragma once

// The browser's visible window: a top-level frame with a toolbar (back, forward, and the
// extension buttons of the registry), an address bar, the band strip, the page view and a
// status line. It shows what the window's events tell (location, title, status text, progress)
// and hands what a person does to its owner. Only on the window's thread.

#include "browser/events/BrowserEvent.h"
#include "browser/events/CallDepth.h"
#include "browser/extensions/ToolbarButtons.h"
#include "browser/window/BandStrip.h"
#include "browser/window/ModuleIcons.h"
#include "browser/window/PageView.h"
#include "browser/window/ToolButton.h"
#include "browser/window/WindowClass.h"

#include <deque>
#include <string>
#include <vector>

// The ids of the frame's parts, as automation finds them among the frame's children.
inline constexpr int kBackButtonId = 0x100;
inline constexpr int kForwardButtonId = 0x101;
inline constexpr int kAddressBarId = 0x110;
inline constexpr int kBandStripId = 0x120;
inline constexpr int kPageViewId = 0x130;
inline constexpr int kStatusLineId = 0x140;
// The extension button at position N of the registry's buttons has this id plus N.
inline constexpr int kFirstExtensionButtonId = 0x200;

inline constexpr LPCSTR kFrameClass = "SentraneBrowserFrame";
inline constexpr LPCSTR kCaptionPrefix = "P3P Browser";

// What a person's actions on the window ask of the browser window that owns it.
class FrameOwner {
public:
    // The window's inbox has work (WM_BROWSER_WORK).
    virtual void OnWork() = 0;
    // The close box, or WM_CLOSE from anywhere.
    virtual void OnCloseRequest() = 0;
    // Enter in the address bar.
    virtual void OnAddressEntered(const std::string& url) = 0;
    // A click on the extension button at that position of ToolbarButtons::Faces().
    virtual void OnToolbarButton(size_t position) = 0;
    // A click on Back (false) or Forward (true).
    virtual void OnHistoryButton(bool forward) = 0;

protected:
    ~FrameOwner() = default;
};

class MainWindow {
public:
    MainWindow(FrameOwner& owner, CallDepth& depth) : m_owner(owner), m_bands(depth) {}
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The frame and its parts, hidden; false with the reason when they cannot be made.
    [[nodiscard]] bool Create(std::string& error);
    HWND Frame() const { return m_frame; }
    // The buttons that are on the toolbar ("Default Visible"), after back and forward.
    void ShowButtons(const std::vector<ButtonFace>& faces);
    void OpenBands() { m_bands.Open(); }
    void Show();
    // Before the window's objects go: the bands, then the icons' modules.
    void CloseBands() { m_bands.Close(); }
    void ReleaseIcons() { m_icons.Release(); }
    void Destroy();

    void OnEvent(const BrowserEvent& event);
    // From its top, or where it was shown when only its frames have changed.
    void ShowPage(PageContent content, bool keepPlace) {
        m_page.Show(std::move(content), keepPlace);
    }
    // The address bar shows the location again, as after a navigation.
    void ShowLocation(const std::string& location);
    // Called with every message that the window's thread has dispatched from its loop.
    void AfterMessage(const MSG& msg);

private:
    struct Tool {
        HWND window = nullptr;
        std::unique_ptr<ToolButtonFace> face;
    };

    template <class Owner>
    friend LRESULT ObjectProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window) { m_frame = window; }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT AddressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] bool CreateParts();
    HWND AddTool(int id, const std::string& text, ToolButtonFace face);
    void LayOut();
    void Paint();
    void OnCommand(int id);
    void OnAddressKey(char key);
    void Track(HWND under);

    FrameOwner& m_owner;
    HWND m_frame = nullptr;
    HWND m_addressLabel = nullptr;
    HWND m_address = nullptr;
    WNDPROC m_editProcedure = nullptr;
    HWND m_status = nullptr;
    std::deque<Tool> m_tools;
    LONG m_toolsRight = 0;
    HWND m_hot = nullptr;
    ModuleIcons m_icons;
    BandStrip m_bands;
    PageView m_page;
    std::string m_location;
    // Where the frame draws the etched lines between its rows.
    std::vector<LONG> m_separators;
};
