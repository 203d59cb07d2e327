#include "browser/script/Script.h"

#include "browser/script/Words.h"

#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace {

enum class LineRead { Line, TooLong, End, Failed };

// One line without its end (LF, or CR LF). A line over the limit is read to its end and dropped.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    bool tooLong = false;
    bool any = false;
    char c = 0;
    while (in.get(c)) {
        any = true;
        if (c == '\n') {
            break;
        }
        if (line.size() < kMaxScriptLine + 1) {
            line += c;
        } else {
            tooLong = true;
        }
    }
    if (in.bad()) {
        return LineRead::Failed;
    }
    if (!any) {
        return LineRead::End;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (tooLong || line.size() > kMaxScriptLine) {
        return LineRead::TooLong;
    }
    return LineRead::Line;
}

bool IsSkipped(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

std::string HResultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

class ScriptRun {
public:
    ScriptRun(Transcript& transcript, std::unique_ptr<BrowserWindow> window)
        : m_transcript(transcript), m_window(std::move(window)) {}

    void Line(int number, std::string_view line);
    void Refused(int number, const std::string& reason);
    [[nodiscard]] bool Finish(std::string& error);

private:
    using Words = std::vector<std::string>;

    void Command(const std::string& verb, const Words& arguments);
    void Open(const Words& arguments);
    void Location(const Words& arguments);
    void Toolbar(const Words& arguments);
    void Wait(const Words& arguments);
    void Quit(const Words& arguments);

    bool Takes(size_t count, const Words& arguments, const char* usage);
    bool HasWindow();
    void Succeeded(JsonObject members = JsonObject::object());
    void Failed(const std::string& error);
    void Failed(WaitStatus status);

    Transcript& m_transcript;
    std::unique_ptr<BrowserWindow> m_window;
    JsonObject m_verb;
};

void ScriptRun::Line(int number, std::string_view line) {
    if (IsSkipped(line)) {
        return;
    }
    SplitLine split = SplitWords(line);
    if (split.error) {
        Refused(number, *split.error);
        return;
    }
    Words arguments(split.words.begin() + 1, split.words.end());
    Command(split.words.front(), arguments);
}

void ScriptRun::Refused(int number, const std::string& reason) {
    m_verb = nullptr;
    Failed("line " + std::to_string(number) + ": " + reason);
}

void ScriptRun::Command(const std::string& verb, const Words& arguments) {
    using Handler = void (ScriptRun::*)(const Words&);
    static const std::pair<const char*, Handler> kCommands[] = {
        {"open", &ScriptRun::Open},       {"location", &ScriptRun::Location},
        {"toolbar", &ScriptRun::Toolbar}, {"wait", &ScriptRun::Wait},
        {"quit", &ScriptRun::Quit},
    };
    m_verb = verb;
    for (const auto& [name, handler] : kCommands) {
        if (verb == name) {
            (this->*handler)(arguments);
            return;
        }
    }
    Failed("unknown command");
}

void ScriptRun::Open(const Words& arguments) {
    if (!Takes(1, arguments, "open takes one URL") || !HasWindow()) {
        return;
    }
    Reply<NavigationResult> reply = m_window->Navigate(arguments[0]);
    if (reply.status != WaitStatus::Done) {
        Failed(reply.status);
        return;
    }
    const NavigationResult& result = reply.value;
    if (result.outcome == NavigationOutcome::Failed) {
        Failed(arguments[0] + ": " + result.error);
        return;
    }
    Succeeded({{"outcome", OutcomeName(result.outcome)}, {"location", result.location}});
}

void ScriptRun::Location(const Words& arguments) {
    if (!Takes(0, arguments, "location takes no argument") || !HasWindow()) {
        return;
    }
    Reply<std::string> reply = m_window->Location();
    if (reply.status != WaitStatus::Done) {
        Failed(reply.status);
        return;
    }
    Succeeded({{"location", reply.value}});
}

void ScriptRun::Toolbar(const Words& arguments) {
    if (!Takes(1, arguments, "toolbar takes one button text") || !HasWindow()) {
        return;
    }
    Reply<ButtonPress> reply = m_window->PressToolbarButton(arguments[0]);
    if (reply.status != WaitStatus::Done) {
        Failed(reply.status);
        return;
    }
    if (!reply.value.found) {
        Failed("no toolbar button \"" + arguments[0] + "\"");
        return;
    }
    Succeeded({{"button", arguments[0]},
               {"executed", reply.value.executed},
               {"result", HResultText(reply.value.result)}});
}

void ScriptRun::Wait(const Words& arguments) {
    if (!Takes(0, arguments, "wait takes no argument") || !HasWindow()) {
        return;
    }
    WaitStatus status = m_window->WaitUntilRested();
    if (status != WaitStatus::Done) {
        Failed(status);
        return;
    }
    Succeeded();
}

void ScriptRun::Quit(const Words& arguments) {
    if (!Takes(0, arguments, "quit takes no argument") || !HasWindow()) {
        return;
    }
    WaitStatus status = m_window->Close();
    if (status != WaitStatus::Done) {
        Failed(status);
        return;
    }
    m_window.reset();
    Succeeded();
}

bool ScriptRun::Finish(std::string& error) {
    if (!m_window) {
        return true;
    }
    WaitStatus status = m_window->Close();
    if (status != WaitStatus::Done) {
        error = "the window did not close: " + WaitStatusText(status, m_window->Bound());
        return false;
    }
    m_window.reset();
    return true;
}

bool ScriptRun::Takes(size_t count, const Words& arguments, const char* usage) {
    if (arguments.size() == count) {
        return true;
    }
    Failed(usage);
    return false;
}

bool ScriptRun::HasWindow() {
    if (m_window) {
        return true;
    }
    Failed(WaitStatus::WindowGone);
    return false;
}

void ScriptRun::Succeeded(JsonObject members) {
    JsonObject line{{"command", m_verb}, {"ok", true}};
    for (auto& [name, value] : members.items()) {
        line[name] = std::move(value);
    }
    m_transcript.Write(line);
}

void ScriptRun::Failed(const std::string& error) {
    m_transcript.Write({{"command", m_verb}, {"ok", false}, {"error", error}});
}

void ScriptRun::Failed(WaitStatus status) {
    Failed(WaitStatusText(status, m_window ? m_window->Bound() : kDefaultWaitBound));
}

} // namespace

bool RunScript(std::istream& script, Transcript& transcript, std::unique_ptr<BrowserWindow> window,
               std::string& error) {
    ScriptRun run(transcript, std::move(window));
    std::string line;
    for (int number = 1;; ++number) {
        LineRead read = ReadLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        if (read == LineRead::Failed) {
            error = "cannot read the script";
            // The window still closes in order.
            std::string ignored;
            (void)run.Finish(ignored);
            return false;
        }
        if (read == LineRead::TooLong) {
            run.Refused(number, "longer than " + std::to_string(kMaxScriptLine) + " bytes");
            continue;
        }
        run.Line(number, line);
    }
    return run.Finish(error);
}
