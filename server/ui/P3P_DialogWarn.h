#pragma once

// The warn prompt: a page whose policy the user's preferences warn about. Its default button,
// id 1, is "&Cancel"; "&Proceed" and the close box are id 2.

#include "server/ui/P3P_Dialog.h"

class CP3P_DialogWarn : public CP3P_Dialog {
public:
    CP3P_DialogWarn();

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
};
