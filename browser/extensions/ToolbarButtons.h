#pragma once

// The toolbar buttons that run a COM object's command: one for each subkey of the extensions key
// whose "CLSID" names the browser's handler of such buttons, with its "ButtonText", its icons
// ("Icon", and "HotIcon" under the mouse, each "module path,resource id") and whether it is on
// the toolbar ("Default Visible" "Yes"). Pressing a button creates, once per window, an object
// of the class that "ClsidExtension" names, sites it on the browser's shell side if it takes a
// site, and runs its command: QueryStatus for one command, then Exec, both on the window's
// thread.

#include "browser/events/CallDepth.h"
#include "browser/extensions/ShellSite.h"
#include "platform/com/OleInterfaces.h"

#include <optional>
#include <string>
#include <vector>

// The handler class of buttons that run a COM object's command.
inline constexpr CLSID CLSID_CommandButtonHandler{
    0x1FBA04EE, 0x3024, 0x11D2, {0x8F, 0x1F, 0x00, 0x00, 0xF8, 0x7A, 0xBD, 0x16}};

// What the toolbar shows of a button.
struct ButtonFace {
    std::string text;
    // None when the value is missing.
    std::optional<std::string> icon;
    std::optional<std::string> hotIcon;
    bool visible = false;
};

struct ButtonPress {
    bool found = false;
    // Exec was called: the object exists and QueryStatus did not report the command disabled.
    bool executed = false;
    // Exec's result, or the failure that kept it from being called.
    HRESULT result = S_OK;
};

class ToolbarButtons {
public:
    ToolbarButtons(CallDepth& depth, HWND frame);
    ToolbarButtons(const ToolbarButtons&) = delete;
    ToolbarButtons& operator=(const ToolbarButtons&) = delete;

    // Reads the buttons from the registry, in the order of their keys.
    void Load();
    // In the order of their keys.
    const std::vector<ButtonFace>& Faces() const { return m_faces; }
    // The first button with exactly that text, shown on the toolbar or not.
    ButtonPress Press(const std::string& text);
    // The button at that position of Faces().
    ButtonPress PressAt(size_t position);
    // The buttons' objects are detached from their site, if they took one, and released.
    void Release();

private:
    struct Button {
        std::string text;
        std::string extension;
        ComPtr<IUnknown> object;
        bool sited = false;
    };

    HRESULT Create(Button& button);

    CallDepth& m_depth;
    ComPtr<ShellSite> m_site;
    std::vector<Button> m_buttons;
    std::vector<ButtonFace> m_faces;
};
