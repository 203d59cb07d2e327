/*
 * Turns a window into a PNG file in three steps: capture the window's image, encode it in memory,
 * then write the file. Nothing is written until encoding has succeeded, so a failure before that
 * leaves an existing file untouched.
 */
#include "platform/display/Snapshot.h"

#include "platform/file/File.h"
#include "platform/window/Capture.h"
#include "platform/window/Messages.h"

#include <cairo.h>
#include <string>

namespace {

// Cairo hands over the PNG in pieces, in order; closure is the string that EncodePng collects them
// in.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> EncodePng(Surface& image) {
    // The surface borrows the image's pixels without copying them, so the image must outlive it.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_RGB24, image.width,
        image.height, image.width * 4);
    std::string png;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, Append, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return png;
}

} // namespace

BOOL SnapshotWindowA(HWND window, LPCSTR pngPath) {
    if (pngPath == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<Surface> image = CaptureWindow(window);
    // No image is reported as a bad window handle, whatever the reason.
    if (!image) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::optional<std::string> png = EncodePng(*image);
    if (!png) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return WriteFileAtomicallyA(pngPath, png->data(), static_cast<DWORD>(png->size()));
}
