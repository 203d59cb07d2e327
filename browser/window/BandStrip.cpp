/*
 * Hosts the bands registered under the toolbar key as COM objects, side by side in one child
 * window of the frame. Create makes the hidden strip, and Open then loads the bands, shows the
 * strip and lays it out; Close lets the bands go and hides the strip again. A band gets a slot
 * window of its own, inside which it makes its window, and a BandSite that reports focus back. The
 * slot and the site's callback both hold a plain pointer to the Band, so Release must run before a
 * Band with a site is freed.
 */
#include "browser/window/BandStrip.h"

#include "browser/extensions/BrowserKeys.h"
#include "browser/extensions/RegistryRead.h"
#include "browser/window/WindowClass.h"
#include "platform/com/Activation.h"
#include "platform/controls/Menu.h"
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace {

constexpr LPCSTR kStripClass = "SentraneBandStrip";
constexpr LPCSTR kSlotClass = "SentraneBandSlot";

// The band is shown in a horizontal strip of the frame.
constexpr DWORD DBIF_VIEWMODE_NORMAL = 0x0000;
// Asks for all these fields; Size then reads the mask as the band left it, to see which of them
// were answered.
constexpr DWORD kEveryField = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL |
                              DBIM_TITLE | DBIM_MODEFLAGS | DBIM_BKCOLOR;

// The command ids a band's context menu may use.
constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 0x7FFF;

constexpr LONG kPad = 2;
constexpr LONG kGripper = 10;
constexpr LONG kDefaultHeight = 24;

// QueryContextMenu's success code carries how many command ids the band used.
UINT IdsUsed(HRESULT result) {
    // The count is in the low word: a result of 0x00000003 means three ids, and a failure counts
    // as none.
    return SUCCEEDED(result) ? static_cast<UINT>(result & 0xFFFF) : 0;
}

} // namespace

bool BandStrip::Create(HWND frame, int id) {
    m_frame = frame;
    if (!EnsureWindowClass(kStripClass, &StripProcedure, COLOR_BTNFACE) ||
        !EnsureWindowClass(kSlotClass, &SlotProcedure, COLOR_BTNFACE)) {
        return false;
    }
    // Made without WS_VISIBLE and with no size; Open shows it once there is a band, and Move gives
    // it its place.
    m_strip = CreateWindowExA(0, kStripClass, "", WS_CHILD, 0, 0, 0, 0, frame, ControlId(id),
                              GetModuleHandleA(nullptr), nullptr);
    if (m_strip == nullptr) {
        return false;
    }
    // Messages sent while the window is being created arrive before this pointer is set, which is
    // why StripProcedure checks it for null.
    SetWindowLongPtrA(m_strip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void BandStrip::Open() {
    for (const std::string& name : ValueNames(HKEY_LOCAL_MACHINE, kToolbarKey)) {
        if (std::optional<CLSID> clsid = ClassFromText(name)) {
            Add(*clsid);
        }
    }
    // Without a band the strip stays hidden, and Height reports 0.
    if (m_bands.empty()) {
        return;
    }
    ShowWindow(m_strip, SW_SHOWNA);
    LayOut();
    CallDepth::Scope calling(m_depth);
    for (const std::unique_ptr<Band>& band : m_bands) {
        (void)band->band->ShowDW(TRUE);
    }
}

void BandStrip::Add(const CLSID& clsid) {
    auto band = std::make_unique<Band>();
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDeskBand,
                                band->band.PutVoid())) ||
        FAILED(band->band->QueryInterface(IID_IObjectWithSite, band->withSite.PutVoid()))) {
        return;
    }
    RECT strip{};
    GetClientRect(m_strip, &strip);
    band->slot =
        CreateWindowExA(0, kSlotClass, "", WS_CHILD | WS_VISIBLE, 0, kPad, strip.right - strip.left,
                        kDefaultHeight, m_strip, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (band->slot == nullptr) {
        return;
    }
    SetWindowLongPtrA(band->slot, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(band.get()));
    // The Band lives on the heap, so this address stays good when its unique_ptr moves into
    // m_bands.
    Band* raw = band.get();
    band->site = ComPtr<BandSite>::Adopt(
        new BandSite(band->slot, [raw](bool focus) { raw->focused = focus; }));
    HRESULT sited;
    {
        // BandSite has two interfaces that both derive from IUnknown, so the cast settles which
        // one is passed as the site.
        CallDepth::Scope calling(m_depth);
        sited = band->withSite->SetSite(static_cast<IOleWindow*>(band->site.Get()));
    }
    if (FAILED(sited)) {
        // The slot still points to this Band, so it must be destroyed before the return frees the
        // Band.
        Release(*band);
        return;
    }
    // The id is the place the band is about to take in m_bands; classes that failed to load use up
    // no number.
    Size(*band, static_cast<DWORD>(m_bands.size()));
    m_bands.push_back(std::move(band));
}

// The band's height within its minimum and maximum, its actual height when it gives one.
void BandStrip::Size(Band& band, DWORD id) {
    DESKBANDINFO info{};
    info.dwMask = kEveryField;
    HRESULT answered;
    {
        CallDepth::Scope calling(m_depth);
        answered = band.band->GetBandInfo(id, DBIF_VIEWMODE_NORMAL, &info);
    }
    // Set first, so that a band that fails to answer still has a height.
    band.height = kDefaultHeight;
    if (FAILED(answered)) {
        return;
    }
    LONG least = (info.dwMask & DBIM_MINSIZE) ? info.ptMinSize.y : 0;
    // A negative maximum height means no limit of the band's own, and kMaxBandHeight takes its
    // place.
    LONG most =
        (info.dwMask & DBIM_MAXSIZE) && info.ptMaxSize.y >= 0 ? info.ptMaxSize.y : kMaxBandHeight;
    LONG wanted = (info.dwMask & DBIM_ACTUAL) && info.ptActual.y > 0 ? info.ptActual.y : least;
    if (wanted <= 0) {
        wanted = kDefaultHeight;
    }
    // A maximum below the minimum gives way to the minimum. With a minimum of 22, a maximum of 30
    // and an actual height of 40, the band gets 30, before the strip's own limits are applied.
    band.height =
        std::clamp(std::min(wanted, std::max(most, least)), kMinBandHeight, kMaxBandHeight);
    band.minWidth = (info.dwMask & DBIM_MINSIZE) ? std::max<LONG>(0, info.ptMinSize.x) : 0;
    // A negative value means no limit; LayOut applies a maximum width only from 0 up.
    band.maxWidth = (info.dwMask & DBIM_MAXSIZE) ? info.ptMaxSize.x : -1;
    if (info.dwMask & DBIM_BKCOLOR) {
        band.background = info.crBkgnd;
    }
}

LONG BandStrip::Height() const {
    LONG tallest = 0;
    for (const std::unique_ptr<Band>& band : m_bands) {
        tallest = std::max(tallest, band->height);
    }
    // The padding above and below is added only when there is a band: a tallest band of 24 gives
    // 28.
    return tallest == 0 ? 0 : tallest + 2 * kPad;
}

void BandStrip::Move(const RECT& rect) {
    MoveWindow(m_strip, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    LayOut();
}

// Side by side, each behind its gripper, sharing the width within their limits.
void BandStrip::LayOut() {
    if (m_bands.empty()) {
        return;
    }
    RECT strip{};
    GetClientRect(m_strip, &strip);
    auto count = static_cast<LONG>(m_bands.size());
    // The left pad and, for each band, a gripper and a pad are taken off before dividing. For two
    // bands in 400 pixels this is (400 - 2 - 24) / 2 = 187, with the slots at 12 and 211. Width a
    // band cannot use is not passed on to the others.
    LONG share = std::max<LONG>(0, (strip.right - kPad - count * (kGripper + kPad)) / count);
    LONG x = kPad;
    for (const std::unique_ptr<Band>& band : m_bands) {
        x += kGripper;
        LONG width = std::max(share, band->minWidth);
        if (band->maxWidth >= 0) {
            width = std::min(width, std::max(band->maxWidth, band->minWidth));
        }
        MoveWindow(band->slot, x, kPad, width, band->height, TRUE);
        HWND window = nullptr;
        // The band's own window is a child of the slot, so it is placed at 0, 0 and fills the
        // slot.
        if (SUCCEEDED(band->band->GetWindow(&window)) && window != nullptr) {
            MoveWindow(window, 0, 0, width, band->height, TRUE);
        }
        x += width + kPad;
    }
    // The grippers are drawn on the strip itself and must be painted again where the slots have
    // moved.
    InvalidateRect(m_strip, nullptr, TRUE);
}

void BandStrip::Close() {
    CallDepth::Scope calling(m_depth);
    std::vector<std::unique_ptr<Band>> bands;
    // The list is emptied before any band is called, so a message handled during those calls finds
    // no band through m_bands that is being let go.
    bands.swap(m_bands);
    for (const std::unique_ptr<Band>& band : bands) {
        (void)band->band->CloseDW(0);
        Release(*band);
    }
    if (m_strip != nullptr && IsWindow(m_strip)) {
        ShowWindow(m_strip, SW_HIDE);
    }
}

void BandStrip::Release(Band& band) {
    // The order matters: the band first drops its site, then Detach cuts the callback into this
    // Band, in case the band still holds the site. The slot is destroyed last, while the Band it
    // points to still exists.
    if (band.withSite) {
        (void)band.withSite->SetSite(nullptr);
    }
    if (band.site) {
        band.site->Detach();
    }
    band.withSite.Reset();
    band.band.Reset();
    band.site.Reset();
    // The slot may already have gone along with its parent window.
    if (band.slot != nullptr && IsWindow(band.slot)) {
        DestroyWindow(band.slot);
    }
    band.slot = nullptr;
}

void BandStrip::AfterMessage(const MSG& msg) {
    if (msg.message != WM_RBUTTONUP && msg.message != WM_LBUTTONDOWN) {
        return;
    }
    Band* band = BandAt(msg.hwnd);
    if (band == nullptr) {
        return;
    }
    if (msg.message == WM_RBUTTONUP) {
        ShowContextMenu(*band, msg.pt);
    } else {
        Activate(*band, msg);
    }
}

BandStrip::Band* BandStrip::BandAt(HWND window) {
    for (const std::unique_ptr<Band>& band : m_bands) {
        // IsChild covers windows at any depth, so a click on a control inside the band's window
        // finds the band too.
        if (window == band->slot || IsChild(band->slot, window)) {
            return band.get();
        }
    }
    return nullptr;
}

// The band is held for the time of the menu, whose loop dispatches the thread's messages.
void BandStrip::ShowContextMenu(Band& band, POINT screen) {
    ComPtr<IContextMenu> commands;
    if (FAILED(band.band->QueryInterface(IID_IContextMenu, commands.PutVoid()))) {
        return;
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    CallDepth::Scope calling(m_depth);
    UINT used =
        IdsUsed(commands->QueryContextMenu(menu, 0, kFirstCommand, kLastCommand, CMF_NORMAL));
    if (used > 0 && GetMenuItemCount(menu) > 0) {
        // TPM_RETURNCMD makes the call return the chosen id instead of sending the frame a
        // WM_COMMAND.
        auto chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                       screen.x, screen.y, 0, m_frame, nullptr));
        // Only ids the band claimed are passed on, as offsets from kFirstCommand: with three ids
        // used, a choice of 2 invokes command 1, and 0 or 4 invokes nothing.
        if (chosen >= kFirstCommand && chosen - kFirstCommand < used) {
            CMINVOKECOMMANDINFO invoke{};
            invoke.cbSize = sizeof invoke;
            invoke.hwnd = m_frame;
            invoke.lpVerb = MAKEINTRESOURCEA(static_cast<WORD>(chosen - kFirstCommand));
            invoke.nShow = SW_SHOWNORMAL;
            (void)commands->InvokeCommand(&invoke);
        }
    }
    DestroyMenu(menu);
}

void BandStrip::Activate(Band& band, const MSG& msg) {
    ComPtr<IInputObject> input;
    if (SUCCEEDED(band.band->QueryInterface(IID_IInputObject, input.PutVoid()))) {
        // UIActivateIO takes a pointer to a MSG it may change, so it gets a copy.
        MSG copy = msg;
        CallDepth::Scope calling(m_depth);
        (void)input->UIActivateIO(TRUE, &copy);
    }
}

void BandStrip::PaintGrippers(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    RECT line = client;
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    for (const std::unique_ptr<Band>& band : m_bands) {
        RECT slot{};
        GetWindowRect(band->slot, &slot);
        POINT origin{slot.left, slot.top};
        ScreenToClient(window, &origin);
        // Three pixels wide, within the gap LayOut leaves before the slot. A slot at 12, 2 with a
        // height of 24 has its gripper from 5 to 8 across and from 3 to 25 down.
        RECT gripper{origin.x - kGripper + 3, origin.y + 1, origin.x - kGripper + 6,
                     origin.y + band->height - 1};
        DrawEdge(dc, &gripper, BDR_RAISEDINNER, BF_RECT);
    }
    EndPaint(window, &paint);
}

LRESULT BandStrip::StripProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* strip = reinterpret_cast<BandStrip*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_PAINT && strip != nullptr) {
        strip->PaintGrippers(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT BandStrip::SlotProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* band = reinterpret_cast<Band*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The pointer is null until Add has stored it; until then, and for a band that gave no colour,
    // the class background is used.
    if (message == WM_ERASEBKGND && band != nullptr && band->background) {
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(*band->background);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // A nonzero result tells the system that the background has been erased.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
