// The navigation check and the page evaluation, with the browser's events raised against a
// loopback site whose pages declare policies.

#include "tests/server/driver/DriverFixture.h"

namespace {

class Navigation : public DriverTest {
protected:
    void SetSetting(const char* value) { SetIgnoreUnknown(m_dir.Dir(), value); }

    // The page shown, as the browser reports it loaded and at rest, without a check before.
    void Show(TestBrowser* browser, const std::string& url) {
        browser->m_location = url;
        browser->NavigateComplete2(url);
        browser->ProgressChange(0, 0);
    }

    PolicySite m_site{TestDirectoryName()};
};

TEST_F(Navigation, DecisionByBehavior) {
    // This binary carries no dialog templates, so no prompt can be made: each answers at once
    // with something other than its default button, without waiting. A warning then lets the
    // page load; an information or the no-policy prompt does not.
    struct Case {
        const char* page;
        const char* ignoreUnknown; // null: no settings file
        bool cancelled;
    } cases[] = {
        {"accept.html", nullptr, false},  {"reject.html", nullptr, true},
        {"warn.html", nullptr, false},    {"inform.html", nullptr, true},
        {"other.html", nullptr, false},   {"nomatch.html", nullptr, false},
        {"missing.html", nullptr, false}, {"nopolicy.html", nullptr, true},
        {"nopolicy.html", "No", true},    {"nopolicy.html", "no", false},
        {"nopolicy.html", "NO", false},   {"nopolicy.html", "", false},
        {"nopolicy.html", "Yes", false},  {"reject.html", "Yes", true},
    };
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) +
                     " IgnoreUnknown=" + (c.ignoreUnknown != nullptr ? c.ignoreUnknown : "(none)"));
        SetSetting(c.ignoreUnknown);
        driver->SetCurrentResult(Marker());
        const CP3P_Rule* previous = driver->GetCurrentResult();
        EXPECT_EQ(browser->BeforeNavigate2(m_site.URL(c.page)), c.cancelled);
        // A page that stays keeps its result; one that goes gets its own after loading.
        EXPECT_EQ(driver->GetCurrentResult(), c.cancelled ? previous : nullptr);
    }
    driver->SetSite(nullptr);
}

TEST_F(Navigation, CheckLeavesNoPolicyURLsToBeAskedAgain) {
    SetSetting("Yes");
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    EXPECT_FALSE(browser->BeforeNavigate2(m_site.URL("nopolicy.html")));
    EXPECT_FALSE(browser->BeforeNavigate2(m_site.URL("nopolicy.html")));
    EXPECT_EQ(m_site.Requests("nopolicy.html"), 2);
    // A policy found once is known from then on.
    EXPECT_FALSE(browser->BeforeNavigate2(m_site.URL("accept.html")));
    EXPECT_FALSE(browser->BeforeNavigate2(m_site.URL("accept.html")));
    EXPECT_EQ(m_site.Requests("accept.html"), 1);
    driver->SetSite(nullptr);
}

TEST_F(Navigation, PageEvaluationMakesTheCurrentResult) {
    struct Case {
        const char* page;
        const char* behavior;
        bool withPolicy;
    } cases[] = {
        {"accept.html", "accept", true},    {"reject.html", "reject", true},
        {"warn.html", "warn", true},        {"inform.html", "inform", true},
        {"other.html", "Accept", true},     {"nomatch.html", "unknown", false},
        {"missing.html", "unknown", false}, {"nopolicy.html", "unknown", false},
    };
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Show(browser.Get(), m_site.URL(c.page));
        const CP3P_Rule* result = driver->GetCurrentResult();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->m_behavior, c.behavior);
        EXPECT_EQ(result->GetPolicy() != nullptr, c.withPolicy);
        EXPECT_EQ(result->GetMatchedPolicy() != nullptr, c.withPolicy);
    }
    driver->SetSite(nullptr);
}

TEST_F(Navigation, PageWithoutPolicyIsRememberedByItsEvaluation) {
    SetSetting("Yes");
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    // The check asks, the evaluation asks again and remembers; later lookups ask no more.
    EXPECT_TRUE(browser->Navigate(m_site.URL("nopolicy.html")));
    EXPECT_EQ(m_site.Requests("nopolicy.html"), 2);
    EXPECT_EQ(driver->GetCurrentResult()->m_behavior, "unknown");
    EXPECT_TRUE(browser->Navigate(m_site.URL("nopolicy.html")));
    EXPECT_EQ(m_site.Requests("nopolicy.html"), 2);
    // A remembered page takes the no-policy row of the check even where a prompt is asked for.
    SetSetting("No");
    EXPECT_TRUE(browser->BeforeNavigate2(m_site.URL("nopolicy.html")));
    EXPECT_EQ(m_site.Requests("nopolicy.html"), 2);
    driver->SetSite(nullptr);
}

TEST_F(Navigation, EvaluationNeedsACompletedNavigationAndRest) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    browser->m_location = m_site.URL("accept.html");
    browser->ProgressChange(0, 0);
    EXPECT_EQ(driver->GetCurrentResult(), nullptr);

    browser->NavigateComplete2(browser->m_location);
    browser->ProgressChange(0, 100);
    EXPECT_EQ(driver->GetCurrentResult(), nullptr);
    EXPECT_EQ(m_site.Requests("accept.html"), 0);
    browser->ProgressChange(0, 0);
    const CP3P_Rule* first = driver->GetCurrentResult();
    ASSERT_NE(first, nullptr);
    // Every rest before the next check evaluates the page again.
    browser->ProgressChange(0, 0);
    EXPECT_NE(driver->GetCurrentResult(), first);
    EXPECT_EQ(driver->GetCurrentResult()->m_behavior, "accept");

    // A cancelled navigation completes nothing: the page and its result stay.
    const CP3P_Rule* shown = driver->GetCurrentResult();
    EXPECT_TRUE(browser->BeforeNavigate2(m_site.URL("reject.html")));
    browser->ProgressChange(0, 0);
    EXPECT_EQ(driver->GetCurrentResult(), shown);
    driver->SetSite(nullptr);
}

TEST_F(Navigation, EvaluationLooksAtThePageTheWindowShows) {
    ComPtr<TestBrowser> browser = NewBrowser();
    ComPtr<CP3P_BrowserDriver> driver = AttachedDriver(browser.Get());
    // A frame completes its navigation; the window still shows the warned page.
    browser->m_location = m_site.URL("warn.html");
    browser->NavigateComplete2(m_site.URL("accept.html"));
    browser->ProgressChange(0, 0);
    EXPECT_EQ(driver->GetCurrentResult()->m_behavior, "warn");

    browser->m_locationFails = true;
    browser->ProgressChange(0, 0);
    EXPECT_EQ(driver->GetCurrentResult()->m_behavior, "unknown");
    driver->SetSite(nullptr);
}

} // namespace
