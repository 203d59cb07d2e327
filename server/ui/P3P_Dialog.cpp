#include "server/ui/P3P_Dialog.h"

#include "platform/controls/Controls.h"
#include "platform/window/Dialog.h"
#include "server/driver/Sentrane.h"
#include "server/viewer/P3P_PolicyView.h"

#include <new>

namespace {

// The keys a person answers a prompt with: Enter, Escape, Tab and the buttons' Alt letters. The
// loop hands nothing else to the dialog manager, and none of the keys of other windows.
bool IsKeyboardMessage(const MSG& msg) {
    return msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR ||
           msg.message == WM_SYSCHAR;
}

} // namespace

CP3P_Dialog::CP3P_Dialog(UINT templateId) : CDialog(templateId) {}

CP3P_Dialog::~CP3P_Dialog() = default;

int CP3P_Dialog::Execute(bool modal, bool show) {
    // The template and what the dialog loads while it starts (the panel's bitmaps, the viewer's
    // images) come from the server's resources, whichever module's are current. The instance
    // handle needs no switch here: this platform's framework always gives the calling module's.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(g_instance);
    // The framework keeps the template's id as the dialog's help id.
    BOOL created = Create(m_nIDHelp);
    if (created && show) {
        ShowWindow(SW_SHOW);
    }
    AfxSetResourceHandle(previous);
    // Without a window no end would ever come: the wait would hold the browser window disabled
    // for good. The callers take any answer other than 1 as they take 2.
    if (!created) {
        return kNotCreated;
    }
    if (modal) {
        RunModalLoop();
    }
    return m_nModalResult;
}

bool CP3P_Dialog::HasWindow() const {
    return m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

// Serves every window of the thread, untranslated and without the dialog manager but for the
// dialog's own keys, until this dialog has ended; ending posts the null message that wakes the
// wait. A prompt opened from inside this loop runs its own loop, and this one goes on once that
// has returned.
void CP3P_Dialog::RunModalLoop() {
    // A prompt opened while another one waits finds the browser window disabled already and
    // must leave it so for the one outside.
    bool disabledHere = m_browserWindow != nullptr && !::EnableWindow(m_browserWindow, FALSE);
    while (ContinueModal() && HasWindow()) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the loop outside this one; the dialog stays unanswered.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        if (!IsKeyboardMessage(msg) || !IsDialogMessageA(m_hWnd, &msg)) {
            DispatchMessageA(&msg);
        }
    }
    if (disabledHere) {
        ::EnableWindow(m_browserWindow, TRUE);
    }
}

void CP3P_Dialog::OnViewPolicy() {
    if (m_rule == nullptr || m_rule->GetPolicy() == nullptr) {
        return;
    }
    std::unique_ptr<CP3P_Rule> copy = m_rule->Clone();
    auto* viewer = new (std::nothrow) CP3P_PolicyView;
    if (copy == nullptr || viewer == nullptr) {
        delete viewer;
        return;
    }
    viewer->SetRule(std::move(copy));
    viewer->SetDriver(m_driver);
    viewer->Execute(false, true);
    // The viewer ends its own life when its window closes; one that has no window never will.
    if (!viewer->HasWindow()) {
        delete viewer;
    }
}
