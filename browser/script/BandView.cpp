/*
 * Finds out what the band strip shows by comparing pixels. The strip is located among the frame's
 * controls by its id and, if visible, captured as an image. The registry's list of toolbar classes
 * leads to the folders to search, and each status picture found there is looked for at every
 * position in the capture. The first match ends the search. The folders and pictures are read
 * again on every look, so nothing is kept between calls.
 */
#include "browser/script/BandView.h"

#include "browser/extensions/BrowserKeys.h"
#include "browser/extensions/RegistryRead.h"
#include "browser/window/MainWindow.h"
#include "platform/automation/Automation.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The name reported, then its file. The order counts: the first picture found in the strip wins.
constexpr std::pair<const char*, const char*> kStatusPictures[] = {
    {"accept", "s_accept.bmp"},
    {"prompt", "s_prompt.bmp"},
    {"reject", "s_reject.bmp"},
    {"unknown", "s_unknown.bmp"},
};

// The picture file at its own size; none when it cannot be read.
std::optional<Surface> LoadPicture(const std::string& path) {
    auto* bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    BITMAP info{};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        return std::nullopt;
    }
    // The pixels are copied through PixelFromColor into a Surface, the same form as the captured
    // strip, so that the two can be compared directly.
    Surface picture(info.bmWidth, info.bmHeight, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    for (LONG y = 0; y < picture.height; ++y) {
        for (LONG x = 0; x < picture.width; ++x) {
            picture.Row(y)[x] = PixelFromColor(GetPixel(dc, x, y));
        }
    }
    // The bitmap must leave the device context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return picture;
}

// The picture must fit within the image at this position, as nothing here checks it; Shows keeps
// to such positions. One differing pixel is enough to fail.
bool ShowsAt(const Surface& image, const Surface& picture, LONG left, LONG top) {
    for (LONG y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = image.Row(top + y) + left;
        if (!std::equal(row, row + picture.width, picture.Row(y))) {
            return false;
        }
    }
    return true;
}

// Tries each position where the whole picture fits: one 16 wide in a strip 20 wide is tried at
// left 0 to 4. A picture larger than the image is never found.
bool Shows(const Surface& image, const Surface& picture) {
    for (LONG top = 0; top + picture.height <= image.height; ++top) {
        for (LONG left = 0; left + picture.width <= image.width; ++left) {
            if (ShowsAt(image, picture, left, top)) {
                return true;
            }
        }
    }
    return false;
}

// The "images/" folders beside the modules of the listed bands' classes.
std::vector<std::string> PictureFolders() {
    std::vector<std::string> folders;
    for (const std::string& name : ValueNames(HKEY_LOCAL_MACHINE, kToolbarKey)) {
        // Value names that are no class id are passed over before they become part of a key's
        // path.
        if (!ClassFromText(name)) {
            continue;
        }
        std::optional<std::string> module =
            StringValue(HKEY_CLASSES_ROOT, "CLSID\\" + name + "\\InprocServer32", nullptr);
        // "dir/band.dll" gives "dir/images/"; a module path without a slash names no folder and is
        // left out.
        if (module && module->find('/') != std::string::npos) {
            folders.push_back(module->substr(0, module->rfind('/') + 1) + "images/");
        }
    }
    return folders;
}

// A picture that cannot be read is skipped, so a folder may lack some or all of them.
std::optional<std::string> StatusPictureIn(const Surface& strip) {
    for (const std::string& folder : PictureFolders()) {
        for (const auto& [name, file] : kStatusPictures) {
            std::optional<Surface> picture = LoadPicture(folder + file);
            if (picture && Shows(strip, *picture)) {
                return name;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Without a strip the view keeps its defaults, and a hidden strip is not captured at all.
BandView LookAtBands(HWND frame) {
    BandView view;
    for (const automation::ControlInfo& control : automation::ListControls(frame)) {
        if (control.id == kBandStripId) {
            view.shown = control.visible;
            if (view.shown) {
                if (std::optional<Surface> strip = automation::Look(control.window)) {
                    view.picture = StatusPictureIn(*strip);
                }
            }
            break;
        }
    }
    return view;
}
