#pragma once

// The browser driver: the object through which the system takes part in one browser window.
// The browser creates one per window as its helper object and hands it the window's browser
// object as its site; the driver then receives the window's navigations through its event
// sink, decides each one before it starts, and evaluates the page shown once it has loaded.
// The toolbar button's command reaches a second object of the same class, which finds the
// helper object of its window by the window's thread.

#include "platform/browser/Html.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/OleInterfaces.h"
#include "server/preferences/P3P_Rule.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CBar;
class CIEEvents;
class CP3P_Dialog;
class CP3P_DialogStatus;
class CP3P_Policy;

class CP3P_BrowserDriver final : public IObjectWithSite, public IOleCommandTarget {
public:
    // One reference, which the creator owns.
    CP3P_BrowserDriver();
    CP3P_BrowserDriver(const CP3P_BrowserDriver&) = delete;
    CP3P_BrowserDriver& operator=(const CP3P_BrowserDriver&) = delete;

    // IUnknown, shared by both interfaces; IObjectWithSite is the object's identity.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IObjectWithSite. A site that answers IShellBrowser is not a browser window's: the object
    // stays unattached.
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;

    // IOleCommandTarget: every command is supported and enabled; Exec is the toolbar button's
    // command, which shows the status panel of the helper object of this thread.
    HRESULT QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                        OLECMDTEXT* text) override;
    HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, VARIANT* input,
                 VARIANT* output) override;

    // Null while the driver is not attached to a browser.
    CIEEvents* GetSink() const { return m_sink; }
    // Called by the band of this window when it pairs with the driver.
    void SetBand(CBar* band) { m_band = band; }

    // "BeforeNavigate2": decides whether the navigation may go on; sets *cancel to refuse it.
    void CheckNavigation(LPDISPATCH disp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                         VARIANT* postData, VARIANT* headers, BOOL* cancel);
    // "NavigateComplete2": remembers the URL that the window now shows.
    void NavigationCompleted(VARIANT* url);
    // "ProgressChange": with 0 of 0 the download has come to rest and the page is evaluated.
    void ProgressChanged(LONG progress, LONG progressMax);
    // Looks up the policy of the page shown and makes its evaluation the current result.
    void EvaluateCurrentPage();
    // Takes ownership of the result, which replaces the one before.
    void SetCurrentResult(std::unique_ptr<CP3P_Rule> result);
    // The URL of the page that the browser window shows; empty when the browser cannot say.
    std::string GetLocationURL() const;

    // The result for the page shown; null before the first evaluation and while a navigation
    // check runs.
    const CP3P_Rule* GetCurrentResult() const { return m_currentResult.get(); }

    // The browser's top-level window, which the prompts disable and the status panel sits
    // beside; null when the driver is not attached or the browser cannot say.
    HWND GetBrowserWindow() const;

    // The toolbar button's command: creates the status panel on first use, then puts it beside
    // the browser window, shows it and raises it.
    void ShowStatusPanel();
    // The panel's window was closed: the panel is destroyed.
    void OnStatusPanelClosed(CP3P_DialogStatus* panel);
    // The status panel, null while there is none.
    CP3P_DialogStatus* GetStatusPanel() const { return m_statusPanel.get(); }
    // Deletes a dialog that owns itself (a policy viewer whose window closed); nothing for null.
    void ReleaseDialog(CP3P_Dialog* dialog);
    // The link check of the status panel: marks (true) or unmarks (false) every anchor of the
    // window's document by what the stored references and the rules say of its target.
    void CheckLinks(bool mark);
    // The mark of a link's target: 1 when no stored reference covers it, 2 when its policy is
    // warned or informed about, 3 when it is rejected, 0 otherwise.
    int LinkMark(const std::string& target);
    // Gives the text of the anchor the colour of the mark; -1 takes any colour away.
    void MarkLink(IHTMLElement* element, int code, IHTMLDocument2* document);

private:
    ~CP3P_BrowserDriver();

    enum class Prompt { Warn, Inform, NoPolicy };
    struct PromptAnswer {
        INT_PTR id;
        bool alwaysAccess;
    };

    // Runs the prompt over the browser window until the user answers. A prompt that cannot be
    // shown answers something other than 1, which each row of the decision takes as it takes 2.
    PromptAnswer AskUser(Prompt prompt, HWND browserWindow, std::unique_ptr<CP3P_Rule> rule);

    bool NavigationGoesOn(CP3P_Policy* policy, HWND browserWindow);
    bool NoPolicyGoesOn(HWND browserWindow);
    // Disconnects and lets go of the sink, if there is one.
    void DropSink();

    std::atomic<ULONG> m_refCount{1};
    CIEEvents* m_sink = nullptr;
    CBar* m_band = nullptr;
    // In the toolbar button's object: the helper object of the same thread, held by a
    // reference so that it outlives the button's use of it.
    CP3P_BrowserDriver* m_partner = nullptr;
    DWORD m_threadId = 0;
    std::string m_targetURL;
    std::string m_completedURL;
    std::unique_ptr<CP3P_DialogStatus> m_statusPanel;
    std::unique_ptr<CP3P_Rule> m_currentResult;
    // The link check's marks by reference, valid for one generation of the preference set.
    struct LinkMarkMemo {
        int code;
        // False when the policy's document could not be had: another link check tries again.
        bool lasting;
    };
    std::unordered_map<const CP3P_Policy*, LinkMarkMemo> m_linkMarks;
    std::uint64_t m_linkMarksGeneration = 0;
};

// The first helper object waiting under the thread's id, taken out of the waiting list; null
// when none waits there. The caller gets no reference of its own.
CP3P_BrowserDriver* TakeWaitingDriver(DWORD threadId);
