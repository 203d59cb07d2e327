#pragma once

// The framework's template dialog: a dialog window built from a template resource with a
// numeric id, taken from the resource module of the module that constructs the object (which
// the caller may switch with AfxSetResourceHandle before Create). Ids 1 and 2 run OnOK and
// OnCancel unless the subclass's map gives them another meaning; the close box is Cancel.
//
// A dialog ends through EndDialog: the result is recorded, ContinueModal turns FALSE, the window
// hides and the null message is posted to it, which wakes a loop waiting for the end. The window
// stays until the object is destroyed (or DestroyWindow is called).

#include "platform/framework/DataExchange.h"
#include "platform/framework/WinApp.h"

class CDialog : public CWnd {
public:
    // The module defaults to the caller's: the default argument is taken where the call is.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr, HMODULE module = AfxCallingModule());
    ~CDialog() override;

    // Modeless; FALSE when the template is missing or the window cannot be created.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    // TRUE until the dialog has ended.
    virtual BOOL ContinueModal();

    // The result EndDialog recorded; -1 until then.
    int m_nModalResult = -1;

protected:
    // The data exchange towards the controls; TRUE gives the first tab stop the focus.
    virtual BOOL OnInitDialog();
    // Saves the controls into the members, then ends with IDOK.
    virtual void OnOK();
    // Ends with IDCANCEL; nothing is saved.
    virtual void OnCancel();

    const AFX_MSGMAP* GetMessageMap() const override;

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

private:
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    HMODULE m_module;
    bool m_ended = false;
};

INT_PTR AfxDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
