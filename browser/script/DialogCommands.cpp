// The commands that read and act on top-level windows by their captions (the system's dialogs,
// message boxes and the browser window), as a person would: through the platform's automation,
// whose actions take the same input path as a mouse and keys.

#include "browser/script/ScriptRun.h"
#include "platform/automation/Settle.h"

#include <charconv>

namespace {

JsonObject TreeJson(const std::vector<automation::TreeItem>& items) {
    JsonObject list = JsonObject::array();
    for (const automation::TreeItem& item : items) {
        list.push_back({{"text", item.text},
                        {"expanded", item.expanded},
                        {"selected", item.selected},
                        {"children", TreeJson(item.children)}});
    }
    return list;
}

JsonObject ItemsJson(const automation::ControlInfo& control) {
    if (control.tree) {
        return TreeJson(*control.tree);
    }
    if (control.rows) {
        return *control.rows;
    }
    return nullptr;
}

JsonObject ControlJson(const automation::ControlInfo& control) {
    return {{"id", control.id},
            {"class", control.className},
            {"text", control.text},
            {"enabled", control.enabled},
            {"checked", control.checked ? JsonObject(*control.checked) : JsonObject(nullptr)},
            {"items", ItemsJson(control)}};
}

} // namespace

HWND ScriptRun::WindowNamed(const std::string& caption) {
    HWND window = automation::FindWindowByCaption(caption);
    if (window == nullptr) {
        Failed("there is no window \"" + caption + "\"");
    }
    return window;
}

void ScriptRun::ActOnWindow(const Words& arguments, size_t count, const char* usage,
                            const std::function<automation::Outcome(HWND)>& action) {
    if (!Takes(count, arguments, usage)) {
        return;
    }
    HWND window = WindowNamed(arguments[0]);
    if (window == nullptr) {
        return;
    }
    automation::Outcome outcome = action(window);
    // The action waits for the thread of the window it acted on only while that window exists:
    // a dialog that its answer destroyed leaves the browser's thread still at work on what the
    // answer led to, whose events belong before this result. The browser's window has all the
    // dialogs of its thread; a thread that never comes to rest does not hold the script.
    if (m_window) {
        (void)automation::Settle(m_window->Frame());
    }
    if (outcome.ok) {
        Succeeded();
    } else {
        Failed(outcome.reason);
    }
}

void ScriptRun::ActOnControl(const Words& arguments, size_t count, const char* usage,
                             const std::function<automation::Outcome(HWND, int)>& action) {
    int id = 0;
    if (arguments.size() >= 2) {
        const std::string& word = arguments[1];
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
        if (word.empty() || error != std::errc() || end != word.data() + word.size()) {
            Failed(usage);
            return;
        }
    }
    ActOnWindow(arguments, count, usage, [&](HWND window) { return action(window, id); });
}

// What a person sees: the windows shown, and the browser window, which is there also while it
// is not shown.
void ScriptRun::Windows(const Words& arguments) {
    if (!Takes(0, arguments, "windows takes no argument")) {
        return;
    }
    HWND browser = m_window ? m_window->Frame() : nullptr;
    JsonObject windows = JsonObject::array();
    for (const automation::WindowInfo& window : automation::ListWindows()) {
        if (window.visible || window.window == browser) {
            windows.push_back({{"caption", window.caption}, {"enabled", window.enabled}});
        }
    }
    Succeeded({{"windows", std::move(windows)}});
}

// Reading is no input: a disabled window shows its controls to a person as well.
void ScriptRun::Controls(const Words& arguments) {
    if (!Takes(1, arguments, "controls takes a window's caption")) {
        return;
    }
    HWND window = WindowNamed(arguments[0]);
    if (window == nullptr) {
        return;
    }
    JsonObject controls = JsonObject::array();
    for (const automation::ControlInfo& control : automation::ListControls(window)) {
        controls.push_back(ControlJson(control));
    }
    Succeeded({{"controls", std::move(controls)}});
}

void ScriptRun::Press(const Words& arguments) {
    ActOnWindow(arguments, 2, "press takes a window's caption and a button's id or text",
                [&](HWND window) { return automation::PressButton(window, arguments[1]); });
}

void ScriptRun::Tick(const Words& arguments) {
    ActOnControl(arguments, 2, "tick takes a window's caption and a check box's id",
                 automation::TickCheckBox);
}

void ScriptRun::Choose(const Words& arguments) {
    ActOnControl(arguments, 2, "choose takes a window's caption and a radio button's id",
                 automation::ChooseRadioButton);
}

// The text typed is never written to the transcript: it may be a password.
void ScriptRun::Type(const Words& arguments) {
    ActOnControl(
        arguments, 3, "type takes a window's caption, an edit field's id and a text",
        [&](HWND window, int id) { return automation::TypeText(window, id, arguments[2]); });
}

void ScriptRun::CloseBox(const Words& arguments) {
    ActOnWindow(arguments, 1, "close takes a window's caption", automation::PressCloseBox);
}

void ScriptRun::Select(const Words& arguments) {
    ActOnWindow(arguments, 2, "select takes a window's caption and a tree item's path",
                [&](HWND window) { return automation::SelectTreeItem(window, arguments[1]); });
}

void ScriptRun::Expand(const Words& arguments) {
    ActOnWindow(arguments, 2, "expand takes a window's caption and a tree item's path",
                [&](HWND window) { return automation::ExpandTreeItem(window, arguments[1]); });
}

// A picture is no input either: a disabled window can be looked at.
void ScriptRun::Snapshot(const Words& arguments) {
    if (!Takes(2, arguments, "snapshot takes a window's caption and a file")) {
        return;
    }
    if (HWND window = WindowNamed(arguments[0])) {
        automation::Outcome written = automation::Snapshot(window, arguments[1]);
        if (written.ok) {
            Succeeded({{"file", arguments[1]}});
        } else {
            Failed(written.reason);
        }
    }
}
