#pragma once

// The base of every dialog of the system: the prompts, the status panel and the policy viewer.
// It keeps the evaluation result that the dialog is about, the browser driver it reports to and
// the browser window that a prompt blocks, creates the dialog from the server's own resources as
// a modeless window without a parent, and runs the prompts' modal wait itself.

#include "platform/framework/Dialog.h"
#include "server/preferences/P3P_Rule.h"

#include <memory>

class CP3P_BrowserDriver;

class CP3P_Dialog : public CDialog {
public:
    explicit CP3P_Dialog(UINT templateId);
    // Deletes the rule; the framework then destroys the window.
    ~CP3P_Dialog() override;

    // The dialog owns the rule from now on.
    void SetRule(std::unique_ptr<CP3P_Rule> rule) { m_rule = std::move(rule); }
    void SetDriver(CP3P_BrowserDriver* driver) { m_driver = driver; }
    void SetBrowserWindow(HWND window) { m_browserWindow = window; }

    // Creates the window (hidden, as the templates are), shows it when asked and, when modal,
    // waits with the browser window disabled until the dialog has ended. Returns the id the
    // dialog ended with; kNotCreated when the window could not be made, and then nothing waits.
    virtual int Execute(bool modal, bool show);

    // Whether Execute made the window and it still exists.
    bool HasWindow() const;

    // Opens a policy viewer on a copy of the rule; nothing without a rule or a policy reference.
    void OnViewPolicy();

    static constexpr int kNotCreated = -1;

protected:
    std::unique_ptr<CP3P_Rule> m_rule;
    HWND m_browserWindow = nullptr;
    CP3P_BrowserDriver* m_driver = nullptr;

private:
    void RunModalLoop();
};
