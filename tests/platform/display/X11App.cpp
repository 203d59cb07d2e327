// The program that the X11 tests drive from outside, as a person would: run with DISPLAY set,
// it shows a dialog (alone, or modal over a window it owns) and says on standard output where
// its windows and controls are and what reached them.
//
//     x11_app dialog PNG    the dialog alone; its snapshot is written to PNG
//     x11_app owned         a window "Owner", disabled under the dialog while it runs; both
//                           belong to a thread of their own, as a browser window's do
//
// The dialog ends with Cancel (the button, Escape or the close box); the owner with its close
// box.

#include "platform/controls/Controls.h"
#include "platform/display/Snapshot.h"
#include "platform/resources/Resources.h"
#include "platform/window/Dialog.h"
#include "platform/window/Styles.h"
#include "tests/platform/display/fixtures/x11_ids.h"

#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr UINT kReady = WM_APP;
const char* g_snapshot = nullptr;
DWORD g_windowThread = 0;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A procedure must run only on its window's thread, whichever thread read the display.
void CheckThread(const char* procedure) {
    if (GetCurrentThreadId() != g_windowThread) {
        Say(std::string(procedure) + " ran on another thread");
    }
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

void SayWindow(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    char title[256];
    GetWindowTextA(window, title, sizeof title);
    Say("window " + RectText(r) + " " + title);
}

void SayControls(HWND dialog) {
    for (int id : {IDC_NAME, IDC_PROCEED, IDCANCEL, IDC_REMEMBER}) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        Say("control " + std::to_string(id) + " " + RectText(r));
    }
}

void OnReady(HWND dialog) {
    SayWindow(dialog);
    SayControls(dialog);
    if (g_snapshot != nullptr && !SnapshotWindowA(dialog, g_snapshot)) {
        Say("snapshot failed");
    }
    Say("ready");
}

void OnCancel(HWND dialog) {
    char text[256];
    GetDlgItemTextA(dialog, IDC_NAME, text, sizeof text);
    Say(std::string("text ") + text);
    Say("checked " + std::to_string(IsDlgButtonChecked(dialog, IDC_REMEMBER)));
    EndDialog(dialog, IDCANCEL);
}

INT_PTR DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    CheckThread("the dialog's procedure");
    switch (message) {
    case WM_INITDIALOG:
        PostMessageA(dialog, kReady, 0, 0);
        return TRUE;
    case kReady:
        OnReady(dialog);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) {
            return FALSE;
        }
        Say("command " + std::to_string(LOWORD(wParam)));
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel(dialog);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CheckThread("the owner's procedure");
    switch (message) {
    case WM_LBUTTONDOWN:
        Say("owner click");
        return 0;
    case WM_CLOSE:
        Say("owner closed");
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int RunDialog(HWND owner) {
    INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_PROCEED), owner, DialogProcedure, 0);
    Say("ended " + std::to_string(result));
    return result == IDCANCEL ? 0 : 1;
}

int RunOwned() {
    WNDCLASSA c{};
    c.lpfnWndProc = OwnerProcedure;
    c.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    c.lpszClassName = "X11Owner";
    RegisterClassA(&c);
    HWND owner = CreateWindowExA(0, "X11Owner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                                 560, 400, nullptr, nullptr, nullptr, nullptr);
    SayWindow(owner);
    if (RunDialog(owner) != 0) {
        return 1;
    }
    Say("owner enabled " + std::to_string(IsWindowEnabled(owner)));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    Say("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
        std::to_string(GetSystemMetrics(SM_CYSCREEN)) + " " +
        std::to_string(GetSystemMetrics(SM_CMONITORS)));
    if (mode == "dialog" && argc == 3) {
        g_snapshot = argv[2];
        g_windowThread = GetCurrentThreadId();
        return RunDialog(nullptr);
    }
    if (mode == "owned") {
        int status = 1;
        std::thread windows([&status] {
            g_windowThread = GetCurrentThreadId();
            status = RunOwned();
        });
        windows.join();
        return status;
    }
    std::fprintf(stderr, "usage: x11_app dialog PNG | owned\n");
    return 2;
}
