/*
 * Turns browser and dialog events into JSON objects and writes them, like the command results, one
 * to a line. Event and Dialog choose the members and both go through Write, whose lock keeps the
 * lines of two threads from mixing. Events that Event has no case for leave no line.
 */
#include "browser/script/Transcript.h"

#include "platform/browser/WebBrowser.h"

namespace {

JsonObject Frame(const BrowserEvent& event) {
    return event.frame ? JsonObject(*event.frame) : JsonObject(nullptr);
}

} // namespace

void Transcript::Event(const BrowserEvent& event) {
    switch (event.dispid) {
    case DISPID_BEFORENAVIGATE2:
        Write({{"event", event.name},
               {"url", event.url},
               {"frame", Frame(event)},
               {"cancelled", event.cancelled}});
        break;
    case DISPID_NAVIGATECOMPLETE2:
        Write({{"event", event.name}, {"url", event.url}, {"frame", Frame(event)}});
        break;
    case DISPID_PROGRESSCHANGE:
        if (event.progress == 0 && event.progressMax == 0) {
            Write({{"event", event.name}, {"progress", 0}, {"max", 0}});
        }
        break;
    default:
        break;
    }
}

void Transcript::Dialog(const DialogEvent& event) {
    if (event.kind == DialogEvent::Kind::Opened) {
        Write({{"event", "dialog-opened"}, {"caption", event.caption}});
        return;
    }
    Write({{"event", "dialog-closed"},
           {"caption", event.caption},
           {"result", event.result ? JsonObject(*event.result) : JsonObject(nullptr)}});
}

void Transcript::Write(const JsonObject& line) {
    // Bytes that are not UTF-8 (a server's URL, a button's text) become U+FFFD.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The text is built before the lock is taken; the lock then covers text, line end and flush
    // together, so no other line can come between them.
    std::lock_guard lock(m_lock);
    std::fputs(text.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
}
