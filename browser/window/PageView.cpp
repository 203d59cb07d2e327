/*
 * Keeps one page laid out for the window's width and paints, scrolls and hit-tests from that
 * stored layout. Show and WM_SIZE run LayOut, which sets m_layout, m_hasBar and the scroll range
 * together; painting and mouse handling rely on these matching the client area. Scrolling changes
 * only m_scroll.position and asks for a repaint, with no new layout. Paint goes through
 * PaintLayout and PaintFrame into nested frames and notes in m_painted the shades it asked for,
 * which RefreshShades later compares with fresh answers.
 */
#include "browser/window/PageView.h"

#include "browser/window/WindowClass.h"
#include "platform/module/Module.h"
#include "platform/window/Paint.h"
#include "platform/window/Queue.h"

#include <algorithm>

namespace {

// How far an arrow (of the bar or the keyboard) scrolls.
constexpr int kLine = 16;

POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

bool PageView::Create(HWND parent, int id) {
    if (!EnsureWindowClass(kPageViewClass, &ObjectProcedure<PageView>, -1)) {
        return false;
    }
    m_window = CreateWindowExA(WS_EX_CLIENTEDGE, kPageViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                               0, parent, ControlId(id), GetModuleHandleA(nullptr), this);
    return m_window != nullptr;
}

void PageView::Show(PageContent content, bool keepPlace) {
    m_content = std::move(content);
    m_fonts.Forget();
    // A link number belongs to the content that gave it, so a press begun on the old page must not
    // match a link of the new one.
    m_pressedLink = kNoNumber;
    if (!keepPlace) {
        m_scroll.position = 0;
    }
    LayOut();
}

RECT PageView::ContentArea() const {
    RECT client{};
    GetClientRect(m_window, &client);
    if (m_hasBar) {
        client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
    }
    return client;
}

ScrollBar PageView::Bar() const {
    RECT client{};
    GetClientRect(m_window, &client);
    RECT rect{std::max(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL)), client.top,
              client.right, client.bottom};
    return ScrollBar{rect, true, m_scroll};
}

// Laid out at the whole width, and again beside the bar when the page does not fit.
void PageView::LayOut() {
    RECT client{};
    GetClientRect(m_window, &client);
    LONG height = client.bottom - client.top;
    m_layout = LayOutPage(m_content, SIZE{client.right - client.left, height}, m_fonts);
    // Must be set before ContentArea is called, which takes off the bar's width only when this is
    // true. With a view 500 by 300, a bar 17 wide and a page 900 tall, the second pass gets a
    // width of 483, and the bar stays whatever height that pass gives. A page exactly 300 tall
    // gets no bar.
    m_hasBar = m_layout.height > height;
    if (m_hasBar) {
        m_layout = LayOutPage(m_content, SIZE{ContentArea().right, height}, m_fonts);
    }
    m_scroll.page = height;
    m_scroll.total = m_layout.height;
    m_scroll.Clamp();
    InvalidateRect(m_window, nullptr, FALSE);
}

void PageView::ScrollToPosition(int position) {
    position = std::clamp(position, 0, m_scroll.Most());
    if (position != m_scroll.position) {
        m_scroll.position = position;
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

void PageView::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT area = ContentArea();
    HDC memory = CreateCompatibleDC(dc);
    // Made from dc, since a new memory DC holds a monochrome bitmap and would give a monochrome
    // image. The size is at least 1 because a width or height of zero gives such a bitmap too.
    HBITMAP image =
        CreateCompatibleBitmap(dc, std::max<LONG>(1, area.right), std::max<LONG>(1, area.bottom));
    HGDIOBJ previousImage = SelectObject(memory, image);
    HGDIOBJ previousFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    FillRect(memory, &area, GetSysColorBrush(COLOR_WINDOW));
    m_painted.clear();
    PaintLayout(memory, m_layout, POINT{0, -m_scroll.position}, area);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previousFont);
    SelectObject(memory, previousImage);
    DeleteObject(image);
    DeleteDC(memory);
    if (m_hasBar) {
        DrawScrollBar(dc, Bar());
    }
    EndPaint(m_window, &paint);
}

std::optional<COLORREF> PageView::Shade(int shade) const {
    return shade != kNoNumber && m_content.shade ? m_content.shade(shade) : std::nullopt;
}

// The layout's point 0, 0 is at origin in dc; only what lies in visible is drawn.
void PageView::PaintLayout(HDC dc, const PageLayout& layout, POINT origin, const RECT& visible) {
    // The visible band in the layout's own coordinates: scrolled by 100 in a view 300 tall,
    // origin.y is -100 and the band runs from 100 to 400. A line that ends at 100 or starts at 400
    // is left out.
    LONG top = visible.top - origin.y;
    LONG bottom = visible.bottom - origin.y;
    for (RECT rule : layout.rules) {
        if (rule.bottom > top && rule.top < bottom) {
            OffsetRect(&rule, origin.x, origin.y);
            DrawEdge(dc, &rule, BDR_SUNKENOUTER, BF_RECT);
        }
    }
    // A binary search for the first line that reaches into the band, which needs the texts ordered
    // by lineBottom; the loop then stops at the first line that starts below the band. Lines are
    // compared, not boxes, since boxes on one line may differ in height.
    auto first = std::partition_point(layout.texts.begin(), layout.texts.end(),
                                      [top](const TextBox& box) { return box.lineBottom <= top; });
    SetBkMode(dc, TRANSPARENT);
    for (auto box = first; box != layout.texts.end() && box->lineTop < bottom; ++box) {
        RECT place = box->box;
        OffsetRect(&place, origin.x, origin.y);
        if (box->shade != kNoNumber) {
            std::optional<COLORREF> shade = Shade(box->shade);
            // Noted even when there is no colour, so that RefreshShades notices one that appears
            // later.
            m_painted.emplace_back(box->shade, shade);
            if (shade) {
                HBRUSH brush = CreateSolidBrush(*shade);
                FillRect(dc, &place, brush);
                DeleteObject(brush);
            }
        }
        SelectObject(dc, m_fonts.Font(box->font));
        SetTextColor(dc, box->colour);
        TextOutA(dc, place.left, place.top, box->text.c_str(), static_cast<int>(box->text.size()));
    }
    for (const FrameBox& frame : layout.frames) {
        if (frame.box.bottom > top && frame.box.top < bottom) {
            PaintFrame(dc, frame, origin);
        }
    }
}

// Drawn apart and copied in, so that nothing of it spills out of its rectangle.
void PageView::PaintFrame(HDC dc, const FrameBox& frame, POINT origin) {
    RECT outer = frame.box;
    OffsetRect(&outer, origin.x, origin.y);
    if (!EqualRect(&frame.box, &frame.inner)) {
        DrawEdge(dc, &outer, EDGE_SUNKEN, BF_RECT);
    }
    LONG width = frame.inner.right - frame.inner.left;
    LONG height = frame.inner.bottom - frame.inner.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP image = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previousImage = SelectObject(memory, image);
    HGDIOBJ previousFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    RECT area{0, 0, width, height};
    FillRect(memory, &area, GetSysColorBrush(COLOR_WINDOW));
    // The frame's layout starts at the corner of its own image and is not scrolled, so only the
    // part that fits inside shows.
    PaintLayout(memory, frame.layout, POINT{0, 0}, area);
    BitBlt(dc, frame.inner.left + origin.x, frame.inner.top + origin.y, width, height, memory, 0, 0,
           SRCCOPY);
    SelectObject(memory, previousFont);
    SelectObject(memory, previousImage);
    DeleteObject(image);
    DeleteDC(memory);
}

void PageView::RefreshShades() {
    for (const auto& [shade, painted] : m_painted) {
        // An empty optional equals another empty one but no colour, so a background that appears,
        // changes or goes away counts. One difference is enough, as the whole window is painted
        // again.
        if (Shade(shade) != painted) {
            InvalidateRect(m_window, nullptr, FALSE);
            return;
        }
    }
}

// The link under a point of the client area, in the frames too.
int PageView::LinkAt(POINT point) const {
    RECT area = ContentArea();
    if (!PtInRect(&area, point)) {
        return kNoNumber;
    }
    const PageLayout* layout = &m_layout;
    // From client to page coordinates: with the page scrolled by 100, a click at y 20 is looked up
    // at y 120. The loop then subtracts each frame's corner on the way down, so the point stays in
    // the coordinates of the layout it is compared with.
    POINT at{point.x, point.y + m_scroll.position};
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (const FrameBox& frame : layout->frames) {
            if (PtInRect(&frame.inner, at)) {
                at = POINT{at.x - frame.inner.left, at.y - frame.inner.top};
                layout = &frame.layout;
                deeper = true;
                break;
            }
        }
    }
    auto first = std::partition_point(layout->texts.begin(), layout->texts.end(),
                                      [&](const TextBox& box) { return box.lineBottom <= at.y; });
    for (auto box = first; box != layout->texts.end() && box->lineTop <= at.y; ++box) {
        if (box->link != kNoNumber && PtInRect(&box->box, at)) {
            return box->link;
        }
    }
    return kNoNumber;
}

LRESULT PageView::OnButtonDown(POINT point) {
    SetFocus(m_window);
    m_pressedLink = LinkAt(point);
    // SetFocus sends messages before it returns, and a handler of those may destroy this window.
    if (!m_hasBar || !IsWindow(m_window)) {
        return 0;
    }
    ScrollBar bar = Bar();
    ScrollPart part = HitScrollBar(bar, point);
    if (part == ScrollPart::Thumb) {
        RECT thumb = ThumbRect(bar);
        // Keeps how far below the thumb's top the mouse took hold, so the thumb does not jump.
        // With its top at 40 and the press at 46 the grab is 6, and a move to 60 asks for a thumb
        // top of 54.
        m_drag = ScrollDrag{true, true, point.y - thumb.top};
        SetCapture(m_window);
    } else if (part != ScrollPart::None) {
        ScrollToPosition(::ScrollTo(bar, part, kLine));
    }
    return 0;
}

// The content's function is held for the call: following a link may show another page, whose
// content replaces this one while the call runs.
LRESULT PageView::OnButtonUp(POINT point) {
    if (m_drag.active) {
        m_drag.active = false;
        ReleaseCapture();
    }
    int link = LinkAt(point);
    bool clicked = link != kNoNumber && link == m_pressedLink;
    m_pressedLink = kNoNumber;
    if (clicked && m_content.follow) {
        std::function<void(int)> follow = m_content.follow;
        follow(link);
    }
    return 0;
}

LRESULT PageView::OnMouseMove(POINT point) {
    if (m_drag.active) {
        ScrollToPosition(PositionForThumb(Bar(), point.y - m_drag.grab));
    }
    return 0;
}

LRESULT PageView::OnKey(WPARAM key) {
    // A page step is one arrow step short of the view, so some of the old text stays in sight: a
    // view of 400 moves by 384. A view of 20 would leave 4, so the step is held at 16.
    int page = std::max(kLine, m_scroll.page - kLine);
    switch (key) {
    case VK_DOWN:
        ScrollToPosition(m_scroll.position + kLine);
        break;
    case VK_UP:
        ScrollToPosition(m_scroll.position - kLine);
        break;
    case VK_SPACE:
        ScrollToPosition(m_scroll.position + (GetKeyState(VK_SHIFT) < 0 ? -page : page));
        break;
    case VK_NEXT:
        ScrollToPosition(m_scroll.position + page);
        break;
    case VK_PRIOR:
        ScrollToPosition(m_scroll.position - page);
        break;
    case VK_HOME:
        ScrollToPosition(0);
        break;
    case VK_END:
        ScrollToPosition(m_scroll.Most());
        break;
    default:
        break;
    }
    return 0;
}

LRESULT PageView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        return OnButtonDown(PointOf(lParam));
    case WM_MOUSEMOVE:
        return OnMouseMove(PointOf(lParam));
    case WM_LBUTTONUP:
        return OnButtonUp(PointOf(lParam));
    case WM_CAPTURECHANGED:
        m_drag.active = false;
        return 0;
    case WM_KEYDOWN:
        return OnKey(wParam);
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}
