#include "platform/display/X11Keys.h"
#include "platform/display/X11Screen.h"
#include "platform/window/Input.h"
#include "platform/window/Window.h"

namespace {

// Only the buttons the window system has messages for; the wheel and the middle button are
// dropped.
UINT ButtonMessage(unsigned int button, bool down) {
    switch (button) {
    case Button1:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button3:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default:
        return 0;
    }
}

} // namespace

bool X11Screen::HandleEvents() {
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        OnEvent(event);
    }
    XFlush(m_display);
    return XQLength(m_display) > 0;
}

void X11Screen::OnEvent(XEvent& event) {
    HWND window = Owner(event.xany.window);
    switch (event.type) {
    case Expose:
        if (Mirror* mirror = Find(window); mirror != nullptr && event.xexpose.count == 0) {
            Paint(*mirror);
        }
        break;
    case ButtonPress:
    case ButtonRelease:
        OnButton(window, event.xbutton);
        break;
    case MotionNotify:
        OnMotion(window, event.xmotion);
        break;
    case KeyPress:
    case KeyRelease:
        OnKey(event.xkey);
        break;
    case ClientMessage:
        OnClientMessage(window, event.xclient);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
    default:
        break;
    }
}

// The window system's own geometry places the point, whatever a window manager did to the
// X window, so a click lands on the control drawn under it.
bool X11Screen::ScreenPoint(HWND window, int x, int y, POINT& point) const {
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        return false;
    }
    point = POINT{rect.left + x, rect.top + y};
    return true;
}

void X11Screen::OnButton(HWND window, const XButtonEvent& event) {
    UINT message = ButtonMessage(event.button, event.type == ButtonPress);
    POINT point{};
    if (message == 0 || !ScreenPoint(window, event.x, event.y, point)) {
        return;
    }
    SyncModifiers(event.state);
    SendMouseInput(message, point);
}

void X11Screen::OnMotion(HWND window, XMotionEvent& event) {
    // Only the latest of the moves that wait matters.
    XEvent later;
    while (XCheckTypedWindowEvent(m_display, event.window, MotionNotify, &later)) {
        event = later.xmotion;
    }
    POINT point{};
    if (ScreenPoint(window, event.x, event.y, point)) {
        SendMouseInput(WM_MOUSEMOVE, point);
    }
}

void X11Screen::OnKey(XKeyEvent& event) {
    std::optional<KeyStroke> stroke = TranslateKey(event);
    if (!stroke) {
        return;
    }
    bool down = event.type == KeyPress;
    for (const Modifier& modifier : kModifiers) {
        if (modifier.virtualKey == stroke->virtualKey) {
            UINT bit = 1U << (&modifier - kModifiers);
            m_modifiersDown = down ? m_modifiersDown | bit : m_modifiersDown & ~bit;
            SendKeyInput(stroke->virtualKey, down ? TRUE : FALSE, "");
            return;
        }
    }
    SyncModifiers(event.state);
    SendKeyInput(stroke->virtualKey, down ? TRUE : FALSE, stroke->text);
}

// A modifier pressed or released while another program had the keyboard shows only in the
// state of the next event: the window system learns of it before that event.
void X11Screen::SyncModifiers(unsigned int state) {
    for (const Modifier& modifier : kModifiers) {
        UINT bit = 1U << (&modifier - kModifiers);
        bool down = (state & modifier.mask) != 0;
        if (down != ((m_modifiersDown & bit) != 0)) {
            m_modifiersDown ^= bit;
            SendKeyInput(modifier.virtualKey, down ? TRUE : FALSE, "");
        }
    }
}

void X11Screen::OnClientMessage(HWND window, const XClientMessageEvent& event) {
    if (window != nullptr && event.message_type == m_protocols && event.format == 32 &&
        static_cast<Atom>(event.data.l[0]) == m_deleteWindow) {
        SendCloseInput(window);
    }
}
