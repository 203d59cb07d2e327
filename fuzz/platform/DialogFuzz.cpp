// Any bytes as a dialog template: the parser never reads past them, and a template it accepts
// reads back the same after the resource compiler writes it again.

#include "platform/resources/DialogTemplate.h"
#include "platform/tools/rc/Encode.h"

#include <cstdlib>
#include <vector>

namespace {

bool SameItem(const DialogItemTemplate& a, const DialogItemTemplate& b) {
    return a.style == b.style && a.exStyle == b.exStyle && a.x == b.x && a.y == b.y &&
           a.cx == b.cx && a.cy == b.cy && a.id == b.id && a.windowClass == b.windowClass &&
           a.title == b.title;
}

// Creation data aside, which the compiler never writes.
bool Same(const DialogTemplate& a, const DialogTemplate& b) {
    if (a.style != b.style || a.exStyle != b.exStyle || a.x != b.x || a.y != b.y || a.cx != b.cx ||
        a.cy != b.cy || !(a.menu == b.menu) || !(a.windowClass == b.windowClass) ||
        a.caption != b.caption || a.pointSize != b.pointSize || a.faceName != b.faceName ||
        a.items.size() != b.items.size()) {
        return false;
    }
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (!SameItem(a.items[i], b.items[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFF) {
        return 0;
    }
    // A copy of exactly size bytes on the heap, so that a read past them is caught.
    std::vector<BYTE> copy(data, data + size);
    std::optional<DialogTemplate> dialog =
        ParseDialogTemplate(copy.data(), static_cast<DWORD>(copy.size()));
    if (!dialog) {
        return 0;
    }
    std::vector<BYTE> written = rc::EncodeDialog(*dialog);
    std::optional<DialogTemplate> again =
        ParseDialogTemplate(written.data(), static_cast<DWORD>(written.size()));
    if (!again || !Same(*dialog, *again)) {
        std::abort();
    }
    return 0;
}
