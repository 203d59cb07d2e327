#pragma once

// Data exchange between a dialog's controls and the members of its object, in the direction
// that UpdateData asks for: saving (controls into members) or loading (members into controls).

#include "platform/framework/Wnd.h"

#include <string>

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Attaches the control object to the dialog's control id, once; both directions.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The control's text.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// A check box: BST_UNCHECKED 0, BST_CHECKED 1.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The radio group that starts at id (a control with WS_GROUP) and runs up to the next control
// with WS_GROUP: the index of its checked button, -1 for none. Loading -1 unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value);
