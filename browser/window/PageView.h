#pragma once

// The page view: a child window of the frame that shows a page's content laid out at its
// width, white, with a sunken edge and a vertical scroll bar when the page is longer than the
// view (a frameset fills the view instead). It scrolls with the bar, and with the arrow keys,
// Page Up, Page Down, Space, Home and End while it has the focus (a click gives it the focus). A
// click on a link, the button going down and coming up on the same link, follows it through the
// content.

#include "browser/window/PageLayout.h"
#include "browser/window/WindowClass.h"
#include "platform/controls/ScrollBar.h"

#include <optional>
#include <utility>
#include <vector>

inline constexpr LPCSTR kPageViewClass = "SentranePageView";

class PageView {
public:
    PageView() = default;
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    [[nodiscard]] bool Create(HWND parent, int id);
    HWND Window() const { return m_window; }
    // Shows the content from its top, or where the view stands when keepPlace says so.
    void Show(PageContent content, bool keepPlace = false);
    // Paints again if a background shown has changed since it was painted.
    void RefreshShades();
    const PageLayout& Layout() const { return m_layout; }
    LONG ScrollPosition() const { return m_scroll.position; }

private:
    template <class Owner>
    friend LRESULT ObjectProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window) { m_window = window; }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    RECT ContentArea() const;
    ScrollBar Bar() const;
    void ScrollToPosition(int position);
    void Paint();
    void PaintLayout(HDC dc, const PageLayout& layout, POINT origin, const RECT& visible);
    void PaintFrame(HDC dc, const FrameBox& frame, POINT origin);
    std::optional<COLORREF> Shade(int shade) const;
    int LinkAt(POINT point) const;
    LRESULT OnButtonDown(POINT point);
    LRESULT OnButtonUp(POINT point);
    LRESULT OnMouseMove(POINT point);
    LRESULT OnKey(WPARAM key);

    HWND m_window = nullptr;
    PageFonts m_fonts;
    PageContent m_content;
    PageLayout m_layout;
    ScrollAxis m_scroll;
    ScrollDrag m_drag;
    bool m_hasBar = false;
    int m_pressedLink = kNoNumber;
    // The backgrounds of the last painting, as they were asked.
    std::vector<std::pair<int, std::optional<COLORREF>>> m_painted;
};
