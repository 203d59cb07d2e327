/*
 * Picks the display driver once, on the first request: X11 when DISPLAY names a display that
 * opens, otherwise the headless one.
 */
#include "platform/display/Drivers.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::unique_ptr<DisplayDriver> ChooseDriver() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return CreateHeadlessDriver();
    }
    if (std::unique_ptr<DisplayDriver> x11 = CreateX11Driver(display)) {
        return x11;
    }
    std::fprintf(stderr, "sentrane: cannot open the display \"%s\"; windows are not shown\n",
                 display);
    return CreateHeadlessDriver();
}

} // namespace

DisplayDriver& GetDisplayDriver() {
    // Released and never deleted, because the X11 driver's exit handler still calls Stop on it.
    static DisplayDriver* driver = ChooseDriver().release();
    return *driver;
}
