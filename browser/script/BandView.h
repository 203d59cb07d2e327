#pragma once

// What a person sees of the browser window's band strip: whether a band is shown there, and
// which status picture of the system's band it shows. The picture is recognised by its pixels
// in the strip as the screen shows it, against the status pictures that each listed band's
// module keeps beside it in "images/"; the band itself is never asked.

#include "platform/types/WinTypes.h"

#include <optional>
#include <string>

struct BandView {
    bool shown = false;
    // "accept", "prompt", "reject" or "unknown"; none when no status picture is seen.
    std::optional<std::string> picture;
};

// Any thread: the strip is read on the window's own.
BandView LookAtBands(HWND frame);
