#pragma once

// A script as it runs: each command line is dispatched to its handler, which writes the
// command's one result line to the transcript. The handlers of the window's own commands are in
// WindowCommands.cpp, those that act on dialogs and other top-level windows in
// DialogCommands.cpp.

#include "browser/core/Host.h"
#include "browser/script/Transcript.h"
#include "platform/automation/Automation.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptRun {
public:
    ScriptRun(Transcript& transcript, std::unique_ptr<BrowserWindow> window)
        : m_transcript(transcript), m_window(std::move(window)) {}

    void Line(int number, std::string_view line);
    void Refused(int number, const std::string& reason);
    // Closes the window if the script left it open. False, with the reason, when it would not
    // close; the window is then left to the ending process.
    [[nodiscard]] bool Finish(std::string& error);

private:
    using Words = std::vector<std::string>;

    void Command(const std::string& verb, const Words& arguments);

    void Open(const Words& arguments);
    void Location(const Words& arguments);
    void Toolbar(const Words& arguments);
    void Wait(const Words& arguments);
    void Quit(const Words& arguments);

    void Address(const Words& arguments);
    void Click(const Words& arguments);
    void Back(const Words& arguments);
    void Forward(const Words& arguments);
    void Links(const Words& arguments);
    void Frames(const Words& arguments);
    void Band(const Words& arguments);

    void Windows(const Words& arguments);
    void Controls(const Words& arguments);
    void Press(const Words& arguments);
    void Tick(const Words& arguments);
    void Choose(const Words& arguments);
    void Type(const Words& arguments);
    void CloseBox(const Words& arguments);
    void Select(const Words& arguments);
    void Expand(const Words& arguments);
    void Snapshot(const Words& arguments);

    // The commands that act on a window named by the first argument, and on a control whose id
    // is the second.
    void ActOnWindow(const Words& arguments, size_t count, const char* usage,
                     const std::function<automation::Outcome(HWND)>& action);
    void ActOnControl(const Words& arguments, size_t count, const char* usage,
                      const std::function<automation::Outcome(HWND, int)>& action);

    // True when the window answered; otherwise the command's result is written: the members
    // with "waiting" for a dialog that waits, else the failure.
    template <class T>
    bool Answered(const Reply<T>& reply, JsonObject members = JsonObject::object()) {
        if (reply.status == WaitStatus::Done) {
            return true;
        }
        if (reply.status == WaitStatus::DialogWaiting) {
            members["waiting"] = reply.dialog;
            Succeeded(std::move(members));
        } else {
            Failed(reply.status);
        }
        return false;
    }

    // A navigation to the URL that is the one argument, reported as open reports it.
    void GoTo(const Words& arguments, const char* usage);
    // The result of a navigation: its outcome, or its failure to reach target.
    void Decided(const NavigationResult& result, const std::string& target);
    // The same for a navigation that may not have started, for the reason none.
    void Navigated(const Reply<std::optional<NavigationResult>>& reply, const std::string& none);

    bool Takes(size_t count, const Words& arguments, const char* usage);
    bool HasWindow();
    // The top-level window with exactly that caption; null, with the command failed, for none.
    HWND WindowNamed(const std::string& caption);
    // The window's thread waits in a dialog: the command fails, saying which.
    bool RefusedWhileWaiting();

    void Succeeded(JsonObject members = JsonObject::object());
    void Failed(const std::string& error);
    void Failed(WaitStatus status);

    Transcript& m_transcript;
    std::unique_ptr<BrowserWindow> m_window;
    JsonObject m_verb;
};
