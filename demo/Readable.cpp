/*
 * Turns the transcript of a command script into text for a person. ReadSteps splits the script
 * into commands with the comments above them; WriteReadable then walks the transcript, one JSON
 * object a line, and prints events in words and results under the command they answer. Matching is
 * by order alone: the first object without an "event" member answers the first step, the second
 * the next. The other helpers phrase single values, events and nested lists.
 */
#include "demo/Readable.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kEventIndent = "      ";
constexpr const char* kResultIndent = "   => ";

std::string Trimmed(const std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// Strings come without quotes, other values as JSON: "a" gives a, 3 gives 3 and null gives null.
std::string Text(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump();
}

std::string Quoted(const Json& value) {
    return value.is_null() ? "none" : "\"" + Text(value) + "\"";
}

// A missing member and a null one are treated alike: both add nothing to the line.
std::string FrameOf(const Json& event) {
    const Json& frame = event.value("frame", Json());
    return frame.is_null() ? "" : " in frame " + Quoted(frame);
}

std::string BandText(const Json& band) {
    if (!band.value("shown", false)) {
        return "no band is shown";
    }
    const Json& picture = band.value("picture", Json());
    return picture.is_null() ? "the band shows no status picture of a page"
                             : "the band shows the picture " + Quoted(picture);
}

// A member of a result as words: "waiting" tells what the window waits for.
std::string MemberText(const std::string& name, const Json& value) {
    if (name == "waiting") {
        return value.is_null() ? "at rest" : "waits for an answer in " + Quoted(value);
    }
    if (name == "band") {
        return BandText(value);
    }
    return name + " " + Text(value);
}

std::string EventText(const Json& event) {
    std::string name = event.value("event", "");
    if (name == "BeforeNavigate2") {
        return "navigation to " + Text(event.value("url", Json())) + FrameOf(event) +
               (event.value("cancelled", false) ? ", cancelled" : "");
    }
    if (name == "NavigateComplete2") {
        return "shown: " + Text(event.value("url", Json())) + FrameOf(event);
    }
    if (name == "ProgressChange") {
        return "the download has come to rest";
    }
    if (name == "dialog-opened") {
        return "dialog opened: " + Quoted(event.value("caption", Json()));
    }
    if (name == "dialog-closed") {
        const Json& result = event.value("result", Json());
        return "dialog closed: " + Quoted(event.value("caption", Json())) +
               (result.is_null() ? " without an answer" : ", answered " + Text(result));
    }
    // An event of another name is written as raw JSON, so it still shows.
    return event.dump();
}

// The mark shows an item's state: "- " expanded, "+ " collapsed, two blanks for a leaf, which
// keeps the texts aligned. Children are written even below a collapsed item, two columns further
// in.
void WriteTree(const Json& items, int depth, std::ostream& out) {
    for (const Json& item : items) {
        const Json& children = item.value("children", Json::array());
        const char* mark = children.empty() ? "  " : item.value("expanded", false) ? "- " : "+ ";
        out << kEventIndent << std::string(static_cast<size_t>(4 + 2 * depth), ' ') << mark
            << Text(item.value("text", Json()))
            << (item.value("selected", false) ? "  (selected)" : "") << "\n";
        WriteTree(children, depth + 1, out);
    }
}

void WriteControls(const Json& controls, std::ostream& out) {
    for (const Json& control : controls) {
        out << kEventIndent << "  " << Text(control.value("id", Json())) << " "
            << Text(control.value("class", Json())) << " " << Quoted(control.value("text", Json()));
        const Json& checked = control.value("checked", Json());
        // A missing or null member means the control has no check state, so no box is printed.
        if (!checked.is_null()) {
            out << (checked.get<bool>() ? " [x]" : " [ ]");
        }
        out << (control.value("enabled", true) ? "" : " (disabled)") << "\n";
        const Json& items = control.value("items", Json());
        // The first item decides for the whole array: objects are taken as tree items, anything
        // else is written as rows of JSON. The test for an empty array must come before front().
        if (items.is_array() && !items.empty() && items.front().is_object()) {
            WriteTree(items, 0, out);
        } else if (items.is_array()) {
            for (const Json& row : items) {
                out << kEventIndent << "      " << row.dump() << "\n";
            }
        }
    }
}

// The members that a list of its own reads better as, one line each.
bool WriteLists(const Json& result, std::ostream& out) {
    // The first of these members found is the one listed: a result with both "windows" and "links"
    // shows just the windows.
    if (result.contains("windows")) {
        for (const Json& window : result["windows"]) {
            out << kEventIndent << "  " << Quoted(window.value("caption", Json()))
                << (window.value("enabled", true) ? "" : " (disabled)") << "\n";
        }
        return true;
    }
    if (result.contains("controls")) {
        WriteControls(result["controls"], out);
        return true;
    }
    if (result.contains("links")) {
        for (const Json& link : result["links"]) {
            const Json& colour = link.value("color", Json());
            out << kEventIndent << "  " << Quoted(link.value("text", Json())) << " -> "
                << Text(link.value("href", Json()))
                << (colour.is_null() ? "" : "  [" + Text(colour) + "]") << "\n";
        }
        return true;
    }
    if (result.contains("frames")) {
        for (const Json& frame : result["frames"]) {
            std::string location = Text(frame.value("location", Json()));
            out << kEventIndent << "  " << Quoted(frame.value("name", Json())) << ": "
                << (location.empty() ? "(empty)" : location) << "\n";
        }
        return true;
    }
    return false;
}

// False for a failed command.
bool WriteResult(const Json& result, std::ostream& out) {
    // A result without an "ok" member counts as failed too.
    if (!result.value("ok", false)) {
        out << kResultIndent << "failed: " << Text(result.value("error", Json())) << "\n";
        return false;
    }
    std::string members;
    for (const auto& [name, value] : result.items()) {
        // Arrays are left to WriteLists, and the command already stands in the step's heading.
        if (name == "command" || name == "ok" || value.is_array()) {
            continue;
        }
        members += (members.empty() ? "" : ", ") + MemberText(name, value);
    }
    out << kResultIndent << (members.empty() ? "done" : members) << "\n";
    WriteLists(result, out);
    return true;
}

void WriteStep(const ScriptStep& step, std::ostream& out) {
    out << "\n";
    for (const std::string& comment : step.comments) {
        out << comment << "\n";
    }
    out << "> " << step.command << "\n";
}

} // namespace

std::vector<ScriptStep> ReadSteps(std::istream& script) {
    std::vector<ScriptStep> steps;
    std::vector<std::string> comments;
    for (std::string line; std::getline(script, line);) {
        std::string text = Trimmed(line);
        if (text.empty()) {
            // A blank line cuts comments off from the next command, so a note at the top of the
            // script with a blank line after it is not printed.
            comments.clear();
        } else if (text.front() == '#') {
            comments.push_back(text);
        } else {
            steps.push_back({std::move(comments), text});
            // Gives the moved-from vector a definite empty state before the next comment is added.
            comments.clear();
        }
    }
    return steps;
}

// A step's heading is written once the step before has its result, so that the events that
// its command led to come below it.
Played WriteReadable(const std::vector<ScriptStep>& steps, std::istream& transcript,
                     std::ostream& out) {
    Played played;
    size_t next = 0;
    if (next < steps.size()) {
        WriteStep(steps[next], out);
    }
    for (std::string line; std::getline(transcript, line);) {
        // With exceptions turned off, a bad line gives a discarded value; such lines, and JSON
        // that is not an object, are copied through as they are.
        Json parsed = Json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            out << line << "\n";
        } else if (parsed.contains("event")) {
            out << kEventIndent << EventText(parsed) << "\n";
        } else {
            // Events leave next alone; a result moves it on, even past the last step.
            played.failed += WriteResult(parsed, out) ? 0 : 1;
            if (++next < steps.size()) {
                WriteStep(steps[next], out);
            }
        }
        out.flush();
    }
    // More results than steps would make the subtraction wrap, hence the min: 5 steps and 3
    // results leave 2 unanswered, 3 steps and 5 results leave 0.
    played.unanswered = steps.size() - std::min(next, steps.size());
    return played;
}
