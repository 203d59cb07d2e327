#include "platform/display/Drivers.h"
#include "platform/display/X11Screen.h"
#include "platform/types/Errno.h"
#include "platform/window/Window.h"

#include <X11/XKBlib.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// Requests about windows that are already gone (destroyed by the server or by a race with the
// window's own thread) fail harmlessly: an X error must never end the process.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Without its display a program's windows can be neither seen nor closed: it ends, as X
// programs do, rather than go on without anyone able to reach it.
int ConnectionLost(Display*) {
    std::fputs("sentrane: the connection to the display was lost\n", stderr);
    std::_Exit(1);
}

struct Request {
    enum class Kind { Create, Show, Hide, Move, Raise, Destroy, Present };
    Kind kind;
    HWND window;
    RECT rect{};
    DWORD style = 0;
    HWND owner = nullptr;
};

// The window system's calls come on the windows' own threads and are queued; one thread of the
// driver makes every Xlib call and feeds X events into the input path, which posts them to the
// queues of the threads that own the windows. No window procedure runs on the driver's thread.
class X11Driver final : public DisplayDriver {
public:
    X11Driver(Display* display, int wake)
        : m_screen(display), m_size(m_screen.Size()), m_wake(wake), m_thread([this] { Run(); }) {}

    // Xlib frees its own state as the process exits: the driver's thread must be done with it
    // by then. What windows still report afterwards is left unshown.
    void Stop() {
        m_stopping = true;
        Wake();
        m_thread.join();
    }

    SIZE ScreenSize() override { return m_size; }
    int Monitors() override { return 1; }

    void WindowCreated(HWND window) override {
        Request request{Request::Kind::Create, window};
        GetWindowRect(window, &request.rect);
        request.style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
        request.owner = GetWindow(window, GW_OWNER);
        Push(request);
    }
    void WindowShown(HWND window) override { Push({Request::Kind::Show, window}); }
    void WindowHidden(HWND window) override { Push({Request::Kind::Hide, window}); }
    void WindowMoved(HWND window, const RECT& windowRect) override {
        Push({Request::Kind::Move, window, windowRect});
    }
    void WindowRaised(HWND window) override { Push({Request::Kind::Raise, window}); }
    void WindowDestroyed(HWND window) override { Push({Request::Kind::Destroy, window}); }

    // Presents come after every paint: a copy waits for the driver, and a newer one replaces it.
    void SurfacePresented(HWND window, const Surface& image) override {
        auto copy = std::make_shared<const Surface>(image);
        std::lock_guard guard(m_lock);
        auto [waiting, added] = m_images.insert_or_assign(window, std::move(copy));
        if (added) {
            m_requests.push_back({Request::Kind::Present, window});
            Wake();
        }
    }

private:
    void Push(const Request& request) {
        std::lock_guard guard(m_lock);
        m_requests.push_back(request);
        Wake();
    }

    void Wake() {
        std::uint64_t one = 1;
        (void)RetryOnInterrupt([&] { return ::write(m_wake, &one, sizeof one); });
    }

    std::shared_ptr<const Surface> TakeImage(HWND window) {
        std::lock_guard guard(m_lock);
        auto it = m_images.find(window);
        if (it == m_images.end()) {
            return nullptr;
        }
        std::shared_ptr<const Surface> image = std::move(it->second);
        m_images.erase(it);
        return image;
    }

    void Serve(const Request& request) {
        switch (request.kind) {
        case Request::Kind::Create:
            m_screen.Create(request.window, request.rect, request.style, request.owner);
            break;
        case Request::Kind::Show:
            m_screen.Show(request.window);
            break;
        case Request::Kind::Hide:
            m_screen.Hide(request.window);
            break;
        case Request::Kind::Move:
            m_screen.Move(request.window, request.rect);
            break;
        case Request::Kind::Raise:
            m_screen.Restack();
            break;
        case Request::Kind::Destroy:
            m_screen.Destroy(request.window);
            break;
        case Request::Kind::Present:
            m_screen.Present(request.window, TakeImage(request.window));
            break;
        }
    }

    void ServeRequests() {
        std::deque<Request> requests;
        {
            std::lock_guard guard(m_lock);
            requests.swap(m_requests);
        }
        for (const Request& request : requests) {
            Serve(request);
        }
    }

    void Run() {
        pollfd waits[] = {{m_screen.Connection(), POLLIN, 0}, {m_wake, POLLIN, 0}};
        while (!m_stopping) {
            ServeRequests();
            if (m_screen.HandleEvents()) {
                continue;
            }
            if (RetryOnInterrupt([&] { return ::poll(waits, 2, -1); }) < 0) {
                continue;
            }
            if (waits[1].revents & POLLIN) {
                std::uint64_t count = 0;
                (void)RetryOnInterrupt([&] { return ::read(m_wake, &count, sizeof count); });
            }
        }
    }

    X11Screen m_screen;
    const SIZE m_size;
    const int m_wake;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::deque<Request> m_requests;
    std::map<HWND, std::shared_ptr<const Surface>> m_images;
    std::thread m_thread; // last: it starts once everything it uses is there
};

// Its destructor is registered when the driver is made, after Xlib's start-up, and so runs
// before Xlib's clean-up at exit.
struct StopAtExit {
    explicit StopAtExit(X11Driver* stopped) : driver(stopped) {}
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;
    ~StopAtExit() { driver->Stop(); }
    X11Driver* driver;
};

} // namespace

std::unique_ptr<DisplayDriver> CreateX11Driver(const char* displayName) {
    XSetErrorHandler(IgnoreError);
    XSetIOErrorHandler(ConnectionLost);
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        return nullptr;
    }
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    // Programs the platform starts must not hold the display's connection open.
    ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    auto driver = std::make_unique<X11Driver>(display, wake);
    static StopAtExit stopper{driver.get()};
    return driver;
}
