// x11_session: a picture of a real X11 session, for the README.
//
//   x11_session URL LINK PNG
//
// Starts an X server of its own (Xvfb), opens the browser's window on it at URL, in the
// platform root that SENTRANE_PLATFORM_ROOT names (with the driver installed there), shows the
// window's status panel from the toolbar button "P3P", follows the link whose text is LINK and,
// once the prompt it opens waits and the X screen shows every window as the window system
// draws it, writes the whole screen to PNG. Exit status 0 when written, 1 otherwise.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "platform/automation/Automation.h"
#include "platform/display/Snapshot.h"
#include "platform/gdi/Rect.h"
#include "tests/platform/display/X11Fixture.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr auto kPatience = std::chrono::seconds(20);

int Fail(const std::string& problem) {
    std::fprintf(stderr, "x11_session: %s\n", problem.c_str());
    return 1;
}

template <class Ready>
bool Eventually(Ready ready) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The screen shows the window as its snapshot draws it, wherever no window above covers it.
bool ShownAsDrawn(const XServer& screen, HWND window, const std::vector<RECT>& above,
                  const std::string& png) {
    RECT r{};
    if (!GetWindowRect(window, &r) || !SnapshotWindowA(window, png.c_str())) {
        return false;
    }
    ScreenArea drawn = ReadPng(png);
    ScreenArea shown = screen.Grab(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (shown.pixels.empty() || drawn.width != shown.width || drawn.height != shown.height) {
        return false;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            bool covered = false;
            for (const RECT& over : above) {
                covered = covered || PtInRect(&over, POINT{x, y});
            }
            if (!covered && shown.At(x, y) != drawn.At(x - r.left, y - r.top)) {
                return false;
            }
        }
    }
    return true;
}

// Every visible top-level window, topmost first.
bool ScreenShowsEveryWindow(const XServer& screen, const TempDir& scratch) {
    std::vector<RECT> above;
    for (const automation::WindowInfo& info : automation::ListWindows()) {
        if (!info.visible) {
            continue;
        }
        if (!ShownAsDrawn(screen, info.window, above, scratch.File("window.png"))) {
            return false;
        }
        RECT r{};
        GetWindowRect(info.window, &r);
        above.push_back(r);
    }
    return true;
}

HWND VisibleWindow(const char* caption) {
    HWND window = nullptr;
    Eventually([&] {
        window = automation::FindWindowByCaption(caption);
        return window != nullptr && IsWindowVisible(window);
    });
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// Over the middle of the browser's page, as a person would drag it: its own place, the
// screen's corner, hides the top of the panel beside the browser.
void PlaceOver(HWND prompt, HWND browser) {
    RECT p{};
    RECT b{};
    GetWindowRect(prompt, &p);
    GetWindowRect(browser, &b);
    int width = p.right - p.left;
    int height = p.bottom - p.top;
    MoveWindow(prompt, (b.left + b.right - width) / 2, (b.top + b.bottom - height) / 2, width,
               height, TRUE);
}

int Run(const std::string& url, const std::string& link, const std::string& png) {
    // Ended by its pid at exit, after the display driver has stopped using it.
    static XServer screen(kScreenWidth, kScreenHeight);
    if (screen.Name().empty()) {
        return Fail("Xvfb is not installed or did not start (scripts/lib.sh installs it)");
    }
    // Before the window system's first window, which takes the display.
    ::setenv("DISPLAY", screen.Name().c_str(), 1);
    if (EnsureBrowserKeys() != ERROR_SUCCESS) {
        return Fail("cannot create the browser's registry keys");
    }
    std::string error;
    std::unique_ptr<BrowserWindow> window = BrowserWindow::Open({}, error);
    if (!window) {
        return Fail("cannot open a window: " + error);
    }
    if (window->Navigate(url).status != WaitStatus::Done) {
        return Fail("the page did not come to rest: " + url);
    }
    Reply<ButtonPress> pressed = window->PressToolbarButton("P3P");
    if (pressed.status != WaitStatus::Done || !pressed.value.executed) {
        return Fail("the toolbar button P3P did not run (is the driver installed?)");
    }
    if (VisibleWindow("P3P Status") == nullptr) {
        return Fail("the status panel did not open");
    }
    Reply<std::optional<NavigationResult>> followed = window->FollowLink(link);
    if (followed.status != WaitStatus::DialogWaiting) {
        return Fail("the link \"" + link + "\" opened no prompt");
    }
    HWND prompt = VisibleWindow(followed.dialog.c_str());
    if (prompt == nullptr) {
        return Fail("the prompt is not shown");
    }
    PlaceOver(prompt, window->Frame());
    TempDir scratch;
    if (!Eventually([&] { return ScreenShowsEveryWindow(screen, scratch); })) {
        return Fail("the X screen does not show the windows as they are drawn");
    }
    if (!WritePng(screen.Grab(0, 0, kScreenWidth, kScreenHeight), png)) {
        return Fail("cannot write " + png);
    }
    // The prompt answered, so that the window closes as a person leaves it.
    (void)automation::PressButton(prompt, "Cancel");
    (void)window->Close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: x11_session URL LINK PNG\n");
        return 2;
    }
    return Run(argv[1], argv[2], argv[3]);
}
