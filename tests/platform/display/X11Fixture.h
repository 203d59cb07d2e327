#pragma once

// An X server of the test's own (Xvfb), a program run on it, and a person's hands on it: real
// input through the XTEST extension and pictures of the screen.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's macros (None, Status...) clash with GoogleTest's names: this header keeps them out.
using XWindow = unsigned long;
struct _XDisplay;

// A part of the screen as it was when it was taken.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels; // 0xRRGGBB, row by row; empty when it could not be had

    // The pixel at a point of the screen inside the area.
    unsigned long At(int x, int y) const {
        return pixels[static_cast<size_t>((y - top) * width + (x - left))];
    }
};

// A PNG file's pixels as an area at 0, 0; without pixels when the file cannot be read.
ScreenArea ReadPng(const std::string& path);
[[nodiscard]] bool WritePng(const ScreenArea& area, const std::string& path);

// Xvfb on a display number it picks itself; ended by its pid.
class XServer {
public:
    XServer(int width, int height);
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Empty when Xvfb is not installed or did not start.
    const std::string& Name() const { return m_name; }

    // Waits for a viewable top-level window with this title (_NET_WM_NAME).
    XWindow WaitForWindow(const std::string& title) const;
    std::string Title(XWindow window) const;
    bool Viewable(XWindow window) const;
    // The window's place on the screen: left, top, right, bottom.
    std::vector<int> Geometry(XWindow window) const;

    void Click(int x, int y, unsigned int button = 1) const;
    // A key by its X symbol name ("Tab", "p"), with modifiers held ("Shift_L", "Alt_L").
    void Key(const std::string& symbol, const std::vector<std::string>& held = {}) const;
    // Types ASCII text, with Shift for the characters that need it.
    void Type(const std::string& text) const;
    // What a window manager does for its close box.
    void RequestClose(XWindow window) const;
    // Destroys another program's window, as a broken window manager might.
    void Destroy(XWindow window) const;
    // The screen's pixel as 0xRRGGBB.
    unsigned long Pixel(int x, int y) const;
    ScreenArea Grab(int left, int top, int width, int height) const;

private:
    pid_t m_pid = -1;
    std::string m_name;
    _XDisplay* m_display = nullptr;
};

// A program started with DISPLAY naming the server, whose standard output is read line by line.
class XClient {
public:
    XClient(const XServer& server, const std::string& program,
            const std::vector<std::string>& arguments);
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    ~XClient();

    // The next line, without its end; nothing once the program has closed its output.
    std::optional<std::string> Line();
    // Reads up to and including the first line that starts with prefix; nothing when the
    // output ends first.
    std::optional<std::string> LineStarting(const std::string& prefix);
    // The exit status once the program has ended; -1 when it did not end normally.
    int Wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};
