// The link check with the driver's objects in the test's process, on documents of the browser
// host's document model, as the status panel's "Check Links" and "UnCheck" run it. The stored
// references come from visits to the loopback policy site, as a browser would have made them.

#include "browser/document/Document.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "tests/server/driver/DriverFixture.h"

#include <algorithm>
#include <libxml/tree.h>

namespace {

class LinkCheck : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        WriteTextFile(m_dir.File("P3P.ini"), "[General]\nIgnoreUnknown=Yes\n");
        m_browser = NewBrowser();
        m_driver = AttachedDriver(m_browser.Get());
        for (const char* page : {"accept.html", "reject.html", "warn.html", "inform.html",
                                 "other.html", "nomatch.html", "missing.html", "nopolicy.html"}) {
            m_browser->Navigate(m_site.URL(page));
        }
    }
    void TearDown() override {
        m_driver->SetSite(nullptr);
        m_driver.Reset();
        m_browser.Reset();
        DriverTest::TearDown();
    }

    // The page the browser shows, with the anchors given as their href attributes (none: a
    // named anchor).
    Document& Show(const std::vector<const char*>& hrefs) {
        std::string html = "<body>";
        for (const char* href : hrefs) {
            html += href != nullptr ? std::string("<a href='") + href + "'>link</a> "
                                    : std::string("<a name=here>named</a> ");
        }
        m_document = std::make_unique<Document>(m_site.URL("links.html"),
                                                ParseHtml(html + "</body>", std::nullopt));
        m_browser->m_document = ComPtr<IDispatch>(m_document->Automation());
        return *m_document;
    }

    std::vector<std::string> Colours() const {
        std::vector<std::string> colours;
        for (NodeIndex anchor : m_document->Anchors()) {
            const std::string* colour = m_document->BackgroundShown(anchor);
            colours.push_back(colour != nullptr ? *colour : "-");
        }
        return colours;
    }

    PolicySite m_site{TestDirectoryName()};
    ComPtr<TestBrowser> m_browser;
    ComPtr<CP3P_BrowserDriver> m_driver;
    std::unique_ptr<Document> m_document;
};

TEST_F(LinkCheck, EachLinkIsMarkedByWhatItsTargetsPolicyGets) {
    struct Case {
        const char* href;
        const char* colour;
    } cases[] = {
        {"accept.html", "-"},
        {"reject.html", "RED"},
        {"warn.html", "PINK"},
        {"inform.html", "PINK"},
        // A behavior none of the four, a policy no rule matches, a policy that cannot be had.
        {"other.html", "-"},
        {"nomatch.html", "-"},
        {"missing.html", "-"},
        {"missing.html", "-"},
        // Known to have no policy, never visited, and a named anchor (the empty target).
        {"nopolicy.html", "YELLOW"},
        {"unvisited.html", "YELLOW"},
        {nullptr, "YELLOW"},
        {"reject.html", "RED"},
    };
    std::vector<const char*> hrefs;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        hrefs.push_back(c.href);
        expected.push_back(c.colour);
    }
    Show(hrefs);
    const int missing = m_site.Requests("policy/missing.xml");
    const int reject = m_site.Requests("reject.html");

    m_driver->CheckLinks(true);
    EXPECT_EQ(Colours(), expected);
    // No request for any link's target; a policy that cannot be had is asked for once a check.
    EXPECT_EQ(m_site.Requests("reject.html"), reject);
    EXPECT_EQ(m_site.Requests("unvisited.html"), 0);
    EXPECT_EQ(m_site.Requests("policy/missing.xml"), missing + 1);
    m_driver->CheckLinks(true);
    EXPECT_EQ(Colours(), expected);
    EXPECT_EQ(m_site.Requests("policy/missing.xml"), missing + 2);

    m_driver->CheckLinks(false);
    EXPECT_EQ(Colours(), std::vector<std::string>(expected.size(), "-"));
}

TEST_F(LinkCheck, UnmarkingTakesEveryColourAway) {
    Document& document = Show({"accept.html", "unvisited.html", nullptr});
    // Colours the check did not set go too.
    for (NodeIndex anchor : document.Anchors()) {
        document.SetBackground(anchor, "LIME");
    }
    m_driver->CheckLinks(false);
    EXPECT_EQ(Colours(), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(LinkCheck, ARuleAddedChangesTheNextCheck) {
    Show({"accept.html", "warn.html"});
    m_driver->CheckLinks(true);
    EXPECT_EQ(Colours(), (std::vector<std::string>{"-", "PINK"}));
    CP3P_Policy* accepted = CP3P_PolicyStore::GetStore().FindCovering(m_site.URL("accept.html"));
    ASSERT_NE(accepted, nullptr);
    ASSERT_TRUE(GetPref().AddRule("reject", xmlDocGetRootElement(accepted->GetDocument())));
    m_driver->CheckLinks(true);
    EXPECT_EQ(Colours(), (std::vector<std::string>{"RED", "PINK"}));
}

TEST_F(LinkCheck, MarkLinkColoursOnlyAnAnchorOfItsDocument) {
    Document& document = Show({"accept.html", "warn.html"});
    ComPtr<IHTMLDocument2> html;
    ASSERT_HR(S_OK, document.Automation()->QueryInterface(IID_IHTMLDocument2, html.PutVoid()));
    auto elementOf = [](Document& owner, size_t anchor) {
        ComPtr<IHTMLElementCollection> all;
        ComPtr<IDispatch> item;
        ComPtr<IHTMLElement> element;
        ComPtr<IHTMLDocument2> ownerHtml;
        EXPECT_HR(S_OK,
                  owner.Automation()->QueryInterface(IID_IHTMLDocument2, ownerHtml.PutVoid()));
        EXPECT_HR(S_OK, ownerHtml->get_all(all.Put()));
        const auto position = static_cast<LONG>(
            std::find(owner.Elements()->begin(), owner.Elements()->end(), owner.Anchors()[anchor]) -
            owner.Elements()->begin());
        EXPECT_HR(S_OK, all->item(LongVariant(position), LongVariant(0), item.Put()));
        EXPECT_HR(S_OK, item->QueryInterface(IID_IHTMLElement, element.PutVoid()));
        return element;
    };
    m_driver->MarkLink(elementOf(document, 1).Get(), 3, html.Get());
    EXPECT_EQ(Colours(), (std::vector<std::string>{"-", "RED"}));
    // An element of another document leaves the range where it was, and nothing is coloured.
    Document other(m_site.URL("other.html"), ParseHtml("<a href=x>x</a>", std::nullopt));
    m_driver->MarkLink(elementOf(other, 0).Get(), 1, html.Get());
    EXPECT_EQ(Colours(), (std::vector<std::string>{"-", "RED"}));
    EXPECT_EQ(other.BackgroundShown(other.Anchors()[0]), nullptr);
    m_driver->MarkLink(nullptr, 1, html.Get());
}

TEST_F(LinkCheck, NothingHappensWithoutAnHtmlDocument) {
    // No document, one that is not HTML, and a driver that is not attached.
    m_driver->CheckLinks(true);
    m_browser->m_document = ComPtr<IDispatch>(static_cast<IWebBrowser2*>(m_browser.Get()));
    m_driver->CheckLinks(true);
    m_browser->m_document.Reset();
    Show({"unvisited.html"});
    ComPtr<CP3P_BrowserDriver> detached = NewDriver();
    detached->CheckLinks(true);
    EXPECT_EQ(Colours(), std::vector<std::string>{"-"});
    EXPECT_EQ(m_driver->LinkMark(""), 1);
}

} // namespace
