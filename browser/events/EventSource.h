#pragma once

// Raises the events of DWebBrowserEvents2 for one browser object: each goes through
// IDispatch::Invoke to every sink advised at the object's connection point, with the dispatch id
// and the argument types of the event's declaration (stored last first), then to the observer.
// Only on the window's thread, and with no lock of the browser's held.

#include "browser/events/BrowserEvent.h"
#include "browser/events/CallDepth.h"
#include "platform/com/ConnectionPoint.h"

#include <optional>
#include <span>
#include <string>

// The commands whose state CommandStateChange reports.
inline constexpr LONG CSC_NAVIGATEFORWARD = 1;
inline constexpr LONG CSC_NAVIGATEBACK = 2;

class EventSource {
public:
    // browser is the object passed as each event's first argument.
    EventSource(IDispatch* browser, ConnectionPoint& point, CallDepth& depth,
                EventObserver observer);

    // Returns the cancel flag as the handlers left it.
    [[nodiscard]] bool BeforeNavigate2(const std::string& url,
                                       const std::optional<std::string>& frame);
    void NavigateComplete2(const std::string& url);
    void DocumentComplete(const std::string& url);
    void DownloadComplete();
    void ProgressChange(LONG progress, LONG progressMax);
    void StatusTextChange(const std::string& text);
    void TitleChange(const std::string& text);
    void CommandStateChange(LONG command, bool enable);
    void OnQuit();

private:
    void Invoke(DISPID dispid, std::span<VARIANT> arguments);
    void Tell(BrowserEvent event);
    void WithUrl(DISPID dispid, const char* name, const std::string& url);
    void WithText(DISPID dispid, const char* name, const std::string& text);

    IDispatch* m_browser;
    ConnectionPoint& m_point;
    CallDepth& m_depth;
    EventObserver m_observer;
};
