#pragma once

// The inform prompt: a page whose policy the user's preferences want to be told about. Its
// default button, id 1, is "&Proceed"; "&Cancel" and the close box are id 2.

#include "server/ui/P3P_Dialog.h"

class CP3P_DialogInform : public CP3P_Dialog {
public:
    CP3P_DialogInform();

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
};
