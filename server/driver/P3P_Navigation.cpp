// The driver's part in a navigation: the check before it starts, and the evaluation of the
// page once it has loaded.

#include "server/discovery/P3P_Lookup.h"
#include "server/discovery/P3P_Settings.h"
#include "server/driver/BrowserText.h"
#include "server/driver/IEEvents.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/preferences/P3P_Pref.h"
#include "server/ui/Bar.h"
#include "server/ui/P3P_DialogInform.h"
#include "server/ui/P3P_DialogStatus.h"
#include "server/ui/P3P_DialogUnknown.h"
#include "server/ui/P3P_DialogWarn.h"

namespace {

// Every prompt's default button ends it with this id: "&Cancel" in the warn prompt, "&Proceed"
// in the inform and no-policy prompts.
constexpr INT_PTR kDefaultButton = 1;

// The result of a page without a policy.
std::unique_ptr<CP3P_Rule> UnknownResult() {
    auto result = std::make_unique<CP3P_Rule>();
    result->m_behavior = CopyString("unknown");
    return result;
}

// A warn or inform prompt about the result; the driver lets its "&View Policy..." open a viewer.
template <class Dialog>
INT_PTR AskAbout(std::unique_ptr<CP3P_Rule> rule, CP3P_BrowserDriver* driver, HWND browserWindow) {
    Dialog dialog;
    dialog.SetBrowserWindow(browserWindow);
    dialog.SetRule(std::move(rule));
    dialog.SetDriver(driver);
    return dialog.Execute(true, true);
}

} // namespace

void CP3P_BrowserDriver::CheckNavigation(LPDISPATCH, VARIANT* url, VARIANT*, VARIANT*, VARIANT*,
                                         VARIANT*, BOOL* cancel) {
    std::unique_ptr<CP3P_Rule> previous = std::move(m_currentResult);
    m_targetURL = TextOf(url);
    m_completedURL.clear();
    HWND browserWindow = GetBrowserWindow();
    CP3P_Policy* policy = FindPagePolicy(m_targetURL, false);
    bool goesOn =
        policy != nullptr ? NavigationGoesOn(policy, browserWindow) : NoPolicyGoesOn(browserWindow);
    if (!goesOn) {
        *cancel = TRUE;
        // The page stays, and with it its result, over any that a check nested in a prompt
        // set meanwhile.
        m_currentResult = std::move(previous);
    }
}

bool CP3P_BrowserDriver::NavigationGoesOn(CP3P_Policy* policy, HWND browserWindow) {
    std::unique_ptr<CP3P_Rule> result = GetPref().Evaluate(*policy);
    // No rule matched, the set has none, or the policy document could not be had: nothing
    // speaks against the page, so it loads as for a behavior the check does not know.
    if (result == nullptr) {
        return true;
    }
    const OptionalText behavior = result->m_behavior;
    if (StringsEqual(behavior, "accept")) {
        return true;
    }
    if (StringsEqual(behavior, "reject")) {
        return false;
    }
    if (StringsEqual(behavior, "warn")) {
        return AskUser(Prompt::Warn, browserWindow, std::move(result)).id != kDefaultButton;
    }
    if (StringsEqual(behavior, "inform")) {
        return AskUser(Prompt::Inform, browserWindow, std::move(result)).id == kDefaultButton;
    }
    return true;
}

bool CP3P_BrowserDriver::NoPolicyGoesOn(HWND browserWindow) {
    if (!StringsEqual(ReadSetting("General", "IgnoreUnknown", "No"), "No")) {
        return true;
    }
    PromptAnswer answer = AskUser(Prompt::NoPolicy, browserWindow, nullptr);
    if (answer.id != kDefaultButton) {
        return false;
    }
    if (answer.alwaysAccess) {
        // A write that fails only means that the prompt comes again next time.
        static_cast<void>(WriteSetting("General", "IgnoreUnknown", "Yes"));
    }
    return true;
}

// The prompt lives for the question only, and its rule with it.
CP3P_BrowserDriver::PromptAnswer CP3P_BrowserDriver::AskUser(Prompt prompt, HWND browserWindow,
                                                             std::unique_ptr<CP3P_Rule> rule) {
    switch (prompt) {
    case Prompt::Warn:
        return {AskAbout<CP3P_DialogWarn>(std::move(rule), this, browserWindow), false};
    case Prompt::Inform:
        return {AskAbout<CP3P_DialogInform>(std::move(rule), this, browserWindow), false};
    case Prompt::NoPolicy:
        break;
    }
    CP3P_DialogUnknown dialog;
    dialog.SetBrowserWindow(browserWindow);
    INT_PTR id = dialog.Execute(true, true);
    return {id, dialog.GetAlwaysAccess()};
}

HWND CP3P_BrowserDriver::GetBrowserWindow() const {
    IWebBrowser2* browser = m_sink != nullptr ? m_sink->GetBrowser() : nullptr;
    SHANDLE_PTR window = 0;
    if (browser == nullptr || FAILED(browser->get_HWND(&window))) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(window);
}

void CP3P_BrowserDriver::NavigationCompleted(VARIANT* url) {
    m_completedURL = TextOf(url);
}

void CP3P_BrowserDriver::ProgressChanged(LONG progress, LONG progressMax) {
    if (progress == 0 && progressMax == 0 && !m_completedURL.empty()) {
        EvaluateCurrentPage();
    }
}

void CP3P_BrowserDriver::EvaluateCurrentPage() {
    CP3P_Policy* policy = FindPagePolicy(GetLocationURL(), true);
    std::unique_ptr<CP3P_Rule> result = policy != nullptr ? GetPref().Evaluate(*policy) : nullptr;
    // A policy that no rule matches, or whose document could not be had, tells the user as
    // little as no policy at all: the page is shown as unknown. No result would leave the
    // previous page's result showing.
    if (result == nullptr) {
        result = UnknownResult();
    }
    SetCurrentResult(std::move(result));
}

void CP3P_BrowserDriver::SetCurrentResult(std::unique_ptr<CP3P_Rule> result) {
    m_currentResult = std::move(result);
    if (m_band != nullptr) {
        m_band->SetStatus(m_currentResult.get());
    }
    // The panel owns what it is given: a copy of its own.
    if (m_statusPanel != nullptr) {
        m_statusPanel->UpdateStatus(m_currentResult != nullptr ? m_currentResult->Clone()
                                                               : nullptr);
    }
}

std::string CP3P_BrowserDriver::GetLocationURL() const {
    IWebBrowser2* browser = m_sink != nullptr ? m_sink->GetBrowser() : nullptr;
    BSTR location = nullptr;
    std::string url;
    if (browser != nullptr && SUCCEEDED(browser->get_LocationURL(&location))) {
        url = TextOf(location);
    }
    SysFreeString(location);
    return url;
}
