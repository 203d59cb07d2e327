/*
 * Builds the browser's main window and connects it to its owner. Create makes the frame and then
 * its parts, and LayOut stacks them in rows by the size of the client area. What the user does
 * with buttons, the address bar or the close box goes to m_owner as a call, and the browser's
 * answer comes back through OnEvent, which updates caption, address, status line and history
 * buttons. Closing takes two steps: WM_CLOSE merely asks the owner, and Destroy later takes the
 * window down, which ends the message loop.
 */
#include "browser/window/MainWindow.h"

#include "browser/core/Inbox.h"
#include "browser/events/EventSource.h"
#include "browser/window/StatusLine.h"
#include "browser/window/WindowClass.h"
#include "platform/browser/WebBrowser.h"
#include "platform/controls/ControlText.h"
#include "platform/controls/Controls.h"
#include "platform/module/Module.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace {

constexpr LONG kDefaultWidth = 800;
constexpr LONG kDefaultHeight = 600;
constexpr LONG kDefaultTop = 40;
constexpr LONG kPad = 2;
constexpr LONG kToolGap = 8;
constexpr LONG kLabelGap = 6;

std::string Trimmed(const std::string& text) {
    // Text of blanks alone gives an empty string, which OnAddressKey takes as nothing typed.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// What a person types without a scheme is a web address.
std::string AddressOf(const std::string& typed) {
    return typed.find("://") == std::string::npos ? "http://" + typed : typed;
}

// Centred on the screen, so that the status panel has room on either side.
RECT DefaultPlace() {
    // On a screen of 1024 by 768 the window gets left (1024 - 800) / 2 = 112 and top 40, as
    // centring would give 84. On 640 by 480 it shrinks to the screen and starts at 0, 0.
    LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    LONG width = std::min(kDefaultWidth, screenWidth);
    LONG height = std::min(kDefaultHeight, screenHeight);
    LONG left = (screenWidth - width) / 2;
    LONG top = std::min(kDefaultTop, (screenHeight - height) / 2);
    return RECT{left, top, left + width, top + height};
}

LONG AddressRowHeight() {
    // The height of the chrome font, which an empty text has too, plus 8 for the field's edge and
    // some air.
    return ChromeTextExtent("").cy + 8;
}

} // namespace

// On failure it returns false with the reason in error. The frame is created hidden; Show makes it
// appear.
bool MainWindow::Create(std::string& error) {
    if (!EnsureWindowClass(kFrameClass, &ObjectProcedure<MainWindow>, COLOR_BTNFACE)) {
        error = "cannot register the browser's window class";
        return false;
    }
    RECT place = DefaultPlace();
    m_frame = CreateWindowExA(0, kFrameClass, kCaptionPrefix, WS_OVERLAPPEDWINDOW, place.left,
                              place.top, place.right - place.left, place.bottom - place.top,
                              nullptr, nullptr, GetModuleHandleA(nullptr), this);
    if (m_frame == nullptr) {
        error = "cannot create the browser's window";
        return false;
    }
    if (!CreateParts()) {
        error = "cannot create the parts of the browser's window";
        return false;
    }
    // The address label, the address field and the like are created without a size, and get their
    // places here.
    LayOut();
    return true;
}

bool MainWindow::CreateParts() {
    // Tools are placed from left to right in the order they are added, so the history buttons come
    // first.
    HWND back = AddTool(kBackButtonId, "Back", ToolButtonFace{Glyph::Back});
    HWND forward = AddTool(kForwardButtonId, "Forward", ToolButtonFace{Glyph::Forward});
    if (back == nullptr || forward == nullptr) {
        return false;
    }
    // Until the first page tells where the history stands.
    EnableWindow(back, FALSE);
    EnableWindow(forward, FALSE);
    // Sets the history buttons apart from the buttons that ShowButtons adds later.
    m_toolsRight += kToolGap;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    m_addressLabel =
        CreateWindowExA(0, WC_STATICA, "Address", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0,
                        0, 0, m_frame, nullptr, instance, nullptr);
    m_address = CreateWindowExA(WS_EX_CLIENTEDGE, WC_EDITA, "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                                m_frame, ControlId(kAddressBarId), instance, nullptr);
    m_status = CreateStatusLine(m_frame, kStatusLineId);
    if (m_addressLabel == nullptr || m_address == nullptr || m_status == nullptr ||
        !m_bands.Create(m_frame, kBandStripId) || !m_page.Create(m_frame, kPageViewId)) {
        return false;
    }
    for (HWND part : {m_addressLabel, m_address}) {
        SendMessageA(part, WM_SETFONT, reinterpret_cast<WPARAM>(ChromeFont()), FALSE);
    }
    // A limit of 0 lifts the edit control's default limit and allows the most it can hold.
    SendMessageA(m_address, EM_LIMITTEXT, 0, 0);
    // The order matters: AddressProcedure needs both the object pointer and the control's former
    // procedure from its first message on, so they are stored before it is installed.
    SetWindowLongPtrA(m_address, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_editProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_address, GWLP_WNDPROC));
    SetWindowLongPtrA(m_address, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AddressProcedure));
    return true;
}

HWND MainWindow::AddTool(int id, const std::string& text, ToolButtonFace face) {
    Tool& tool = m_tools.emplace_back();
    // The face lives on the heap because the button is given the object itself: its address must
    // not change when m_tools grows.
    tool.face = std::make_unique<ToolButtonFace>(face);
    tool.window = CreateToolButton(m_frame, id, text, *tool.face, POINT{kPad + m_toolsRight, kPad});
    if (tool.window != nullptr) {
        // The next tool starts where this one ends; one that could not be created takes no room.
        m_toolsRight += ToolButtonSize(text).cx;
    }
    return tool.window;
}

void MainWindow::ShowButtons(const std::vector<ButtonFace>& faces) {
    // The button's id comes from its position among all faces, hidden ones included. With the
    // second of three hidden, the others get offsets 0 and 2, and OnCommand turns these back into
    // the owner's positions.
    for (size_t position = 0; position < faces.size(); ++position) {
        const ButtonFace& button = faces[position];
        if (!button.visible) {
            continue;
        }
        ToolButtonFace face;
        face.icon = button.icon ? m_icons.Load(*button.icon) : nullptr;
        face.hotIcon = button.hotIcon ? m_icons.Load(*button.hotIcon) : nullptr;
        // A hot picture alone would leave the button without one most of the time.
        if (face.icon == nullptr) {
            face.hotIcon = nullptr;
        }
        (void)AddTool(kFirstExtensionButtonId + static_cast<int>(position), button.text, face);
    }
}

void MainWindow::Show() {
    // The bands may have gained a height since Create laid the window out.
    LayOut();
    ShowWindow(m_frame, SW_SHOW);
    UpdateWindow(m_frame);
}

void MainWindow::Destroy() {
    // A frame that was not created, or whose window is already gone, is left alone.
    if (m_frame != nullptr && IsWindow(m_frame)) {
        DestroyWindow(m_frame);
    }
}

// Rows from the top: the toolbar, the address bar, the bands; the page; the status line.
void MainWindow::LayOut() {
    // y runs down the window and is the top of the next row. The tool buttons are not moved here,
    // as AddTool has given them their places.
    RECT client{};
    GetClientRect(m_frame, &client);
    LONG width = client.right - client.left;
    m_separators.clear();
    LONG y = kPad + ToolButtonSize("").cy + kPad;
    m_separators.push_back(y);
    y += kPad;
    LONG row = AddressRowHeight();
    SIZE label = ChromeTextExtent("Address");
    MoveWindow(m_addressLabel, kPad + 4, y + (row - label.cy) / 2, label.cx, label.cy, TRUE);
    LONG field = kPad + 4 + label.cx + kLabelGap;
    // In a window narrower than the label the field's width stops at 0 instead of going negative.
    MoveWindow(m_address, field, y, std::max<LONG>(0, width - field - kPad), row, TRUE);
    y += row + kPad;
    LONG bands = m_bands.Height();
    // Without bands their row takes no room, and the page moves up.
    if (bands > 0) {
        m_bands.Move(RECT{0, y, width, y + bands});
        y += bands;
    }
    m_separators.push_back(y);
    y += kPad;
    LONG status = StatusLineHeight();
    // The page gets what lies between the rows above and the status line: with y at 100, a client
    // height of 500 and a status line of 20 it ends at 480 and is 380 high. In a very low window
    // its height stops at 0.
    LONG pageBottom = std::max(y, client.bottom - status);
    MoveWindow(m_page.Window(), 0, y, width, pageBottom - y, TRUE);
    MoveWindow(m_status, 0, pageBottom, width, client.bottom - pageBottom, TRUE);
    // The separators are drawn by Paint and not by child windows, so the frame has to be repainted
    // when they move.
    InvalidateRect(m_frame, nullptr, TRUE);
}

void MainWindow::Paint() {
    PAINTSTRUCT paint;
    // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(m_frame, &paint);
    RECT client{};
    GetClientRect(m_frame, &client);
    RECT top{client.left, client.top, client.right, client.top + 2};
    DrawEdge(dc, &top, EDGE_ETCHED, BF_TOP);
    // These are the positions that the last LayOut recorded.
    for (LONG y : m_separators) {
        RECT line{client.left, y, client.right, y + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    EndPaint(m_frame, &paint);
}

void MainWindow::OnEvent(const BrowserEvent& event) {
    switch (event.dispid) {
    case DISPID_STATUSTEXTCHANGE:
        SetWindowTextA(m_status, event.text.c_str());
        break;
    case DISPID_PROGRESSCHANGE:
        SendMessageA(m_status, SLM_SETPROGRESS, static_cast<WPARAM>(event.progress),
                     static_cast<LPARAM>(event.progressMax));
        break;
    case DISPID_TITLECHANGE:
        SetWindowTextA(m_frame, (std::string(kCaptionPrefix) + " - " + event.text).c_str());
        break;
    case DISPID_NAVIGATECOMPLETE2:
        // A page completing inside a subframe does not change the address shown.
        if (!event.frame) {
            ShowLocation(event.url);
        }
        break;
    case DISPID_COMMANDSTATECHANGE:
        // Other commands, such as a general update of the toolbar, concern neither history button.
        if (event.command == CSC_NAVIGATEBACK || event.command == CSC_NAVIGATEFORWARD) {
            EnableWindow(GetDlgItem(m_frame, event.command == CSC_NAVIGATEBACK ? kBackButtonId
                                                                               : kForwardButtonId),
                         event.enable);
        }
        break;
    default:
        break;
    }
}

void MainWindow::ShowLocation(const std::string& location) {
    // Remembered so that Escape can bring it back after the user has typed over it.
    m_location = location;
    SetWindowTextA(m_address, location.c_str());
}

// Backgrounds may change behind the page view's back (the link check colours the document's
// links through its objects), so they are compared after whatever may have done it.
void MainWindow::AfterMessage(const MSG& msg) {
    // Pointer moves are frequent and go just to the tools; they and paint messages skip the
    // comparison of backgrounds. The bands get every message.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        Track(msg.hwnd);
    } else if (msg.message != WM_PAINT) {
        m_page.RefreshShades();
    }
    m_bands.AfterMessage(msg);
}

// The toolbar follows the pointer through the moves of the whole thread, so that a button
// also stops being hot when the pointer leaves it for another window.
void MainWindow::Track(HWND under) {
    HWND hot = nullptr;
    for (const Tool& tool : m_tools) {
        // A disabled button does not become hot, so it counts as no button at all.
        if (tool.window == under && IsWindowEnabled(under)) {
            hot = under;
        }
    }
    // Most moves stay over the same window; returning here spares the buttons needless messages.
    if (hot == m_hot) {
        return;
    }
    // The button that was hot may have been destroyed in the meantime.
    if (m_hot != nullptr && IsWindow(m_hot)) {
        SendMessageA(m_hot, TBM_SETHOT, FALSE, 0);
    }
    m_hot = hot;
    if (m_hot != nullptr) {
        SendMessageA(m_hot, TBM_SETHOT, TRUE, 0);
    }
}

void MainWindow::OnCommand(int id) {
    if (id == kBackButtonId || id == kForwardButtonId) {
        m_owner.OnHistoryButton(id == kForwardButtonId);
    } else if (id >= kFirstExtensionButtonId) {
        m_owner.OnToolbarButton(static_cast<size_t>(id - kFirstExtensionButtonId));
    }
}

void MainWindow::OnAddressKey(char key) {
    // Enter goes to the owner unless the field is blank. The other key that gets here is Escape,
    // which puts the last location back.
    if (key == '\r') {
        std::string typed = Trimmed(WindowTextOf(m_address));
        if (!typed.empty()) {
            m_owner.OnAddressEntered(AddressOf(typed));
        }
    } else {
        ShowLocation(m_location);
    }
}

LRESULT MainWindow::AddressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Both keys end here: a single-line edit control would answer Enter with a beep.
    if (message == WM_CHAR && (wParam == '\r' || wParam == 0x1B)) {
        self->OnAddressKey(static_cast<char>(wParam));
        return 0;
    }
    // Everything else must go to the control's former procedure, or the field would stop working
    // as an edit control.
    return CallWindowProcA(self->m_editProcedure, window, message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_BROWSER_WORK:
        m_owner.OnWork();
        return 0;
    case WM_CLOSE:
        // Not passed on to DefWindowProc, which would destroy the window at once; the owner
        // decides when that happens.
        m_owner.OnCloseRequest();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETFOCUS:
        // The frame has no use for the keyboard itself, so it hands the focus to the page.
        SetFocus(m_page.Window());
        return 0;
    case WM_COMMAND:
        // The address field sends WM_COMMAND too, for instance when its text changes; the
        // notification code keeps those out.
        if (HIWORD(wParam) == BN_CLICKED) {
            OnCommand(LOWORD(wParam));
        }
        return 0;
    default:
        return DefWindowProcA(m_frame, message, wParam, lParam);
    }
}
