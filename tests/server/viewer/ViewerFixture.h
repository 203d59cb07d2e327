#pragma once

// Policy viewers opened on results of a small ruleset, and a person's reading of their tree.

#include "server/viewer/P3P_PolicyView.h"
#include "tests/server/ui/DialogFixture.h"

// The first rule informs about contact with the site's own recipients and matches two leaves in
// two branches; the second accepts any policy as one leaf.
inline constexpr const char* kViewerRules =
    "<RULESET xmlns:a='http://www.w3.org/TR/APPEL'>"
    "<a:RULE behavior='inform'><POLICY><STATEMENT><PURPOSE><contact/></PURPOSE>"
    "<RECIPIENT><ours/></RECIPIENT></STATEMENT></POLICY></a:RULE>"
    "<a:RULE behavior='accept'><POLICY/></a:RULE>"
    "</RULESET>";

// Matched by the first rule.
inline constexpr const char* kContactPolicy =
    "<POLICY><ENTITY><DATA-GROUP><DATA ref='#business.name'>Shop</DATA></DATA-GROUP></ENTITY>"
    "<DISCLOSURE discuri='http://example.com/privacy.html' access='none'/>"
    "<STATEMENT><PURPOSE><current/><contact required='opt-in'/></PURPOSE>"
    "<RECIPIENT><ours/></RECIPIENT></STATEMENT></POLICY>";

// Matched by the second rule only.
inline constexpr const char* kCurrentPolicy =
    "<POLICY><STATEMENT><PURPOSE><current/></PURPOSE><RECIPIENT><ours/></RECIPIENT>"
    "</STATEMENT></POLICY>";

class ViewerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_driver = NewDriver();
    }
    void TearDown() override {
        m_driver = nullptr;
        DialogTest::TearDown();
    }
    std::string Rules() const override { return kViewerRules; }

    // A viewer as a dialog's "View Policy" opens it; it deletes itself when it is closed.
    HWND OpenViewer(std::unique_ptr<CP3P_Rule> rule) {
        auto* viewer = new CP3P_PolicyView;
        viewer->SetRule(std::move(rule));
        viewer->SetDriver(m_driver.Get());
        viewer->Execute(false, true);
        EXPECT_TRUE(viewer->HasWindow());
        return viewer->m_hWnd;
    }

    ComPtr<CP3P_BrowserDriver> m_driver;
};
