#include "platform/controls/Register.h"

#include "platform/controls/CommCtrl.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Menu.h"

#include <utility>

namespace {

// The controls are the system's classes: every module finds them, none owns them, and they
// exist from the moment the platform is loaded, as on the desktop platform.
struct ControlClasses {
    ControlClasses() {
        const std::pair<LPCSTR, WNDPROC> classes[] = {
            {WC_BUTTONA, ButtonProcedure},     {WC_STATICA, StaticProcedure},
            {WC_EDITA, EditProcedure},         {WC_TREEVIEWA, TreeViewProcedure},
            {WC_LISTVIEWA, ListViewProcedure}, {kPopupMenuClass, PopupMenuProcedure},
        };
        for (const auto& [name, procedure] : classes) {
            WNDCLASSA c{};
            c.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
            c.lpfnWndProc = procedure;
            c.cbWndExtra = kControlExtraBytes;
            c.lpszClassName = name;
            RegisterClassA(&c);
        }
    }
};

const ControlClasses g_controlClasses;

} // namespace
