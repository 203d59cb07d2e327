/*
 * A small window class that draws two sunken panes, the window text on the left and a progress bar
 * on the right. Each window owns a Progress on the heap, held in its user data from WM_NCCREATE to
 * WM_NCDESTROY. WM_SETTEXT and SLM_SETPROGRESS only store their values and invalidate the window;
 * Paint reads both back when WM_PAINT comes.
 */
#include "browser/window/StatusLine.h"

#include "browser/window/WindowClass.h"
#include "platform/controls/ControlText.h"
#include "platform/gdi/Font.h"
#include "platform/module/Module.h"
#include "platform/window/Paint.h"

#include <algorithm>
#include <string>

namespace {

constexpr LONG kProgressWidth = 120;
constexpr LONG kGap = 2;

struct Progress {
    LONG done = 0;
    LONG total = 0;
};

Progress* ProgressOf(HWND window) {
    return reinterpret_cast<Progress*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A sunken pane; gives the inside.
RECT Pane(HDC dc, RECT r) {
    // BF_ADJUST makes DrawEdge shrink r by the border it drew, which is how the inside is found.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    return r;
}

void PaintProgress(HDC dc, RECT inside, const Progress& progress) {
    // This also keeps the division below from dividing by zero.
    if (progress.total <= 0) {
        return;
    }
    LONG done = std::clamp(progress.done, LONG{0}, progress.total);
    RECT bar = inside;
    InflateRect(&bar, -1, -1);
    // The product is taken in long long because a LONG would overflow on large downloads: a bar
    // 116 pixels wide at 20,000,000 bytes already gives 2,320,000,000. With 5,000,000 done of
    // 20,000,000 the bar is 29 pixels wide. The clamp above keeps it inside the pane.
    bar.right = bar.left + static_cast<LONG>(static_cast<long long>(bar.right - bar.left) * done /
                                             progress.total);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void Paint(HWND window, const Progress& progress) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // In a client area 600 wide, the text pane runs from 0 to 478 and the progress pane from 480
    // to 600.
    RECT text = Pane(dc, RECT{client.left, client.top + kGap, client.right - kProgressWidth - kGap,
                              client.bottom});
    RECT bar = Pane(
        dc, RECT{client.right - kProgressWidth, client.top + kGap, client.right, client.bottom});
    PaintProgress(dc, bar, progress);
    HGDIOBJ previous = SelectObject(dc, ChromeFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    text.left += 3;
    std::string shown = WindowTextOf(window);
    DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    EndPaint(window, &paint);
}

LRESULT OnSetProgress(HWND window, Progress& progress, WPARAM wParam, LPARAM lParam) {
    progress.done = static_cast<LONG>(wParam);
    progress.total = static_cast<LONG>(lParam);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Progress));
    }
    Progress* progress = ProgressOf(window);
    // Null outside the span from WM_NCCREATE to WM_NCDESTROY, when there is no state to work with.
    if (progress == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete progress;
        return 0;
    case WM_PAINT:
        Paint(window, *progress);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        // The default procedure stores the text, which Paint reads back from the window.
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case SLM_SETPROGRESS:
        return OnSetProgress(window, *progress, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

LONG StatusLineHeight() {
    return ChromeTextExtent("").cy + 8;
}

HWND CreateStatusLine(HWND parent, int id) {
    if (!EnsureWindowClass(kStatusLineClass, &Procedure, -1)) {
        return nullptr;
    }
    return CreateWindowExA(0, kStatusLineClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           ControlId(id), GetModuleHandleA(nullptr), nullptr);
}
