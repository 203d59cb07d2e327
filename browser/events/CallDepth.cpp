#include "browser/events/CallDepth.h"

void CallDepth::Enter() {
    m_calls.emplace_back();
}

void CallDepth::Leave() {
    bool waited = m_calls.back().dialog != nullptr;
    m_calls.pop_back();
    if (waited) {
        Changed();
    }
}

void CallDepth::DialogOpened(HWND dialog, const std::string& caption) {
    if (m_calls.empty() || m_calls.back().dialog != nullptr) {
        return;
    }
    m_calls.back() = WaitingDialog{dialog, caption, ++m_serial};
    Changed();
}

// The call goes on, and the next dialog it shows (a prompt after a password dialog) is the one
// it waits on then.
void CallDepth::DialogClosed(HWND dialog) {
    bool found = false;
    for (WaitingDialog& call : m_calls) {
        if (call.dialog == dialog) {
            call = WaitingDialog{};
            found = true;
        }
    }
    if (found) {
        Changed();
    }
}

std::optional<WaitingDialog> CallDepth::Waiting() const {
    for (auto call = m_calls.rbegin(); call != m_calls.rend(); ++call) {
        if (call->dialog != nullptr) {
            return *call;
        }
    }
    return std::nullopt;
}

void CallDepth::Changed() {
    if (m_changed) {
        m_changed();
    }
}
