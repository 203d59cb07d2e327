/*
 * Carries mouse, key and close input from its source to a window message in two stages. The Send
 * functions update the system's key states, choose the receiving thread and queue an InputEvent
 * with a snapshot of those states. CookInput later turns the event into a MSG for the calling
 * thread, or drops it. The exact window, the hit test and any activation are settled in that
 * second stage, by how the windows stand then.
 */
#include "platform/window/Input.h"

#include "platform/window/Cook.h"
#include "platform/window/Geometry.h"
#include "platform/window/Invalidate.h"

namespace {

// The client and non-client mouse messages run in the same order, so one distance serves them all:
// 0x200 - 0xA0 = 0x160, and WM_LBUTTONUP 0x202 becomes WM_NCLBUTTONUP 0xA2.
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

bool IsMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}

// The topmost visible top-level window under the point.
std::shared_ptr<Window> TopLevelAtLocked(POINT point) {
    for (HWND top : System().topLevels) {
        std::shared_ptr<Window> w = FindLocked(top);
        RECT r = WindowRectOnScreenLocked(*w);
        // A disabled window is not passed over: it covers what lies beneath, and TakesInput drops
        // the input later.
        if ((w->style & WS_VISIBLE) && !w->destroying && PtInRect(&r, point)) {
            return w;
        }
    }
    return nullptr;
}

// The caller holds the lock. It fails when the thread has no queue, and the time stamped is that
// of arrival, not of cooking.
BOOL Enqueue(DWORD thread, InputEvent event) {
    auto queue = System().queues.find(thread);
    if (queue == System().queues.end()) {
        return FALSE;
    }
    event.time = NowMilliseconds();
    queue->second->input.push_back(std::move(event));
    queue->second->wake.notify_all();
    return TRUE;
}

// The single gate: input reaches a window only when it and every window around it are
// visible and enabled.
bool TakesInput(HWND window) {
    std::lock_guard guard(System().lock);
    // A null window, or a chain that breaks at a missing parent, counts as taking no input.
    for (std::shared_ptr<Window> w = FindLocked(window); w != nullptr;
         w = w->IsChild() ? FindLocked(w->parent) : nullptr) {
        if ((w->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE || w->destroying) {
            return false;
        }
        if (!w->IsChild()) {
            return true;
        }
    }
    return false;
}

// The parent must exist, which Target checks under the same lock. A point on the parent's frame,
// outside its client area, reaches no child.
std::vector<HWND> ChildrenUnderLocked(HWND parent, POINT point) {
    std::vector<HWND> under;
    std::shared_ptr<Window> w = FindLocked(parent);
    RECT client = ClientRectOnScreenLocked(*w);
    if (!PtInRect(&client, point)) {
        return under;
    }
    for (HWND handle : w->children) {
        std::shared_ptr<Window> child = FindLocked(handle);
        RECT r = WindowRectOnScreenLocked(*child);
        if ((child->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE && PtInRect(&r, point)) {
            under.push_back(handle);
        }
    }
    return under;
}

// Descends to the deepest child under the point, passing over disabled children and those
// that call themselves transparent there. Gives the window and its hit-test code.
std::pair<HWND, LRESULT> Target(HWND top, POINT point) {
    // Each coordinate keeps its low 16 bits, so -5 travels as 0xFFFB and reads back as -5 when
    // taken as a signed short.
    LPARAM where = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    HWND target = top;
    LRESULT hit = SendMessageA(top, WM_NCHITTEST, 0, where);
    // Only a client hit leads further down; a hit on a frame or caption ends the search at that
    // window.
    for (bool deeper = hit == HTCLIENT; deeper;) {
        deeper = false;
        std::vector<HWND> under;
        {
            std::lock_guard guard(System().lock);
            // The hit test ran outside the lock, and its handler may have destroyed the window.
            if (FindLocked(target) == nullptr) {
                return {nullptr, HTNOWHERE};
            }
            under = ChildrenUnderLocked(target, point);
        }
        for (HWND child : under) {
            // Passed over, so the hit test sends no message to another thread.
            if (!IsOwnThread(child)) {
                continue;
            }
            LRESULT childHit = SendMessageA(child, WM_NCHITTEST, 0, where);
            // If every child calls itself transparent, the target stays the parent with its client
            // hit.
            if (childHit != HTTRANSPARENT) {
                target = child;
                hit = childHit;
                deeper = childHit == HTCLIENT;
                break;
            }
        }
    }
    return {target, hit};
}

WPARAM MouseKeys(const KeyStates& keys) {
    return (keys[VK_LBUTTON] ? MK_LBUTTON : 0) | (keys[VK_RBUTTON] ? MK_RBUTTON : 0) |
           (keys[VK_SHIFT] ? MK_SHIFT : 0) | (keys[VK_CONTROL] ? MK_CONTROL : 0);
}

// A left release anywhere but on the armed close box cancels the press and redraws that frame. A
// release on the box leaves closeArmed set, so it can still be read when the message is handled.
void DisarmCloseBox(const MSG& msg) {
    ThreadQueue& q = MyQueue();
    std::lock_guard guard(System().lock);
    bool closing = msg.message == WM_NCLBUTTONUP && msg.wParam == static_cast<WPARAM>(HTCLOSE) &&
                   msg.hwnd == q.closeArmed;
    if (!closing && q.closeArmed != nullptr) {
        if (std::shared_ptr<Window> armed = FindLocked(q.closeArmed)) {
            InvalidateFrameLocked(*armed);
        }
        q.closeArmed = nullptr;
    }
}

std::optional<MSG> CookMouse(const InputEvent& event) {
    HWND top = nullptr;
    HWND captured = nullptr;
    {
        std::lock_guard guard(System().lock);
        std::shared_ptr<Window> capture = FindLocked(System().capture);
        if (capture != nullptr && capture->thread == GetCurrentThreadId()) {
            captured = capture->handle;
        } else if (std::shared_ptr<Window> w = TopLevelAtLocked(event.point)) {
            // A window of another thread leaves top null, and the gate below then drops the event.
            top = w->thread == GetCurrentThreadId() ? w->handle : nullptr;
        }
    }
    if (!TakesInput(captured != nullptr ? captured : top)) {
        return std::nullopt;
    }
    // A press activates and raises the window before the hit test; moves and releases do not, nor
    // does a press while the mouse is captured.
    if (captured == nullptr && IsButtonDown(event.message) && GetActiveWindow() != top) {
        SetActiveWindow(top);
        BringWindowToTop(top);
    }
    // The capturing window skips the hit test and gets client messages even for points outside it,
    // so its local coordinates can be negative.
    auto [target, hit] =
        captured != nullptr ? std::pair{captured, HTCLIENT} : Target(top, event.point);
    // The gate is asked again, because the target may be a child not yet tested and the handlers
    // run since may have changed the windows.
    if (target == nullptr || !TakesInput(target) || hit == HTNOWHERE || hit == HTERROR ||
        hit == HTTRANSPARENT) {
        return std::nullopt;
    }
    MSG msg{target, event.message, 0, 0, event.time, event.point};
    if (hit == HTCLIENT) {
        POINT local = event.point;
        ScreenToClient(target, &local);
        msg.wParam = MouseKeys(event.keys);
        msg.lParam = MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y));
    } else {
        // Non-client messages carry the hit code in wParam and keep screen coordinates, unlike the
        // client ones above.
        msg.message = event.message - kNonClientOffset;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(static_cast<WORD>(event.point.x), static_cast<WORD>(event.point.y));
    }
    if (event.message == WM_LBUTTONUP) {
        // Needs the finished message, as it compares the window and the hit code.
        DisarmCloseBox(msg);
    }
    return msg;
}

std::optional<MSG> CookKey(const InputEvent& event) {
    ThreadQueue& q = MyQueue();
    HWND target;
    bool alt = event.keys[VK_MENU];
    {
        std::lock_guard guard(System().lock);
        // Without a focus window the keys go to the active window, and the test below then makes
        // them system keys even without Alt.
        target = q.focus != nullptr ? q.focus : q.active;
    }
    if (target == nullptr || !TakesInput(target)) {
        return std::nullopt;
    }
    bool down = event.message == WM_KEYDOWN;
    bool system = alt || GetFocus() == nullptr;
    MSG msg{target,
            down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP),
            event.key,
            1,
            event.time,
            {}};
    // Bit 29 tells that Alt is down, and bits 30 and 31 mark a release. Releasing a key with Alt
    // held gives 1 + 0x20000000 + 0xC0000000 = 0xE0000001.
    msg.lParam |= (alt ? LPARAM{1} << 29 : 0) | (down ? 0 : (LPARAM{3} << 30));
    if (down) {
        std::lock_guard guard(System().lock);
        q.lastKey = msg;
        // The typed text has no place in the MSG, so it is kept beside the key press it came with.
        q.lastKeyText = event.text;
    }
    return msg;
}

// The close box a window manager draws: the window's own close box, behind the same gate.
std::optional<MSG> CookClose(const InputEvent& event) {
    if (!TakesInput(event.window)) {
        return std::nullopt;
    }
    // The window gets a command rather than being destroyed, so its procedure can still refuse.
    return MSG{event.window, WM_SYSCOMMAND, SC_CLOSE, 0, event.time, event.point};
}

} // namespace

std::optional<MSG> CookInput(const InputEvent& event) {
    {
        ThreadQueue& q = MyQueue();
        std::lock_guard guard(System().lock);
        // Stored before the event is cooked, so the thread's key states stay current even when the
        // event is dropped.
        q.keys = event.keys;
    }
    switch (event.kind) {
    case InputEvent::Kind::Mouse:
        return CookMouse(event);
    case InputEvent::Kind::Key:
        return CookKey(event);
    case InputEvent::Kind::Close:
        return CookClose(event);
    }
    return std::nullopt;
}

BOOL SendMouseInput(UINT message, POINT screenPoint) {
    if (!IsMouseMessage(message)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    if (message != WM_MOUSEMOVE) {
        bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        // Recorded before a receiver is looked for, so the button state is right even when the
        // input reaches no window.
        sys.keys[left ? VK_LBUTTON : VK_RBUTTON] = IsButtonDown(message);
    }
    DWORD thread = 0;
    // The capture decides the thread first, so a drag that leaves every window still reaches the
    // one that holds it.
    if (std::shared_ptr<Window> capture = FindLocked(sys.capture)) {
        thread = capture->thread;
    } else if (std::shared_ptr<Window> top = TopLevelAtLocked(screenPoint)) {
        thread = top->thread;
    } else {
        return FALSE;
    }
    InputEvent event;
    event.message = message;
    event.point = screenPoint;
    event.keys = sys.keys;
    return Enqueue(thread, std::move(event));
}

BOOL SendKeyInput(UINT virtualKey, BOOL down, std::string_view text) {
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    // The mask keeps the index within 256 entries, while the event below carries the whole key
    // value.
    sys.keys[virtualKey & 0xFF] = down != FALSE;
    std::shared_ptr<Window> foreground = FindLocked(sys.foreground);
    if (foreground == nullptr) {
        return FALSE;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.message = down ? WM_KEYDOWN : WM_KEYUP;
    event.key = virtualKey;
    event.text = std::string(text);
    event.keys = sys.keys;
    // Only the thread is chosen here, from the foreground window; CookKey picks the window within
    // it.
    return Enqueue(foreground->thread, std::move(event));
}

BOOL SendCloseInput(HWND window) {
    WindowSystem& sys = System();
    std::lock_guard guard(sys.lock);
    std::shared_ptr<Window> w = FindLocked(window);
    // A disabled window is accepted here and stopped later by CookClose, as happens to an owner
    // behind a modal dialog.
    if (w == nullptr || w->IsChild()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Close;
    event.window = window;
    event.keys = sys.keys;
    return Enqueue(w->thread, std::move(event));
}
