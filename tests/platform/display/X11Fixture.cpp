/*
 * Starts a private Xvfb server and programs on it, sends them input and reads the screen back.
 * Both kinds of process go through Spawn, which returns a pid that the owning object later ends
 * and reaps. XServer learns its display number from a pipe and then keeps one Xlib connection,
 * which its const methods use for queries, XTEST input and pictures. XClient takes that display
 * name and reads the program's output through a second pipe. XServer::Name() must be checked
 * first, since the other methods use the connection without testing it.
 */
#include "tests/platform/display/X11Fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Without a shell; DISPLAY is only what extraEnv says. The child dies with the test, so a
// test that its guard ends leaves no server behind.
pid_t Spawn(const std::vector<std::string>& command, const std::vector<std::string>& extraEnv,
            int outFd) {
    // These pointers borrow the strings in command, and the list ends with a null as exec
    // requires.
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    // Pointers are taken only after env has stopped growing, since growth could move the strings.
    // It is also done before fork, so the child need not allocate memory.
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // Read before fork so that the child can tell whether its parent died before the death signal
    // was set up. In that case getppid already gives another process, no signal would come, and
    // the child exits itself.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork failed; callers test for a pid above 0.
    if (pid != 0) {
        return pid;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);
    }
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    // A negative outFd leaves the inherited standard output in place. The copy made by dup2 stays
    // open across exec even when outFd itself is close-on-exec.
    if (outFd >= 0) {
        ::dup2(outFd, 1);
    }
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

ScreenArea ReadPng(const std::string& path) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ScreenArea area;
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        area.width = cairo_image_surface_get_width(png);
        area.height = cairo_image_surface_get_height(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        int stride = cairo_image_surface_get_stride(png);
        for (int y = 0; y < area.height; ++y) {
            // Rows are found by stride, which may be larger than width * 4.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < area.width; ++x) {
                // Keeps 0xRRGGBB and drops the top byte, so these values compare directly with
                // those from Grab.
                area.pixels.push_back(row[x] & 0xFFFFFF);
            }
        }
    }
    cairo_surface_destroy(png);
    return area;
}

bool WritePng(const ScreenArea& area, const std::string& path) {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width, area.height);
    unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    // An area without pixels skips the loop, which would otherwise index an empty vector; the
    // image then stays black as cairo created it.
    for (int y = 0; y < area.height && !area.pixels.empty(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < area.width; ++x) {
            row[x] =
                static_cast<std::uint32_t>(area.pixels[static_cast<size_t>(y * area.width + x)]);
        }
    }
    // Cairo must be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(image);
    bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return written;
}

// Any failure leaves m_name empty, which is how callers see that there is no server. The write end
// of the pipe is inherited by Xvfb under its number, while the read end is closed on exec.
XServer::XServer(int width, int height) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return;
    }
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                   "-nolisten", "tcp"},
                  {}, -1);
    ::close(ready[1]);
    std::string number;
    char c;
    // Xvfb writes its display number and a newline when it is ready, so "99\n" gives ":99". The
    // parent has closed its own write end, so if Xvfb exits early the read returns 0 instead of
    // blocking.
    while (m_pid > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(ready[0]);
    if (number.empty()) {
        return;
    }
    m_name = ":" + number;
    m_display = XOpenDisplay(m_name.c_str());
    if (m_display == nullptr) {
        m_name.clear();
    }
}

// The connection is closed while the server still runs. The process is ended even when
// XOpenDisplay failed, because m_pid is set independently, and waitpid keeps it from staying a
// zombie.
XServer::~XServer() {
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string XServer::Title(XWindow window) const {
    Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so up to 4096 bytes are read. A window without the property
    // gives null data and so an empty title.
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr) {
        return {};
    }
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
}

bool XServer::Viewable(XWindow window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Polls the root's direct children until one matches. There is no time limit here, so a window
// that never appears has to be caught by the test's guard.
XWindow XServer::WaitForWindow(const std::string& title) const {
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count);
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            if (Title(children[i]) == title && Viewable(children[i])) {
                found = children[i];
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (found != 0) {
            return found;
        }
        Pause();
    }
}

std::vector<int> XServer::Geometry(XWindow window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's own attributes give its position relative to its parent, so the origin is
    // translated to the root. A 560 by 400 window at 60, 60 gives {60, 60, 620, 460}.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y, x + attributes.width, y + attributes.height};
}

// The pointer moves first because a button event happens wherever the pointer is. XSync waits
// until the server has processed the events, not until the program has reacted.
void XServer::Click(int x, int y, unsigned int button) const {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
}

void XServer::Key(const std::string& symbol, const std::vector<std::string>& held) const {
    auto code = [this](const std::string& name) {
        return XKeysymToKeycode(m_display, XStringToKeysym(name.c_str()));
    };
    for (const std::string& modifier : held) {
        XTestFakeKeyEvent(m_display, code(modifier), True, CurrentTime);
    }
    XTestFakeKeyEvent(m_display, code(symbol), True, CurrentTime);
    XTestFakeKeyEvent(m_display, code(symbol), False, CurrentTime);
    // Modifiers are released in reverse order. For "p" with "Alt_L" the events are Alt down, p
    // down, p up, Alt up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(m_display, code(*it), False, CurrentTime);
    }
    XSync(m_display, False);
}

void XServer::Type(const std::string& text) const {
    static const std::string kShifted = "~!@#$%^&*()_+{}|:\"<>?";
    for (char c : text) {
        KeySym symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
        KeyCode code = XKeysymToKeycode(m_display, symbol);
        bool shift =
            std::isupper(static_cast<unsigned char>(c)) || kShifted.find(c) != std::string::npos;
        KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shift) {
            XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
        }
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shift) {
            XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
        }
    }
    XSync(m_display, False);
}

void XServer::RequestClose(XWindow window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the message goes to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XServer::Destroy(XWindow window) const {
    XDestroyWindow(m_display, window);
    XSync(m_display, False);
}

unsigned long XServer::Pixel(int x, int y) const {
    ScreenArea area = Grab(x, y, 1, 1);
    // The fallback has bits above the low 24 set, so it cannot equal a real pixel, which Grab
    // masks to 0xFFFFFF.
    return area.pixels.empty() ? ~0UL : area.pixels[0];
}

ScreenArea XServer::Grab(int left, int top, int width, int height) const {
    ScreenArea area{left, top, width, height, {}};
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), left, top,
                              static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        // The place and size are still filled in; only the empty pixels show the failure.
        return area;
    }
    area.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            area.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return area;
}

XClient::XClient(const XServer& server, const std::string& program,
                 const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The parent closes its write end right after this, otherwise reading would not see the end of
    // output when the program exits.
    m_pid = Spawn(command, {"DISPLAY=" + server.Name()}, out[1]);
    ::close(out[1]);
    m_out = out[0];
}

XClient::~XClient() {
    if (m_out >= 0) {
        ::close(m_out);
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// Blocks until a whole line is there and keeps what follows it for the next call. After reading
// "command 2\ntext" it returns "command 2" and holds "text" back. A last piece without a newline
// is not returned.
std::optional<std::string> XClient::Line() {
    for (;;) {
        std::size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        ssize_t got = m_out < 0 ? 0 : ::read(m_out, chunk, sizeof chunk);
        if (got <= 0) {
            return std::nullopt;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

// The lines skipped on the way are discarded and cannot be read later.
std::optional<std::string> XClient::LineStarting(const std::string& prefix) {
    while (std::optional<std::string> line = Line()) {
        if (line->rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return std::nullopt;
}

int XClient::Wait() {
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // Cleared once reaped, so the destructor does not signal a pid that may since belong to
    // another process, and a second Wait returns -1.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
