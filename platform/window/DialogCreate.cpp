/*
 * Turns a dialog template into a window with its controls and keeps a DialogState for each dialog.
 * CreateDialogFromTemplate chooses the font first, because the base units measured from it scale
 * the template's sizes and positions; then it creates the frame, records the state, creates the
 * controls and sends WM_INITDIALOG. The records sit in one map behind a lock of their own:
 * DialogOf hands out a copy, UpdateDialog changes the record in place, and ForgetDialog removes it
 * along with a font the dialog owns.
 */
#include "platform/gdi/Font.h"
#include "platform/window/DialogState.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

// Read and changed under StateLock. Both are built on first use, so they do not depend on the
// order in which globals are initialised.
std::map<HWND, DialogState>& States() {
    static std::map<HWND, DialogState> states;
    return states;
}

// The dialog class is the system's: it exists from the moment the platform is loaded, and
// every module finds it.
struct DialogClass {
    DialogClass() {
        WNDCLASSA c{};
        c.style = CS_GLOBALCLASS;
        c.lpfnWndProc = DefDlgProcA;
        c.cbWndExtra = DLGWINDOWEXTRA;
        // A system colour is given as its index plus one, which keeps index 0 apart from a null
        // brush.
        c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        c.lpszClassName = kDialogClass;
        RegisterClassA(&c);
    }
};

// Constructing this object is what registers the class.
const DialogClass g_dialogClass;

// Rounds to the nearest whole number, halves away from zero, for a positive denominator: 5 * 7 / 4
// is (35 + 2) / 4 = 9, and -5 gives -9. The product is formed in 64 bits so that it cannot
// overflow.
int Scale(int value, int numerator, int denominator) {
    long long scaled = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>((scaled >= 0 ? scaled + half : scaled - half) / denominator);
}

// The template's font at the screen's resolution; without DS_SETFONT, or for a face the GDI
// refuses, the stock font of dialogs.
HFONT FontOf(const DialogTemplate& dialog, bool& owned) {
    owned = false;
    // A face name must leave room for its terminating zero, which the zeroed LOGFONTA provides.
    if ((dialog.style & DS_SETFONT) && dialog.faceName.size() < LF_FACESIZE) {
        LOGFONTA font{};
        // A negative height asks for the height of the characters, not of the cell. 8 points give
        // (768 + 36) / 72 = 11, so -11.
        font.lfHeight = -Scale(dialog.pointSize, kScreenDpi, kPointsPerInch);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        dialog.faceName.copy(font.lfFaceName, LF_FACESIZE - 1);
        if (HFONT created = CreateFontIndirectA(&font)) {
            owned = true;
            return created;
        }
    }
    // A stock font is shared, so owned stays false and the dialog does not delete it.
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The average width of the Latin letters, rounded, and the font's height.
SIZE BaseUnitsOf(HFONT font) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    GetTextMetricsA(dc, &metrics);
    GetTextExtentPoint32A(dc, kLetters, sizeof kLetters - 1, &extent);
    // The font is taken out of the device context before that is released, so that it can be
    // deleted later.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    // Dividing by 26 gives the width of an upper and lower case pair, and the rest halves it with
    // rounding: 338 / 26 = 13, (13 + 1) / 2 = 7. The minimum of 1 keeps a dialog from shrinking to
    // nothing.
    return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, metrics.tmHeight)};
}

// Scales edges, not sizes, so controls that share an edge in dialog units share it in pixels as
// well. With a base width of 7, x = 50 becomes (350 + 2) / 4 = 88.
RECT ToPixels(SIZE units, RECT r) {
    return RECT{Scale(r.left, units.cx, 4), Scale(r.top, units.cy, 8), Scale(r.right, units.cx, 4),
                Scale(r.bottom, units.cy, 8)};
}

std::string ClassNameOf(const DialogName& name) {
    if (!name.ordinal) {
        return name.text;
    }
    switch (*name.ordinal) {
    case DIALOG_ATOM_BUTTON:
        return "Button";
    case DIALOG_ATOM_EDIT:
        return "Edit";
    case DIALOG_ATOM_STATIC:
        return "Static";
    default:
        return {};
    }
}

// Where the dialog goes: its template position from the owner's client area (the screen's
// origin without an owner), or centred over the owner or the screen with DS_CENTER.
POINT PlaceOf(const DialogTemplate& dialog, HWND owner, SIZE units, SIZE outer) {
    // Centring ignores the template's position. An owner from 100 to 900 and a dialog 300 wide
    // give 100 + (800 - 300) / 2 = 350.
    if (dialog.style & DS_CENTER) {
        RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner != nullptr) {
            GetWindowRect(owner, &around);
        }
        return POINT{around.left + (around.right - around.left - outer.cx) / 2,
                     around.top + (around.bottom - around.top - outer.cy) / 2};
    }
    POINT origin{};
    // With DS_ABSALIGN the position counts from the screen's corner even when there is an owner.
    if (owner != nullptr && !(dialog.style & DS_ABSALIGN)) {
        ClientToScreen(owner, &origin);
    }
    return POINT{origin.x + Scale(dialog.x, units.cx, 4), origin.y + Scale(dialog.y, units.cy, 8)};
}

bool CreateItem(HWND dialog, const DialogItemTemplate& item, HINSTANCE instance,
                const DialogState& state) {
    RECT r = ToPixels(state.baseUnits, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    std::string className = ClassNameOf(item.windowClass);
    // A title that names a resource (a picture's bitmap) reaches the control in the ordinal
    // form: the byte 0xFF, then the 16-bit number, low byte first.
    std::string title = item.title.text;
    if (item.title.ordinal) {
        title = {'\xFF', static_cast<char>(*item.title.ordinal & 0xFF),
                 static_cast<char>(*item.title.ordinal >> 8)};
    }
    // WS_CHILD is added whatever the template says, and the control's id travels in the menu
    // argument.
    HWND control = CreateWindowExA(
        item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), title.c_str(),
        item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (control == nullptr) {
        return false;
    }
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    return true;
}

HWND CreateFrame(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                 const DialogState& state) {
    // Keeps a half-built dialog off the screen. The template's own style still has the bit, and
    // CreateDialogFromTemplate looks there at the end.
    DWORD style = dialog.style & ~WS_VISIBLE;
    DWORD exStyle = dialog.exStyle | ((dialog.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT outer = ToPixels(state.baseUnits, RECT{0, 0, dialog.cx, dialog.cy});
    // Grows the client rectangle by the frame, which can make left and top negative; hence the
    // subtraction for the size.
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    SIZE size{outer.right - outer.left, outer.bottom - outer.top};
    POINT at = PlaceOf(dialog, owner, state.baseUnits, size);
    std::string className = dialog.windowClass.ordinal || !dialog.windowClass.text.empty()
                                ? ClassNameOf(dialog.windowClass)
                                : kDialogClass;
    return CreateWindowExA(exStyle, className.c_str(), dialog.caption.c_str(), style, at.x, at.y,
                           size.cx, size.cy, owner, nullptr, instance, nullptr);
}

} // namespace

bool UpdateDialog(HWND dialog, const std::function<void(DialogState&)>& change) {
    std::lock_guard guard(StateLock());
    auto found = States().find(dialog);
    if (found == States().end()) {
        return false;
    }
    // Runs with StateLock held, so change must not call UpdateDialog, DialogOf or ForgetDialog:
    // the mutex is not recursive.
    change(found->second);
    return true;
}

std::optional<DialogState> DialogOf(HWND dialog) {
    std::lock_guard guard(StateLock());
    auto found = States().find(dialog);
    if (found == States().end()) {
        return std::nullopt;
    }
    return found->second;
}

// The record is taken out under the lock, so a second call finds nothing and the font is deleted
// once. The deletion itself happens with the lock released.
void ForgetDialog(HWND dialog) {
    std::optional<DialogState> state;
    {
        std::lock_guard guard(StateLock());
        auto found = States().find(dialog);
        if (found == States().end()) {
            return;
        }
        state = found->second;
        States().erase(found);
    }
    if (state->ownsFont) {
        DeleteObject(state->font);
    }
}

HWND CreateDialogFromTemplate(const DialogTemplate& dialog, HINSTANCE instance, HWND owner,
                              DLGPROC procedure, LPARAM param, bool modal) {
    DialogState state;
    state.font = FontOf(dialog, state.ownsFont);
    state.baseUnits = BaseUnitsOf(state.font);
    HWND window = CreateFrame(dialog, instance, owner, state);
    if (window == nullptr) {
        if (state.ownsFont) {
            DeleteObject(state.font);
        }
        return nullptr;
    }
    {
        // WM_NCCREATE and WM_CREATE went out inside CreateFrame, when DialogOf did not know the
        // window yet. From here on handlers can use it, MapDialogRect included.
        std::lock_guard guard(StateLock());
        States()[window] = state;
    }
    SetWindowLongPtrA(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    for (const DialogItemTemplate& item : dialog.items) {
        // The messages sent for the previous control may have destroyed the dialog, so it is
        // checked before each one.
        if (!IsWindow(window) || !CreateItem(window, item, instance, state)) {
            // Saved because DestroyWindow may replace the error that explains the failure.
            DWORD error = GetLastError();
            DestroyWindow(window);
            SetLastError(error);
            return nullptr;
        }
    }
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    if (SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) &&
        first != nullptr) {
        // Given once the dialog is active: focusing a hidden dialog would activate it.
        UpdateDialog(window, [&](DialogState& s) { s.focus = first; });
        if (IsWindowVisible(window)) {
            SetFocus(first);
        }
    }
    // The dialog procedure may destroy the dialog during WM_INITDIALOG.
    if (!IsWindow(window)) {
        return nullptr;
    }
    // A modal dialog is returned without being shown here, even with WS_VISIBLE; that is left to
    // the caller.
    if (!modal && (dialog.style & WS_VISIBLE)) {
        ShowWindow(window, SW_SHOWNORMAL);
    }
    return window;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    std::optional<DialogState> state = DialogOf(dialog);
    if (!state || rect == nullptr) {
        SetLastError(state ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ToPixels(state->baseUnits, *rect);
    return TRUE;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                        LPARAM param) {
    // The resolved module serves both the template lookup and the creation of the controls.
    instance = TemplateModule(instance);
    std::optional<DialogTemplate> dialog = LoadDialogTemplate(instance, templateName);
    if (!dialog) {
        return nullptr;
    }
    return CreateDialogFromTemplate(*dialog, instance, parent, procedure, param, false);
}
