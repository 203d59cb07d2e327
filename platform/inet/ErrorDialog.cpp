// The internet client's error dialog for a request that needs credentials: the server's name,
// a user name and a masked password, OK and Cancel, modal over the requesting thread's active
// window. It is the process's error dialog from the start; a thread that shows no window has
// nobody to ask, and declines at once, so a program without windows never waits for an answer.

#include "platform/inet/Inet.h"
#include "platform/window/DialogState.h"

#include <string>
#include <vector>

namespace {

constexpr WORD kUserName = 1001;
constexpr WORD kPassword = 1002;
constexpr WORD kServer = 1003;

// Travels through the dialog as its LPARAM. It lives on ShowErrorDialog's stack, which works
// because that function waits in RunDialogModal until the dialog ends; credentials points at the
// caller's own object.
struct Answer {
    std::string server;
    InternetCredentials* credentials;
};

DialogItemTemplate Item(const char* className, const char* text, DWORD style, SHORT x, SHORT y,
                        SHORT cx, SHORT cy, WORD id) {
    DialogItemTemplate item;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    item.windowClass.text = className;
    item.title.text = text;
    return item;
}

DialogTemplate PasswordDialog() {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    dialog.caption = "Enter Network Password";
    dialog.pointSize = 9;
    dialog.faceName = "ＭＳ Ｐゴシック";
    dialog.cx = 210;
    dialog.cy = 96;
    const WORD none = static_cast<WORD>(-1);
    // The order matters: Alt with a label's underlined letter moves to the next control that takes
    // focus, so each label stands directly before its edit field. SS_NOPREFIX makes an '&' in the
    // server name show as itself.
    dialog.items = {
        Item("Static", "Please type your user name and password.", SS_LEFT, 8, 7, 194, 8, none),
        Item("Static", "Site:", SS_LEFT, 8, 22, 50, 8, none),
        Item("Static", "", SS_LEFT | SS_NOPREFIX, 60, 22, 142, 8, kServer),
        Item("Static", "&User Name", SS_LEFT, 8, 39, 50, 8, none),
        Item("Edit", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 37, 142, 12, kUserName),
        Item("Static", "&Password", SS_LEFT, 8, 56, 50, 8, none),
        Item("Edit", "", ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 60, 54, 142, 12,
             kPassword),
        Item("Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 98, 76, 50, 14, IDOK),
        Item("Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 152, 76, 50, 14, IDCANCEL),
    };
    return dialog;
}

std::string FieldText(HWND dialog, int id) {
    HWND field = GetDlgItem(dialog, id);
    // One byte more than the text length leaves room for the terminator, and keeps the buffer
    // non-empty for a blank field.
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(field)) + 1);
    int length = GetWindowTextA(field, text.data(), static_cast<int>(text.size()));
    std::string value(text.data(), static_cast<size_t>(length));
    // Wipes the scratch buffer before its memory is released, since it may hold the password.
    std::fill(text.begin(), text.end(), '\0');
    return value;
}

INT_PTR PasswordProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* answer = reinterpret_cast<Answer*>(lParam);
        // Only WM_INITDIALOG carries the Answer pointer, so it is stored with the window for the
        // messages that follow.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDlgItemTextA(dialog, kServer, answer->server.c_str());
        return TRUE;
    }
    auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find no stored pointer and are left to default
    // handling.
    if (message != WM_COMMAND || answer == nullptr) {
        return FALSE;
    }
    int id = LOWORD(wParam);
    // The fields are read before the block below blanks them; Cancel skips this and leaves the
    // credentials as they were.
    if (id == IDOK) {
        answer->credentials->userName = FieldText(dialog, kUserName);
        answer->credentials->password = FieldText(dialog, kPassword);
    }
    if (id == IDOK || id == IDCANCEL) {
        // The fields keep no copy once the dialog has its answer.
        SetDlgItemTextA(dialog, kPassword, "");
        SetDlgItemTextA(dialog, kUserName, "");
        EndDialog(dialog, id);
    }
    return TRUE;
}

// Stops at the first visible top-level window of the calling thread. The callback captures
// nothing, so it reports through the LPARAM.
bool ThreadShowsAWindow() {
    bool shows = false;
    EnumWindows(
        [](HWND window, LPARAM found) {
            if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
                IsWindowVisible(window)) {
                *reinterpret_cast<bool*>(found) = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shows));
    return shows;
}

// Asks only about a rejected password. ERROR_INTERNET_FORCE_RETRY tells the caller that
// credentials has been filled in and the request should be sent again; ERROR_CANCELLED means no
// answer was given.
DWORD ShowErrorDialog(HWND parent, const CHttpFile& request, DWORD error, DWORD,
                      InternetCredentials& credentials) {
    if (error != ERROR_INTERNET_INCORRECT_PASSWORD || !ThreadShowsAWindow()) {
        return ERROR_CANCELLED;
    }
    Answer answer{{}, &credentials};
    DWORD service = 0;
    std::string object;
    INTERNET_PORT port = 0;
    // A URL that cannot be parsed only leaves the site line blank; the question is still asked.
    if (!AfxParseURL(request.GetFileURL().c_str(), service, answer.server, object, port)) {
        answer.server.clear();
    }
    INT_PTR result =
        RunDialogModal(PasswordDialog(), nullptr, parent != nullptr ? parent : GetActiveWindow(),
                       PasswordProcedure, reinterpret_cast<LPARAM>(&answer));
    // Covers Cancel and a dialog that could not be shown alike, and empties the credentials so
    // that no earlier values remain in them.
    if (result != IDOK) {
        credentials = InternetCredentials{};
        return ERROR_CANCELLED;
    }
    return ERROR_INTERNET_FORCE_RETRY;
}

// The variable exists for its initialiser, which registers the dialog during static initialisation
// without any call from the program.
[[maybe_unused]] const bool g_installed = [] {
    SetInternetErrorDialog(ShowErrorDialog);
    return true;
}();

} // namespace
