#include "platform/gdi/Objects.h"

#include <array>
#include <mutex>

namespace {

// The classic grey scheme.
constexpr std::array<COLORREF, COLOR_INFOBK + 1> kSysColors{
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(223, 223, 223), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
};

bool ValidIndex(int index) {
    return index >= 0 && index < static_cast<int>(kSysColors.size());
}

} // namespace

DWORD GetSysColor(int index) {
    return ValidIndex(index) ? kSysColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
    if (!ValidIndex(index)) {
        return nullptr;
    }
    static std::mutex lock;
    static std::array<HGDIOBJ, kSysColors.size()> brushes{};
    std::lock_guard guard(lock);
    if (brushes[index] == nullptr) {
        auto brush = std::make_shared<BrushObject>(kSysColors[index], false);
        brush->stock = true;
        brushes[index] = AddObject(std::move(brush));
    }
    return static_cast<HBRUSH>(brushes[index]);
}

std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= kSysColors.size()) {
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    }
    auto object = FindObjectOf<BrushObject>(static_cast<HGDIOBJ>(brush), GdiKind::Brush);
    return object != nullptr && !object->hollow ? object : nullptr;
}
