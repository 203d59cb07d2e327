/*
 * Runs a template dialog from creation to its recorded result. Create hands the object to the
 * dialog procedure, which attaches it to the new window and then lets it load its controls; OK and
 * Cancel arrive through the message map and finish in EndDialog.
 */
#include "platform/framework/Dialog.h"

#include "platform/resources/Resources.h"
#include "platform/window/Dialog.h"

CDialog::CDialog(UINT templateId, CWnd* parent, HMODULE module)
    : m_nIDHelp(templateId), m_pParentWnd(parent), m_module(module) {}

CDialog::~CDialog() {
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    // Reset before the window is made, because OnInitDialog runs inside the creation call and may
    // already end the dialog; resetting afterwards would lose that result.
    m_ended = false;
    m_nModalResult = -1;
    HWND window = CreateDialogParamA(
        AfxGetModuleResourceHandle(m_module), MAKEINTRESOURCEA(static_cast<WORD>(templateId)),
        parent != nullptr ? parent->m_hWnd : nullptr, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    return window != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
    // The result is stored before the flag and the system call, so a loop that sees the end finds
    // it ready.
    m_nModalResult = result;
    m_ended = true;
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::ContinueModal() {
    return m_ended ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed save keeps the dialog open and records no result.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

const AFX_MSGMAP* CDialog::GetMessageMap() const {
    static const AFX_MSGMAP_ENTRY entries[] = {
        MsgCommand<&CDialog::OnOK>(IDOK),
        MsgCommand<&CDialog::OnCancel>(IDCANCEL),
    };
    // Both tables are static because the returned pointer and the entries it refers to must
    // outlive the call.
    static const AFX_MSGMAP map{CWnd::GetMessageMap(), entries};
    return &map;
}

// The dialog procedure of framework dialogs: it attaches the object when the dialog starts;
// everything else reaches the object through its subclassed window procedure.
INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    // Messages can arrive before WM_INITDIALOG, when no object is attached yet; FALSE leaves them
    // to default handling.
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // Attaching must come before OnInitDialog, whose data exchange looks controls up through the
    // object's window handle.
    if (dialog == nullptr || !dialog->SubclassWindow(window)) {
        return FALSE;
    }
    return dialog->OnInitDialog();
}
