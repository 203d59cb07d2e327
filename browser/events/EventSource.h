#pragma once

// Raises the events of DWebBrowserEvents2 for one browser window, its frames' included: each goes
// through IDispatch::Invoke to every sink advised at the window's connection point, with the
// dispatch id and the argument types of the event's declaration (stored last first), then to
// the observer. Only on the window's thread, and with no lock of the browser's held.

#include "browser/events/BrowserEvent.h"
#include "browser/events/CallDepth.h"
#include "platform/com/ConnectionPoint.h"

#include <optional>
#include <span>
#include <string>

// The commands whose state CommandStateChange reports.
inline constexpr LONG CSC_NAVIGATEFORWARD = 1;
inline constexpr LONG CSC_NAVIGATEBACK = 2;

// Who navigates: the window (its browser object, and no frame name) or a frame (the frame's own
// browser object and its name).
struct Navigating {
    IDispatch* object;
    std::optional<std::string> frame;
};

class EventSource {
public:
    EventSource(ConnectionPoint& point, CallDepth& depth, EventObserver observer);

    // Returns the cancel flag as the handlers left it.
    [[nodiscard]] bool BeforeNavigate2(const Navigating& who, const std::string& url);
    void NavigateComplete2(const Navigating& who, const std::string& url);
    void DocumentComplete(const Navigating& who, const std::string& url);
    void DownloadComplete();
    void ProgressChange(LONG progress, LONG progressMax);
    void StatusTextChange(const std::string& text);
    void TitleChange(const std::string& text);
    void CommandStateChange(LONG command, bool enable);
    void OnQuit();

private:
    void Invoke(DISPID dispid, std::span<VARIANT> arguments);
    void Tell(BrowserEvent event);
    void WithUrl(DISPID dispid, const char* name, const Navigating& who, const std::string& url);
    void WithText(DISPID dispid, const char* name, const std::string& text);

    ConnectionPoint& m_point;
    CallDepth& m_depth;
    EventObserver m_observer;
};
