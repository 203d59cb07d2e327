// The commands that move about the window's pages and read what they show.

#include "browser/script/BandView.h"
#include "browser/script/ScriptRun.h"

#include <algorithm>
#include <cctype>

namespace {

// "#N" is the N-th anchor, 0 the first; any other word is a link's text.
LinkChoice LinkNamed(const std::string& word) {
    // At most nine digits may follow the "#", so the number always fits and stoull cannot throw.
    // "#" alone, "#12a" and longer numbers are taken as link texts.
    bool position = word.size() > 1 && word.size() <= 10 && word.front() == '#' &&
                    std::all_of(word.begin() + 1, word.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (position) {
        return static_cast<std::size_t>(std::stoull(word.substr(1)));
    }
    return word;
}

// An absent text becomes a JSON null, so the key is still there in the result.
JsonObject Optional(const std::optional<std::string>& text) {
    return text ? JsonObject(*text) : JsonObject(nullptr);
}

} // namespace

// Ends the commands that may find nowhere to go. The reply can fall short in two ways: it may not
// be answered, which ends the command here, or be answered without a value, meaning that no
// navigation was started, which fails with the caller's text.
void ScriptRun::Navigated(const Reply<std::optional<NavigationResult>>& reply,
                          const std::string& none) {
    if (!Answered(reply)) {
        return;
    }
    if (!reply.value) {
        Failed(none);
        return;
    }
    Decided(*reply.value, reply.value->location);
}

// Only the Failed outcome fails the command, with the target in front of the error. Any other
// outcome is a success whose name the script can read, so a script must look at "outcome" and not
// just at whether the command succeeded.
void ScriptRun::Decided(const NavigationResult& result, const std::string& target) {
    if (result.outcome == NavigationOutcome::Failed) {
        Failed(target + ": " + result.error);
        return;
    }
    Succeeded({{"outcome", OutcomeName(result.outcome)}, {"location", result.location}});
}

// Typing an address and pressing Enter is a navigation to it, as open is.
void ScriptRun::Address(const Words& arguments) {
    GoTo(arguments, "address takes one URL");
}

void ScriptRun::Click(const Words& arguments) {
    // The arguments are checked before the window, so a wrong call is told its usage even when no
    // window is open. The other commands here keep the same order.
    if (!Takes(1, arguments, "click takes a link's text or #N") || !HasWindow()) {
        return;
    }
    Navigated(m_window->FollowLink(LinkNamed(arguments[0])),
              "there is no link \"" + arguments[0] + "\"");
}

void ScriptRun::Back(const Words& arguments) {
    if (!Takes(0, arguments, "back takes no argument") || !HasWindow()) {
        return;
    }
    Navigated(m_window->Back(), "there is no page before this one");
}

void ScriptRun::Forward(const Words& arguments) {
    if (!Takes(0, arguments, "forward takes no argument") || !HasWindow()) {
        return;
    }
    Navigated(m_window->Forward(), "there is no page after this one");
}

void ScriptRun::Links(const Words& arguments) {
    // The frame's name is optional, so the count is checked here as a limit and not as one fixed
    // number.
    if (arguments.size() > 1) {
        Failed("links takes at most a frame's name");
        return;
    }
    if (!HasWindow()) {
        return;
    }
    std::vector<LinkSummary> found;
    // Both branches fill the same list, the window's links without a name and one frame's with it,
    // so the output below is the same for either.
    if (arguments.empty()) {
        Reply<std::vector<LinkSummary>> reply = m_window->Links();
        if (!Answered(reply)) {
            return;
        }
        found = std::move(reply.value);
    } else {
        Reply<std::optional<std::vector<LinkSummary>>> reply = m_window->FrameLinks(arguments[0]);
        if (!Answered(reply)) {
            return;
        }
        // No value means that no frame has this name; a frame without links has a value, an empty
        // list, and succeeds.
        if (!reply.value) {
            Failed("there is no frame \"" + arguments[0] + "\"");
            return;
        }
        found = std::move(*reply.value);
    }
    // Made an array from the start, so that a page without links gives an empty list.
    JsonObject links = JsonObject::array();
    for (const LinkSummary& link : found) {
        links.push_back(
            {{"text", link.text}, {"href", Optional(link.href)}, {"color", Optional(link.colour)}});
    }
    Succeeded({{"links", std::move(links)}});
}

// Each frame is given by its name and location; a name listed here is what links takes as its
// argument.
void ScriptRun::Frames(const Words& arguments) {
    if (!Takes(0, arguments, "frames takes no argument") || !HasWindow()) {
        return;
    }
    Reply<std::vector<FrameSummary>> reply = m_window->Frames();
    if (!Answered(reply)) {
        return;
    }
    JsonObject frames = JsonObject::array();
    for (const FrameSummary& frame : reply.value) {
        frames.push_back({{"name", frame.name}, {"location", frame.location}});
    }
    Succeeded({{"frames", std::move(frames)}});
}

// Joins two sources: the window is asked for its location, while the band's state is read from the
// screen. Before the first page only the picture is dropped, so a visible strip then gives "shown"
// true and "picture" null.
void ScriptRun::Band(const Words& arguments) {
    if (!Takes(0, arguments, "band takes no argument") || !HasWindow()) {
        return;
    }
    Reply<std::string> location = m_window->Location();
    if (!Answered(location)) {
        return;
    }
    BandView view = LookAtBands(m_window->Frame());
    // Before the first page a band has no result to show, whatever it paints meanwhile.
    if (location.value.empty()) {
        view.picture.reset();
    }
    Succeeded({{"band", {{"shown", view.shown}, {"picture", Optional(view.picture)}}}});
}
