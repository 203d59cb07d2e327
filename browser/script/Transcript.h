#pragma once

// The script mode's transcript: one JSON object a line, written as things happen, from the
// window's thread (events) and the script's (results) alike. Each line is flushed whole, so a
// transcript cut short by a crash still ends with a complete line.

#include "browser/events/BrowserEvent.h"
#include "platform/window/DialogEvents.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

using JsonObject = nlohmann::ordered_json;

class Transcript {
public:
    explicit Transcript(std::FILE* out) : m_out(out) {}

    // Only the events a script sees: BeforeNavigate2, NavigateComplete2 and the ProgressChange
    // of 0 of 0 that tells the download has come to rest.
    void Event(const BrowserEvent& event);
    // A dialog or message box that came into sight or went out of it; the result of one that
    // went without ending is null.
    void Dialog(const DialogEvent& event);
    void Write(const JsonObject& line);

private:
    std::mutex m_lock;
    std::FILE* m_out;
};
