#pragma once

// The statements of a script, compiled into resources:
//
//   STRINGTABLE BEGIN id "text" ... END
//   name BITMAP "file.bmp"
//   name ICON "file.ico"
//   name DIALOG x, y, width, height
//   [STYLE style] [EXSTYLE style] [CAPTION "text"] [FONT points, "face"]
//   BEGIN controls END
//
// with the controls PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON,
// AUTORADIOBUTTON, GROUPBOX, LTEXT, CTEXT, RTEXT ("text", id, x, y, width, height [, style
// [, exstyle]]), EDITTEXT (id, x, y, width, height [, style [, exstyle]]) and CONTROL ("text" or
// a resource id, id, "class", style, x, y, width, height [, exstyle]). { and } may stand for
// BEGIN and END. Names and ids are numbers or names that the script defines; styles are
// combined with | and bits are taken away with NOT.

#include "platform/tools/rc/Files.h"
#include "platform/tools/rc/Tokens.h"
#include "platform/types/WinTypes.h"

#include <vector>

namespace rc {

struct CompiledResource {
    WORD type;
    WORD name;
    std::vector<BYTE> data;
};

std::vector<CompiledResource> CompileScript(const std::vector<Token>& tokens, Files& files);

} // namespace rc
