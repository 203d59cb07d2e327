// Any bytes as a bitmap file, as a resource's DIB and as an icon image: either refused, or an
// image within the decoder's limits whose every pixel was written, with a mask bit for each.

#include "platform/gdi/Dib.h"

#include <cstdlib>

namespace {

void Check(const std::shared_ptr<Surface>& image) {
    if (image == nullptr) {
        return;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > kMaxBitmapSide ||
        image->height > kMaxBitmapSide ||
        image->pixels.size() != static_cast<std::size_t>(image->width) * image->height ||
        image->pixels.size() > kMaxBitmapPixels) {
        std::abort();
    }
    for (std::uint32_t pixel : image->pixels) {
        if (pixel > 0xFFFFFF) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(DecodeBmpFile(data, size));
    Check(DecodeDib(data, size));
    if (std::optional<IconBits> icon = DecodeIconDib(data, size)) {
        Check(icon->color);
        if (icon->color == nullptr || icon->transparent.size() != icon->color->pixels.size()) {
            std::abort();
        }
    }
    return 0;
}
