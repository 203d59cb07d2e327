// The navigation check's prompt rows: the driver asks the user while the browser's event waits,
// and the answer decides the navigation, the current result and the setting.

#include "platform/automation/Settle.h"
#include "server/resources/resource.h"
#include "tests/server/ui/DialogFixture.h"

namespace {

using namespace automation;

// Sends navigation events to the driver while a Person answers each prompt from a second thread,
// then checks the event's cancel flag, the driver's current result and the saved setting. One
// driver and one browser serve the whole table, so each row first resets the setting and plants a
// marker result. The last row stores "Yes", and the check after the loop depends on that, so the
// order of the rows matters there.
class PromptRows : public DialogTest {
protected:
    void SetSetting(const char* value) { SetIgnoreUnknown(m_dir.Dir(), value); }

    PolicySite m_site{TestDirectoryName()};
};

// The close box is not the same as "Cancel". It ends a prompt with id 2, which is "Proceed" in the
// warn prompt and "Cancel" in the other two, so warn.html goes on while inform.html and
// nopolicy.html are cancelled.
TEST_F(PromptRows, TheAnswerDecidesTheNavigation) {
    struct Case {
        const char* page;
        const char* caption;
        bool tick;
        const char* button; // null: the close box
        bool cancelled;
        const char* setting; // "IgnoreUnknown" afterwards; null: no settings file
    } cases[] = {
        {"warn.html", "Warning from P3P User Agent", false, "Proceed", false, nullptr},
        {"warn.html", "Warning from P3P User Agent", false, "Cancel", true, nullptr},
        {"warn.html", "Warning from P3P User Agent", false, nullptr, false, nullptr},
        {"inform.html", "Information from P3P User Agent", false, "Proceed", false, nullptr},
        {"inform.html", "Information from P3P User Agent", false, "Cancel", true, nullptr},
        {"inform.html", "Information from P3P User Agent", false, nullptr, true, nullptr},
        {"nopolicy.html", "P3P Warning", false, "Proceed", false, nullptr},
        {"nopolicy.html", "P3P Warning", true, "Cancel", true, nullptr},
        {"nopolicy.html", "P3P Warning", true, nullptr, true, nullptr},
        {"nopolicy.html", "P3P Warning", true, "Proceed", false, "Yes"},
    };
    ComPtr<TestBrowser> browser = ComPtr<TestBrowser>::Adopt(new TestBrowser);
    browser->m_window = m_browserWindow;
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    ASSERT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(browser.Get())));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.tick ? " ticked, " : ", ") +
                     (c.button != nullptr ? c.button : "close box"));
        SetSetting(nullptr);
        auto marker = std::make_unique<CP3P_Rule>();
        marker->m_behavior = "previous";
        // Kept before the move so that the result can be compared by identity: a cancelled
        // navigation must leave this very object in place, one that goes on must leave null.
        const CP3P_Rule* previous = marker.get();
        driver->SetCurrentResult(std::move(marker));
        bool cancelled = false;
        {
            // Declared before the person, so the block's end joins the person's thread first and
            // the checks below see a finished answer.
            Guard guard;
            Person person([&] {
                HWND prompt = WaitForWindow(c.caption);
                Settle(prompt);
                EXPECT_FALSE(IsWindowEnabled(m_browserWindow));
                if (c.tick) {
                    EXPECT_TRUE(TickCheckBox(prompt, IDC_ALWAYS_ACCESS).ok);
                }
                Outcome answered =
                    c.button != nullptr ? PressButton(prompt, c.button) : PressCloseBox(prompt);
                EXPECT_TRUE(answered.ok) << answered.reason;
            });
            cancelled = browser->BeforeNavigate2(m_site.URL(c.page));
        }
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(driver->GetCurrentResult(), c.cancelled ? previous : nullptr);
        EXPECT_TRUE(IsWindowEnabled(m_browserWindow));
        std::optional<std::string> settings = ReadTextFile(m_dir.File("P3P.ini"));
        // A tick alone must not create the file; only the row that ticks and proceeds does.
        if (c.setting == nullptr) {
            EXPECT_FALSE(settings) << *settings;
        } else {
            EXPECT_EQ(ReadSetting("General", "IgnoreUnknown", "No"), c.setting);
        }
    }
    // The prompt is not shown again once the user asked for that.
    EXPECT_FALSE(browser->BeforeNavigate2(m_site.URL("nopolicy.html")));
    driver->SetSite(nullptr);
}

} // namespace
