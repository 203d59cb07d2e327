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

void PageView::Show(PageContent content) {
    m_content = std::move(content);
    m_fonts.Forget();
    m_scroll.position = 0;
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
    m_layout = LayOutPage(m_content, client.right - client.left, m_fonts);
    m_hasBar = m_layout.height > height;
    if (m_hasBar) {
        m_layout = LayOutPage(m_content, ContentArea().right, m_fonts);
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
    HBITMAP image =
        CreateCompatibleBitmap(dc, std::max<LONG>(1, area.right), std::max<LONG>(1, area.bottom));
    HGDIOBJ previousImage = SelectObject(memory, image);
    HGDIOBJ previousFont = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    FillRect(memory, &area, GetSysColorBrush(COLOR_WINDOW));
    PaintContent(memory, area);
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

// Only the lines in view are drawn.
void PageView::PaintContent(HDC dc, const RECT& area) {
    LONG top = m_scroll.position;
    LONG bottom = top + (area.bottom - area.top);
    for (RECT rule : m_layout.rules) {
        if (rule.bottom > top && rule.top < bottom) {
            OffsetRect(&rule, 0, -top);
            DrawEdge(dc, &rule, BDR_SUNKENOUTER, BF_RECT);
        }
    }
    auto first = std::partition_point(m_layout.texts.begin(), m_layout.texts.end(),
                                      [top](const TextBox& box) { return box.lineBottom <= top; });
    SetBkMode(dc, TRANSPARENT);
    for (auto box = first; box != m_layout.texts.end() && box->lineTop < bottom; ++box) {
        SelectObject(dc, m_fonts.Font(box->font));
        SetTextColor(dc, box->colour);
        TextOutA(dc, box->box.left, box->box.top - top, box->text.c_str(),
                 static_cast<int>(box->text.size()));
    }
}

LRESULT PageView::OnButtonDown(POINT point) {
    SetFocus(m_window);
    if (!m_hasBar || !IsWindow(m_window)) {
        return 0;
    }
    ScrollBar bar = Bar();
    ScrollPart part = HitScrollBar(bar, point);
    if (part == ScrollPart::Thumb) {
        RECT thumb = ThumbRect(bar);
        m_drag = ScrollDrag{true, true, point.y - thumb.top};
        SetCapture(m_window);
    } else if (part != ScrollPart::None) {
        ScrollToPosition(::ScrollTo(bar, part, kLine));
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
        if (m_drag.active) {
            m_drag.active = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_drag.active = false;
        return 0;
    case WM_KEYDOWN:
        return OnKey(wParam);
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}
