/*
 * Reads a script line by line, splits a line into words and calls the handler named by the first
 * word, then closes the window at the end. RunScript runs the loop and numbers the lines;
 * ScriptRun::Line and Command carry a line to its handler, and results go out through Succeeded or
 * Failed, which put m_verb in the result. m_verb must therefore be set before a handler runs.
 * Finish comes last and hands its error to the caller instead of writing it to the transcript.
 */
#include "browser/script/Script.h"

#include "browser/script/ScriptRun.h"
#include "browser/script/Words.h"

#include <string_view>
#include <utility>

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
        // One byte beyond the limit is kept because it may be the CR of a CR LF end: 8192 bytes
        // and a CR store 8193, and the CR is then removed. Without the extra byte such a line
        // would be refused.
        if (line.size() < kMaxScriptLine + 1) {
            line += c;
        } else {
            tooLong = true;
        }
    }
    if (in.bad()) {
        return LineRead::Failed;
    }
    // A last line without a LF still counts, since reading a single byte sets any; End means that
    // nothing was left to read.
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

} // namespace

void ScriptRun::Line(int number, std::string_view line) {
    if (IsSkipped(line)) {
        return;
    }
    SplitLine split = SplitWords(line);
    if (split.error) {
        Refused(number, *split.error);
        return;
    }
    // A line that is not skipped holds a character other than a blank, so a successful split gives
    // at least one word and front() is valid.
    Words arguments(split.words.begin() + 1, split.words.end());
    Command(split.words.front(), arguments);
}

void ScriptRun::Refused(int number, const std::string& reason) {
    // A refused line has no verb, and the result must not carry the verb of the command before it.
    m_verb = nullptr;
    Failed("line " + std::to_string(number) + ": " + reason);
}

void ScriptRun::Command(const std::string& verb, const Words& arguments) {
    using Handler = void (ScriptRun::*)(const Words&);
    static const std::pair<const char*, Handler> kCommands[] = {
        {"open", &ScriptRun::Open},         {"location", &ScriptRun::Location},
        {"toolbar", &ScriptRun::Toolbar},   {"wait", &ScriptRun::Wait},
        {"quit", &ScriptRun::Quit},         {"windows", &ScriptRun::Windows},
        {"controls", &ScriptRun::Controls}, {"press", &ScriptRun::Press},
        {"tick", &ScriptRun::Tick},         {"choose", &ScriptRun::Choose},
        {"type", &ScriptRun::Type},         {"close", &ScriptRun::CloseBox},
        {"select", &ScriptRun::Select},     {"expand", &ScriptRun::Expand},
        {"snapshot", &ScriptRun::Snapshot}, {"click", &ScriptRun::Click},
        {"back", &ScriptRun::Back},         {"forward", &ScriptRun::Forward},
        {"address", &ScriptRun::Address},   {"links", &ScriptRun::Links},
        {"frames", &ScriptRun::Frames},     {"band", &ScriptRun::Band},
    };
    // Set before the search, so that an unknown command is also reported under its own verb.
    m_verb = verb;
    for (const auto& [name, handler] : kCommands) {
        if (verb == name) {
            (this->*handler)(arguments);
            return;
        }
    }
    Failed("unknown command");
}

bool ScriptRun::Finish(std::string& error) {
    if (!m_window) {
        return true;
    }
    if (std::optional<std::string> dialog = m_window->DialogWaitedOn()) {
        error = "the window did not close: a dialog is waiting for an answer: \"" + *dialog + "\"";
        // Its thread is held in the dialog; waiting for it to close would wait for nothing.
        (void)m_window.release();
        return false;
    }
    WaitStatus status = m_window->Close();
    // A window that did not close is released, not reset, so that its destructor does not run
    // here.
    if (status != WaitStatus::Done) {
        error = "the window did not close: " + WaitStatusText(status, m_window->Bound());
        (void)m_window.release();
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
    // JsonObject keeps insertion order, so the members follow "command" and "ok" in the order the
    // handler gave them.
    for (auto& [name, value] : members.items()) {
        line[name] = std::move(value);
    }
    m_transcript.Write(line);
}

void ScriptRun::Failed(const std::string& error) {
    m_transcript.Write({{"command", m_verb}, {"ok", false}, {"error", error}});
}

void ScriptRun::Failed(WaitStatus status) {
    // After the window has gone there is no bound to ask it for, so the text uses the default one.
    Failed(WaitStatusText(status, m_window ? m_window->Bound() : kDefaultWaitBound));
}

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
            // Skipped and refused lines are counted too, so the number is the line's place in the
            // script.
            run.Refused(number, "longer than " + std::to_string(kMaxScriptLine) + " bytes");
            continue;
        }
        run.Line(number, line);
    }
    return run.Finish(error);
}
