/*
 * Keeps an X window in step with a top-level window of the window system, from creation through
 * title, stacking and painting to destruction. m_windows holds the mirrors by HWND and m_owners
 * leads back from an X window to its HWND, so Create and Destroy change both together. Show makes
 * a window visible; Present stores its image and paints it while it is mapped. Both can end in
 * FocusForeground, where m_focused remembers who last got the keyboard so that it moves only on a
 * change. Show, Hide, Move, Present and Destroy ignore a window that has no mirror.
 */
#include "platform/display/X11Screen.h"
#include "platform/window/Styles.h"
#include "platform/window/Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <vector>

namespace {

// The window manager's decoration hints: the platform draws its own frame and caption.
struct MotifHints {
    // The fields are longs because Xlib takes property data of format 32 as an array of C longs,
    // even where a long has 64 bits. Their order is the layout of the property, so it must not
    // change.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
// Marks the decorations field as the one that counts; with that field at zero the window manager
// is asked for no decorations.
constexpr unsigned long kMotifDecorations = 1UL << 1;

// X refuses a window with a width or height of zero, so an empty or inverted span becomes 1: from
// 10 to 10 gives 1, from 10 to 50 gives 40.
unsigned int Extent(LONG from, LONG to) {
    return static_cast<unsigned int>(std::max<LONG>(1, to - from));
}

// Callback for EnumWindows: the LPARAM carries the address of the caller's vector, and TRUE keeps
// the enumeration going.
BOOL CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

} // namespace

// With False, XInternAtom creates a name the server does not know yet, so the atoms are usable
// even if no other program has used them.
X11Screen::X11Screen(Display* display)
    : m_display(display), m_screen(DefaultScreen(display)),
      m_protocols(XInternAtom(display, "WM_PROTOCOLS", False)),
      m_deleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False)),
      m_utf8String(XInternAtom(display, "UTF8_STRING", False)),
      m_motifHints(XInternAtom(display, "_MOTIF_WM_HINTS", False)) {}

SIZE X11Screen::Size() const {
    return SIZE{DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
}

X11Screen::Mirror* X11Screen::Find(HWND window) {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

HWND X11Screen::Owner(Window x) const {
    auto it = m_owners.find(x);
    return it == m_owners.end() ? nullptr : it->second;
}

// Windows with a caption are the window manager's to manage, asked to keep the position and
// size they were given; those without (menus) stay out of its way.
void X11Screen::Create(HWND window, const RECT& rect, DWORD style, HWND owner) {
    XSetWindowAttributes attributes{};
    // Without a background the server does not clear exposed areas first, which would flicker
    // before the image is painted.
    attributes.background_pixmap = None;
    // On a resize the server keeps the old pixels at the top left instead of discarding them.
    attributes.bit_gravity = NorthWestGravity;
    // WS_CAPTION is made of two bits, so the whole mask is compared; a window with only one of
    // them, a plain border for example, has no caption.
    attributes.override_redirect = (style & WS_CAPTION) == WS_CAPTION ? False : True;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    Window x =
        XCreateWindow(m_display, RootWindow(m_display, m_screen), rect.left, rect.top,
                      Extent(rect.left, rect.right), Extent(rect.top, rect.bottom), 0,
                      CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &attributes);
    Mirror& mirror = m_windows[window];
    mirror.x = x;
    // Cairo cannot follow the size of an X window by itself; it starts with the size given here
    // and Move has to update it.
    mirror.target = cairo_xlib_surface_create(m_display, x, DefaultVisual(m_display, m_screen),
                                              static_cast<int>(Extent(rect.left, rect.right)),
                                              static_cast<int>(Extent(rect.top, rect.bottom)));
    m_owners[x] = window;

    XClassHint names{const_cast<char*>("sentrane"), const_cast<char*>("Sentrane")};
    XSetClassHint(m_display, x, &names);
    // Asks for a client message when the user closes the window; otherwise the window manager may
    // cut the whole connection.
    XSetWMProtocols(m_display, x, &m_deleteWindow, 1);
    MotifHints motif{kMotifDecorations, 0, 0, 0, 0};
    XChangeProperty(m_display, x, m_motifHints, m_motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(m_display, x, &hints);
    // An owner without a mirror, or no owner, leaves the window independent.
    if (Mirror* ownerMirror = Find(owner)) {
        XSetTransientForHint(m_display, x, ownerMirror->x);
    }
    SetHints(mirror, rect, style);
}

void X11Screen::SetHints(const Mirror& mirror, const RECT& rect, DWORD style) {
    XSizeHints size{};
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = rect.left;
    size.y = rect.top;
    size.width = static_cast<int>(Extent(rect.left, rect.right));
    size.height = static_cast<int>(Extent(rect.top, rect.bottom));
    // Equal minimum and maximum sizes keep the user from resizing a window without a sizing frame:
    // a rect from (100, 50) to (500, 350) fixes it at 400 by 300.
    if (!(style & WS_THICKFRAME)) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = size.width;
        size.min_height = size.max_height = size.height;
    }
    XSetWMNormalHints(m_display, mirror.x, &size);
}

void X11Screen::UpdateTitle(HWND window, Mirror& mirror) {
    // One byte more than the text for the terminating null, which the resize then cuts off: "abc"
    // needs a buffer of 4 and ends with size 3.
    std::string title(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    title.resize(
        static_cast<size_t>(GetWindowTextA(window, title.data(), static_cast<int>(title.size()))));
    // Present calls this for every image, so an unchanged title must not cost requests to the
    // server. A mirror starts with an empty title, so an untitled window sets no property.
    if (title == mirror.title) {
        return;
    }
    mirror.title = title;
    // As UTF-8 also in WM_NAME: converted to the text types of old, in this process's C locale,
    // every character beyond ASCII would be lost.
    XTextProperty text{};
    char* list[] = {title.data()};
    // A positive result counts characters that could not be converted, but still comes with a
    // usable property; only negative values are errors.
    if (Xutf8TextListToTextProperty(m_display, list, 1, XUTF8StringStyle, &text) >= Success) {
        XSetWMName(m_display, mirror.x, &text);
        XSetWMIconName(m_display, mirror.x, &text);
        XFree(text.value);
    }
    for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(m_display, mirror.x, XInternAtom(m_display, name, False), m_utf8String, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
    }
}

void X11Screen::Show(HWND window) {
    Mirror* mirror = Find(window);
    if (mirror == nullptr) {
        return;
    }
    UpdateTitle(window, *mirror);
    XMapWindow(m_display, mirror->x);
    // Set before Restack, which passes over windows that are not marked as mapped.
    mirror->mapped = true;
    Restack();
}

void X11Screen::Hide(HWND window) {
    if (Mirror* mirror = Find(window); mirror != nullptr && mirror->mapped) {
        // Withdrawing also notifies the window manager, so it lets go of the window even if it was
        // iconified.
        XWithdrawWindow(m_display, mirror->x, m_screen);
        mirror->mapped = false;
        // Forgetting the focus lets FocusForeground give the keyboard again when this window comes
        // back as the foreground one.
        if (m_focused == window) {
            m_focused = nullptr;
        }
    }
}

void X11Screen::Move(HWND window, const RECT& rect) {
    Mirror* mirror = Find(window);
    if (mirror == nullptr) {
        return;
    }
    XMoveResizeWindow(m_display, mirror->x, rect.left, rect.top, Extent(rect.left, rect.right),
                      Extent(rect.top, rect.bottom));
    cairo_xlib_surface_set_size(mirror->target, static_cast<int>(Extent(rect.left, rect.right)),
                                static_cast<int>(Extent(rect.top, rect.bottom)));
    // The size hints must follow the move: a window without a sizing frame would otherwise stay
    // tied to its old minimum and maximum.
    SetHints(*mirror, rect, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)));
}

void X11Screen::Restack() {
    std::vector<HWND> order;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&order));
    std::vector<Window> stack;
    for (HWND window : order) {
        if (Mirror* mirror = Find(window); mirror != nullptr && mirror->mapped) {
            stack.push_back(mirror->x);
        }
    }
    if (!stack.empty()) {
        // XRestackWindows expects the topmost window first, the order in which EnumWindows lists
        // them, so the list is passed on as it is.
        XRestackWindows(m_display, stack.data(), static_cast<int>(stack.size()));
    }
    FocusForeground();
}

// Without a window manager the keyboard would follow the pointer. Activation repaints the
// caption, so a present is when a new foreground window shows; the keyboard moves only then,
// never away from another program that a person gave it to.
void X11Screen::FocusForeground() {
    HWND foreground = GetForegroundWindow();
    Mirror* mirror = Find(foreground);
    if (foreground == m_focused || mirror == nullptr || !mirror->mapped) {
        return;
    }
    XSetInputFocus(m_display, mirror->x, RevertToPointerRoot, CurrentTime);
    m_focused = foreground;
}

void X11Screen::Destroy(HWND window) {
    Mirror* mirror = Find(window);
    if (mirror == nullptr) {
        return;
    }
    cairo_surface_destroy(mirror->target);
    XDestroyWindow(m_display, mirror->x);
    // The X id is read from the mirror here, so this entry goes before the one in m_windows, whose
    // removal ends the mirror.
    m_owners.erase(mirror->x);
    m_windows.erase(window);
    if (m_focused == window) {
        m_focused = nullptr;
    }
}

void X11Screen::Present(HWND window, std::shared_ptr<const Surface> image) {
    Mirror* mirror = Find(window);
    if (mirror == nullptr) {
        return;
    }
    // Stored even while the window is hidden; the shared pointer keeps the pixels alive for later
    // painting.
    mirror->image = std::move(image);
    UpdateTitle(window, *mirror);
    if (mirror->mapped) {
        Paint(*mirror);
        FocusForeground();
    }
}

void X11Screen::Paint(const Mirror& mirror) {
    if (mirror.image == nullptr) {
        return;
    }
    const Surface& image = *mirror.image;
    // cairo only reads a source, whatever its pointer says.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())),
        CAIRO_FORMAT_RGB24, image.width, image.height, image.width * 4);
    // The source surface borrows the pixels without owning them, so it is destroyed before this
    // method returns. Its stride assumes rows without padding: 300 pixels take 1200 bytes.
    cairo_t* cr = cairo_create(mirror.target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(mirror.target);
}
