// The commands of the browser window itself.

#include "browser/script/ScriptRun.h"

#include <cstdio>

namespace {

std::string HResultText(HRESULT result) {
    // Ten characters and the closing null fit: E_FAIL gives 0x80004005.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

} // namespace

void ScriptRun::Open(const Words& arguments) {
    GoTo(arguments, "open takes one URL");
}

void ScriptRun::GoTo(const Words& arguments, const char* usage) {
    // The checks run left to right and stop at the first that fails, so wrong arguments after the
    // window has gone give one failure line, not two.
    if (!Takes(1, arguments, usage) || !HasWindow()) {
        return;
    }
    Reply<NavigationResult> reply = m_window->Navigate(arguments[0]);
    // When Answered returns false it has already written the result, so nothing more may be
    // written here.
    if (Answered(reply)) {
        Decided(reply.value, arguments[0]);
    }
}

void ScriptRun::Location(const Words& arguments) {
    if (!Takes(0, arguments, "location takes no argument") || !HasWindow()) {
        return;
    }
    Reply<std::string> reply = m_window->Location();
    if (!Answered(reply)) {
        return;
    }
    Succeeded({{"location", reply.value}});
}

void ScriptRun::Toolbar(const Words& arguments) {
    if (!Takes(1, arguments, "toolbar takes one button text") || !HasWindow()) {
        return;
    }
    Reply<ButtonPress> reply = m_window->PressToolbarButton(arguments[0]);
    // The button is passed along so that the result still names it when a dialog is waiting.
    if (!Answered(reply, {{"button", arguments[0]}})) {
        return;
    }
    if (!reply.value.found) {
        Failed("no toolbar button \"" + arguments[0] + "\"");
        return;
    }
    Succeeded({{"button", arguments[0]},
               {"executed", reply.value.executed},
               {"result", HResultText(reply.value.result)}});
}

void ScriptRun::Wait(const Words& arguments) {
    if (!Takes(0, arguments, "wait takes no argument") || !HasWindow()) {
        return;
    }
    // At rest "waiting" is null; when a dialog waits, Answered writes the same member with the
    // dialog in it.
    if (Answered(m_window->WaitForRestOrDialog())) {
        Succeeded({{"waiting", nullptr}});
    }
}

void ScriptRun::Quit(const Words& arguments) {
    // HasWindow must come before RefusedWhileWaiting, which uses m_window without a check.
    if (!Takes(0, arguments, "quit takes no argument") || !HasWindow() || RefusedWhileWaiting()) {
        return;
    }
    WaitStatus status = m_window->Close();
    // The window is kept when it does not close, so Finish tries again at the end of the script.
    if (status != WaitStatus::Done) {
        Failed(status);
        return;
    }
    // From here on HasWindow fails for later commands, and Finish finds nothing left to close.
    m_window.reset();
    Succeeded();
}

// A person cannot close a browser window while it waits for an answer, and a close would only
// wait with it.
bool ScriptRun::RefusedWhileWaiting() {
    std::optional<std::string> dialog = m_window->DialogWaitedOn();
    if (!dialog) {
        return false;
    }
    Failed("a dialog is waiting for an answer: \"" + *dialog + "\"");
    return true;
}
