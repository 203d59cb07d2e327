/*
 * Lists the buttons found in the registry and runs their commands on demand. Load must run first;
 * it fills two lists in step, one with what the toolbar shows and one with what a press needs.
 * Press turns a text into a position for PressAt, which has Create make the object on the first
 * press and then asks for the command's state before running it. SetSite, QueryStatus and Exec run
 * inside a CallDepth scope, as they may show dialogs or dispatch messages. Release gives the
 * objects up again.
 */
#include "browser/extensions/ToolbarButtons.h"

#include "browser/extensions/BrowserKeys.h"
#include "browser/extensions/RegistryRead.h"
#include "platform/com/Activation.h"

#include <algorithm>

ToolbarButtons::ToolbarButtons(CallDepth& depth, HWND frame)
    : m_depth(depth), m_site(ComPtr<ShellSite>::Adopt(new ShellSite(frame))) {}

void ToolbarButtons::Load() {
    const std::string extensions = kExtensionsKey;
    for (const std::string& name : SubkeyNames(HKEY_LOCAL_MACHINE, extensions)) {
        std::string path = extensions + "\\" + name;
        std::optional<std::string> handler = StringValue(HKEY_LOCAL_MACHINE, path, "CLSID");
        std::optional<CLSID> handlerClass = handler ? ClassFromText(*handler) : std::nullopt;
        std::optional<std::string> text = StringValue(HKEY_LOCAL_MACHINE, path, "ButtonText");
        // A button needs the right handler class and a text. A missing "ClsidExtension" does not
        // drop it: the button is listed, and its class is looked at only when it is pressed.
        if (!handlerClass || *handlerClass != CLSID_CommandButtonHandler || !text) {
            continue;
        }
        std::optional<std::string> extension =
            StringValue(HKEY_LOCAL_MACHINE, path, "ClsidExtension");
        std::optional<std::string> visible =
            StringValue(HKEY_LOCAL_MACHINE, path, "Default Visible");
        // Both lists get their entry in the same pass, so a position in Faces() is also the
        // button's position in m_buttons.
        m_buttons.push_back({*text, extension.value_or(""), nullptr, false});
        // Only the exact text "Yes" makes the button visible; "yes" or a missing value does not.
        m_faces.push_back({*text, StringValue(HKEY_LOCAL_MACHINE, path, "Icon"),
                           StringValue(HKEY_LOCAL_MACHINE, path, "HotIcon"), visible == "Yes"});
    }
}

ButtonPress ToolbarButtons::Press(const std::string& text) {
    auto button = std::find_if(m_buttons.begin(), m_buttons.end(),
                               [&](const Button& b) { return b.text == text; });
    // Without a match find_if gives the end: with three buttons the position is 3, which PressAt
    // answers with found still false.
    return PressAt(static_cast<size_t>(button - m_buttons.begin()));
}

ButtonPress ToolbarButtons::PressAt(size_t position) {
    ButtonPress press;
    if (position >= m_buttons.size()) {
        return press;
    }
    Button& button = m_buttons[position];
    press.found = true;
    // A failed Create leaves the object null, so the next press tries again.
    if (!button.object) {
        press.result = Create(button);
        if (FAILED(press.result)) {
            return press;
        }
    }
    ComPtr<IOleCommandTarget> target;
    press.result = button.object->QueryInterface(IID_IOleCommandTarget, target.PutVoid());
    if (FAILED(press.result)) {
        return press;
    }
    // One scope covers both calls, so a dialog that either of them shows is taken as what this
    // press waits on.
    CallDepth::Scope calling(m_depth);
    // The flags start at 0: a QueryStatus that succeeds without setting OLECMDF_ENABLED stops the
    // press, while one that fails lets it go on to Exec.
    OLECMD command{0, 0};
    HRESULT status = target->QueryStatus(nullptr, 1, &command, nullptr);
    // A command that does not report its state is taken as enabled.
    if (SUCCEEDED(status) && (command.cmdf & OLECMDF_ENABLED) == 0) {
        // The result is a success code here, so executed is what tells a disabled command from one
        // that ran.
        press.result = status;
        return press;
    }
    press.result = target->Exec(nullptr, 0, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    // Set whatever Exec answered; its failure shows only in result.
    press.executed = true;
    return press;
}

void ToolbarButtons::Release() {
    CallDepth::Scope calling(m_depth);
    for (Button& button : m_buttons) {
        // Moved out of the button, so the reference is dropped at the end of this pass, after
        // SetSite(nullptr) and still inside the scope.
        ComPtr<IUnknown> object = std::move(button.object);
        ComPtr<IObjectWithSite> withSite;
        if (object && button.sited &&
            SUCCEEDED(object->QueryInterface(IID_IObjectWithSite, withSite.PutVoid()))) {
            (void)withSite->SetSite(nullptr);
        }
        button.sited = false;
    }
}

// The object is kept before it is sited, so that a press dispatched while SetSite runs finds it
// and does not create a second one.
HRESULT ToolbarButtons::Create(Button& button) {
    std::optional<CLSID> clsid = ClassFromText(button.extension);
    if (!clsid) {
        return CO_E_CLASSSTRING;
    }
    ComPtr<IUnknown> object;
    HRESULT created =
        CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid());
    if (FAILED(created)) {
        return created;
    }
    button.object = object;
    ComPtr<IObjectWithSite> withSite;
    if (SUCCEEDED(object->QueryInterface(IID_IObjectWithSite, withSite.PutVoid()))) {
        // Set before the call and whatever SetSite answers, so Release detaches each object that
        // was offered the site.
        button.sited = true;
        CallDepth::Scope calling(m_depth);
        (void)withSite->SetSite(m_site.Get());
    }
    return S_OK;
}
