#pragma once

// The no-policy prompt: a page that declares no policy. Its default button, id 1, is
// "&Proceed"; "&Cancel" and the close box are id 2. The check box asks to open such pages
// without asking from now on.

#include "server/ui/P3P_Dialog.h"

class CP3P_DialogUnknown : public CP3P_Dialog {
public:
    CP3P_DialogUnknown();

    // Whether the box was ticked when "&Proceed" ended the prompt; false after any other end.
    bool GetAlwaysAccess() const { return m_alwaysAccess != FALSE; }

protected:
    // Binds the box to the boolean: the framework's OK processing takes its state before it
    // ends with IDOK, and Cancel takes nothing, so the boolean stays false then.
    void DoDataExchange(CDataExchange* dx) override;

private:
    BOOL m_alwaysAccess = FALSE;
};
