#include "platform/display/Drivers.h"

namespace {

// Windows exist only as their images; the screen is a fixed 1024 x 768.
class HeadlessDriver final : public DisplayDriver {
public:
    SIZE ScreenSize() override { return SIZE{1024, 768}; }
    int Monitors() override { return 0; }
    void WindowCreated(HWND) override {}
    void WindowShown(HWND) override {}
    void WindowHidden(HWND) override {}
    void WindowMoved(HWND, const RECT&) override {}
    void WindowRaised(HWND) override {}
    void WindowDestroyed(HWND) override {}
    void SurfacePresented(HWND, const Surface&) override {}
};

} // namespace

std::unique_ptr<DisplayDriver> CreateHeadlessDriver() {
    return std::make_unique<HeadlessDriver>();
}
