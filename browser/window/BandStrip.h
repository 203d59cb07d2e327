#pragma once

// The band strip of the frame: it hosts the bands that the registry's toolbar key lists, one
// class identifier a value name, side by side in one row as tall as the tallest band. Each band
// is created through COM as an IDeskBand and given a site of its own (BandSite) whose window is
// the strip's child window for that band; it is sized from GetBandInfo and shown with ShowDW.
// A right click in a band's area shows the band's context menu (IContextMenu), a left click
// there activates it (IInputObject). When the window closes, each band gets CloseDW and
// SetSite(NULL) and is released. Everything runs on the window's thread.

#include "browser/events/CallDepth.h"
#include "browser/window/BandSite.h"

#include <memory>
#include <optional>
#include <vector>

// A band is never shorter than this, whatever it asks for, nor taller than kMaxBandHeight, so
// that the page keeps its room.
inline constexpr LONG kMinBandHeight = 8;
inline constexpr LONG kMaxBandHeight = 120;

class BandStrip {
public:
    explicit BandStrip(CallDepth& depth) : m_depth(depth) {}
    BandStrip(const BandStrip&) = delete;
    BandStrip& operator=(const BandStrip&) = delete;
    ~BandStrip() { Close(); }

    // The strip's window, a hidden child of the frame until a band is shown in it.
    [[nodiscard]] bool Create(HWND frame, int id);
    // A class that cannot be created, is no band or refuses its site is left out.
    void Open();
    void Close();

    // 0 without bands.
    LONG Height() const;
    // The strip's place in the frame's client area; the bands are laid out in it.
    void Move(const RECT& rect);
    // Called with every message the window's thread has dispatched.
    void AfterMessage(const MSG& msg);

private:
    struct Band {
        ComPtr<IDeskBand> band;
        ComPtr<IObjectWithSite> withSite;
        ComPtr<BandSite> site;
        HWND slot = nullptr;
        LONG height = 0;
        LONG minWidth = 0;
        // -1: no limit.
        LONG maxWidth = -1;
        // The band's own background, when it gave one.
        std::optional<COLORREF> background;
        // What the band last reported through IInputObjectSite.
        bool focused = false;
    };

    static LRESULT StripProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT SlotProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Add(const CLSID& clsid);
    void Size(Band& band, DWORD id);
    void LayOut();
    void PaintGrippers(HWND window);
    Band* BandAt(HWND window);
    void ShowContextMenu(Band& band, POINT screen);
    void Activate(Band& band, const MSG& msg);
    static void Release(Band& band);

    CallDepth& m_depth;
    HWND m_frame = nullptr;
    HWND m_strip = nullptr;
    std::vector<std::unique_ptr<Band>> m_bands;
};
