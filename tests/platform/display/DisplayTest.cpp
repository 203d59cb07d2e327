/*
 * Checks pictures of windows written to PNG files by comparing single pixels and whole rectangles
 * with expected colours. A window is created from a class registered once for the suite,
 * SnapshotWindowA writes it to a file in the test's temporary directory, and Png reads that file
 * back through cairo. The class background is one solid colour, so a client area is checked by
 * counting the pixels that differ from it. The second test takes its picture on a thread that does
 * not own the window.
 */
#include "platform/display/Snapshot.h"
#include "platform/window/Paint.h"
#include "platform/window/Queue.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <cairo.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr COLORREF kBand = RGB(204, 204, 255);

// A PNG file read back, with its pixels as colours.
class Png {
public:
    // On failure cairo returns a surface in an error state, not null, so ok() can report it and
    // the destructor can still destroy it.
    explicit Png(const std::string& path)
        : m_surface(cairo_image_surface_create_from_png(path.c_str())) {}
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    ~Png() { cairo_surface_destroy(m_surface); }
    bool ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(m_surface); }
    int height() const { return cairo_image_surface_get_height(m_surface); }
    // Cairo keeps red in bits 16 to 23, while RGB() puts red in the lowest byte, so the channels
    // are repacked. kBand is 0xCCCCFF in the file's pixels and 0xFFCCCC as a COLORREF. The top
    // byte is dropped.
    COLORREF At(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
    // Counts over a half-open rectangle: right and bottom are excluded, so {0, 0, 360, 32} covers
    // exactly a picture of 360 by 32.
    int Differing(RECT r, COLORREF color) const {
        int count = 0;
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                count += At(x, y) != color ? 1 : 0;
            }
        }
        return count;
    }

private:
    cairo_surface_t* m_surface;
};

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class DisplayTest : public ::testing::Test {
protected:
    // Runs once for the suite, because registering the same class name a second time fails and
    // RegisterClassA would return 0.
    static void SetUpTestSuite() {
        WNDCLASSA c{};
        c.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
        c.lpfnWndProc = Plain;
        c.hbrBackground = CreateSolidBrush(kBand);
        c.lpszClassName = "SnapshotClass";
        ASSERT_NE(RegisterClassA(&c), 0);
    }
    TempDir m_dir;
};

TEST_F(DisplayTest, ASnapshotShowsFrameCaptionAndClassBackground) {
    HWND window = CreateWindowExA(0, "SnapshotClass", "Warning from P3P User Agent",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 30, 281, 108,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    std::string path = m_dir.File("window.png");
    ASSERT_TRUE(SnapshotWindowA(window, path.c_str()));
    Png png(path);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 281);
    EXPECT_EQ(png.height(), 108);
    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    // The raised frame: light outside top-left, dark outside bottom-right.
    EXPECT_EQ(png.At(0, 50), GetSysColor(COLOR_3DLIGHT));
    // Column 280 is the last one of a picture 281 wide.
    EXPECT_EQ(png.At(280, 50), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(png.At(1, 50), GetSysColor(COLOR_3DHIGHLIGHT));
    // The caption of the foreground window, and the client area in the class's colour.
    EXPECT_EQ(png.At(frame + 1, frame + 1), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(png.At(200, frame + caption - 3), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(png.At(140, 70), kBand);
    EXPECT_EQ(png.Differing(RECT{frame, frame + caption, 281 - frame, 108 - frame}, kBand), 0);
    // The caption text left ink; the close box is a grey button with a dark cross.
    EXPECT_GT(png.Differing(RECT{frame + 2, frame + 2, frame + 150, frame + caption - 2},
                            GetSysColor(COLOR_ACTIVECAPTION)),
              60);
    // The close box sits two pixels inside the frame and is centred in the caption's height less
    // one row. If the frame were 3, the caption 19 and the button 18 by 18, the box would start at
    // 281 - 3 - 2 - 18 = 258 and 3 + (19 - 1 - 18) / 2 = 3.
    int boxLeft = 281 - frame - 2 - GetSystemMetrics(SM_CXSIZE);
    int boxTop = frame + (caption - 1 - GetSystemMetrics(SM_CYSIZE)) / 2;
    EXPECT_EQ(png.At(boxLeft + 2, boxTop + 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(png.At(boxLeft + 4, boxTop + 3), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(png.At(boxLeft + 7, boxTop + 6), GetSysColor(COLOR_BTNTEXT));

    // Another foreground window leaves this caption grey.
    HWND other = CreateWindowExA(0, "SnapshotClass", "Other", WS_POPUP | WS_VISIBLE, 500, 500, 50,
                                 50, nullptr, nullptr, nullptr, nullptr);
    // The same file is written again; png is unaffected, since its pixels were already loaded into
    // memory.
    ASSERT_TRUE(SnapshotWindowA(window, path.c_str()));
    Png inactive(path);
    EXPECT_EQ(inactive.At(frame + 1, frame + 1), GetSysColor(COLOR_INACTIVECAPTION));
    DestroyWindow(other);
    DestroyWindow(window);
    // The handle no longer names a window here, so the snapshot has to report failure.
    EXPECT_FALSE(SnapshotWindowA(window, path.c_str()));
}

TEST_F(DisplayTest, AChildSnapshotIsItsPartAndWorksFromAnotherThread) {
    std::atomic<HWND> host{nullptr};
    std::atomic<HWND> band{nullptr};
    std::atomic<DWORD> thread{0};
    std::thread owner([&] {
        HWND h = CreateWindowExA(0, "SnapshotClass", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0,
                                 400, 40, nullptr, nullptr, nullptr, nullptr);
        band = CreateWindowExA(0, "SnapshotClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 360, 32, h,
                               nullptr, nullptr, nullptr);
        thread = GetCurrentThreadId();
        // Stored last, because the main thread waits on host alone: once it is set, band and
        // thread are set too.
        host = h;
        MSG msg;
        // Ends when GetMessageA returns 0 for WM_QUIT, or -1 for an error.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
        }
        DestroyWindow(h);
    });
    while (host.load() == nullptr) {
        std::this_thread::yield();
    }
    std::string path = m_dir.File("band.png");
    ASSERT_TRUE(SnapshotWindowA(band, path.c_str()));
    // The owner thread has created windows by now, so it has a message queue to receive WM_QUIT.
    // Without this message its loop would not end and join would block.
    PostThreadMessageA(thread, WM_QUIT, 0, 0);
    owner.join();
    Png png(path);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 360);
    EXPECT_EQ(png.height(), 32);
    EXPECT_EQ(png.Differing(RECT{0, 0, 360, 32}, kBand), 0);
}

} // namespace
