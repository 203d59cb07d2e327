/*
 * Turns each browser event into a COM argument array, sends it to the sinks and then reports it to
 * the observer. The public methods build the arguments, directly or through WithUrl and WithText,
 * and Invoke passes one array to the sinks in turn while a CallDepth scope marks the call as
 * running. Values that the sinks may have changed are read and freed only after Invoke returns.
 * Tell comes last, so the observer sees the outcome, such as the final cancel flag, and runs after
 * that scope has ended.
 */
#include "browser/events/EventSource.h"

#include "browser/document/Bstr.h"
#include "platform/browser/WebBrowser.h"

#include <array>

namespace {

VARIANT Variant(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    return v;
}

VARIANT Long(LONG value) {
    VARIANT v = Variant(VT_I4);
    v.lVal = value;
    return v;
}

// VARIANT_TRUE is -1, not 1, so a bool stored directly would not compare equal to it in a sink.
VARIANT Bool(bool value) {
    VARIANT v = Variant(VT_BOOL);
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The variant owns its copy of the text; Free releases whatever a sink left in it, so a sink that
// replaced or cleared a value it was given by reference causes no double free.
VARIANT String(const std::string& text) {
    VARIANT v = Variant(VT_BSTR);
    v.bstrVal = MakeBstr(text).release();
    return v;
}

VARIANT NullString() {
    return Variant(VT_BSTR);
}

// VariantClear frees by the type a variant holds now, not the one it was built with. Its result is
// dropped, so one failure does not keep the rest from being cleared.
template <class... Values>
void Free(Values&... values) {
    ((void)VariantClear(&values), ...);
}

// The pointer is borrowed without AddRef. Such a variant must not go to Free, which would release
// a reference that was never taken here.
VARIANT Dispatch(IDispatch* object) {
    VARIANT v = Variant(VT_DISPATCH);
    v.pdispVal = object;
    return v;
}

// The variant only points at the target, which must stay alive until Invoke has returned; sinks
// write straight into it.
VARIANT Reference(VARIANT* target) {
    VARIANT v = Variant(VT_BYREF | VT_VARIANT);
    v.pvarVal = target;
    return v;
}

// The cancel flag travels as a plain VARIANT_BOOL by reference, not wrapped in a second VARIANT as
// the other by-reference arguments are.
VARIANT Reference(VARIANT_BOOL* target) {
    VARIANT v = Variant(VT_BYREF | VT_BOOL);
    v.pboolVal = target;
    return v;
}

// The event keeps the pointer and not a copy, so name must be a string that outlives it; the
// callers pass literals.
BrowserEvent Named(DISPID dispid, const char* name) {
    BrowserEvent event;
    event.dispid = dispid;
    event.name = name;
    return event;
}

} // namespace

// The connection point and the call depth are held by reference and must outlive this object. The
// observer may be empty.
EventSource::EventSource(ConnectionPoint& point, CallDepth& depth, EventObserver observer)
    : m_point(point), m_depth(depth), m_observer(std::move(observer)) {}

// All sinks share one cancel flag: each sees what the one before left in it, and the last to write
// decides. A sink may also overwrite the URL variant, but that change is dropped, and the observer
// gets the URL that was passed in.
bool EventSource::BeforeNavigate2(const Navigating& who, const std::string& url) {
    VARIANT urlValue = String(url);
    VARIANT flags = Long(0);
    // The window itself is no named frame: its target frame name is a null string.
    VARIANT frameName = who.frame ? String(*who.frame) : NullString();
    VARIANT postData = Variant(VT_EMPTY);
    VARIANT headers = NullString();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // COM wants the arguments last first. The handler's order is object, URL, flags, frame name,
    // post data, headers, cancel, so cancel sits in slot 0 and the object in slot 6.
    std::array<VARIANT, 7> arguments{
        Reference(&cancel), Reference(&headers),  Reference(&postData), Reference(&frameName),
        Reference(&flags),  Reference(&urlValue), Dispatch(who.object),
    };
    Invoke(DISPID_BEFORENAVIGATE2, arguments);
    // The flags and post data start with nothing to free, but a sink may have stored a string or
    // an object in them through the reference.
    Free(urlValue, flags, frameName, postData, headers);
    bool cancelled = cancel != VARIANT_FALSE;
    BrowserEvent event = Named(DISPID_BEFORENAVIGATE2, "BeforeNavigate2");
    event.url = url;
    event.frame = who.frame;
    event.cancelled = cancelled;
    Tell(std::move(event));
    return cancelled;
}

void EventSource::NavigateComplete2(const Navigating& who, const std::string& url) {
    WithUrl(DISPID_NAVIGATECOMPLETE2, "NavigateComplete2", who, url);
}

void EventSource::DocumentComplete(const Navigating& who, const std::string& url) {
    WithUrl(DISPID_DOCUMENTCOMPLETE, "DocumentComplete", who, url);
}

void EventSource::DownloadComplete() {
    Invoke(DISPID_DOWNLOADCOMPLETE, {});
    Tell(Named(DISPID_DOWNLOADCOMPLETE, "DownloadComplete"));
}

void EventSource::ProgressChange(LONG progress, LONG progressMax) {
    // Last argument first: for a progress of 30 out of 100, slot 0 holds 100 and slot 1 holds 30.
    std::array<VARIANT, 2> arguments{Long(progressMax), Long(progress)};
    Invoke(DISPID_PROGRESSCHANGE, arguments);
    BrowserEvent event = Named(DISPID_PROGRESSCHANGE, "ProgressChange");
    event.progress = progress;
    event.progressMax = progressMax;
    Tell(std::move(event));
}

void EventSource::StatusTextChange(const std::string& text) {
    WithText(DISPID_STATUSTEXTCHANGE, "StatusTextChange", text);
}

void EventSource::TitleChange(const std::string& text) {
    WithText(DISPID_TITLECHANGE, "TitleChange", text);
}

void EventSource::CommandStateChange(LONG command, bool enable) {
    // Enable is the second argument and so takes slot 0; the command number takes slot 1.
    std::array<VARIANT, 2> arguments{Bool(enable), Long(command)};
    Invoke(DISPID_COMMANDSTATECHANGE, arguments);
    BrowserEvent event = Named(DISPID_COMMANDSTATECHANGE, "CommandStateChange");
    event.command = command;
    event.enable = enable;
    Tell(std::move(event));
}

void EventSource::OnQuit() {
    Invoke(DISPID_ONQUIT, {});
    Tell(Named(DISPID_ONQUIT, "OnQuit"));
}

void EventSource::Invoke(DISPID dispid, std::span<VARIANT> arguments) {
    // There are no named arguments, so a sink can tell the arguments apart only by their position
    // in the array.
    DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    // Keeps the window marked as busy while sinks run, since one of them may show a dialog or
    // dispatch messages.
    CallDepth::Scope calling(m_depth);
    // A sink that refuses an event changes nothing for the others.
    m_point.ForEachSink<IDispatch>([&](IDispatch* sink) {
        (void)sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                           nullptr);
    });
}

void EventSource::Tell(BrowserEvent event) {
    // Calling an empty std::function would throw, so a window without an observer stops here.
    if (m_observer) {
        m_observer(event);
    }
}

// The URL goes by reference, so its variant has to live through Invoke and be freed after it. What
// a sink writes there does not reach the observer, which is told the original URL.
void EventSource::WithUrl(DISPID dispid, const char* name, const Navigating& who,
                          const std::string& url) {
    VARIANT urlValue = String(url);
    std::array<VARIANT, 2> arguments{Reference(&urlValue), Dispatch(who.object)};
    Invoke(dispid, arguments);
    Free(urlValue);
    BrowserEvent event = Named(dispid, name);
    event.url = url;
    event.frame = who.frame;
    Tell(std::move(event));
}

void EventSource::WithText(DISPID dispid, const char* name, const std::string& text) {
    // The text goes by value: the string stays owned by this array and is freed once the sinks
    // have returned.
    std::array<VARIANT, 1> arguments{String(text)};
    Invoke(dispid, arguments);
    Free(arguments[0]);
    BrowserEvent event = Named(dispid, name);
    event.text = text;
    Tell(std::move(event));
}
