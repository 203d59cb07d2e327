// Pages made to hurt a browser: markup nested without end, a great many anchors, a download
// that never ends. The window must go on answering and end up showing what it can, within the
// limits that the README names.

#include "browser/document/HtmlParse.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/support/HttpServer.h"

#include <atomic>
#include <thread>

namespace {

// A site whose "/endless" page never ends: it sends a byte every few milliseconds for as long
// as the site lives; "/flood" sends as fast as it can. Each response's provider is called on
// one thread, so its flag needs no lock.
class HostileSite {
public:
    HostileSite() {
        std::string deep;
        for (int i = 0; i < 100000; ++i) {
            deep += "<div>";
        }
        Page("/deep", deep + "<a href=after>after</a>");
        std::string many = "<body>";
        for (int i = 0; i < 100000; ++i) {
            many += "<a href=p" + std::to_string(i) + ">link " + std::to_string(i) + "</a>\n";
        }
        Page("/many", many);
        Page("/calm", "<p>calm");
        Stream("/endless", 1, std::chrono::milliseconds(20));
        Stream("/flood", 64 << 10, std::chrono::milliseconds(0));
        m_server.Start();
    }
    // The streams end first, so that the server's threads can.
    ~HostileSite() { m_ending = true; }

    std::string URL(const std::string& path) const { return m_server.URL(path); }
    // Waits until the endless page has been asked for that often and is being sent, failing
    // after the bound.
    bool Sending(int requests) const {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_endless.load() < requests) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    void Page(const std::string& path, std::string body) {
        m_server.Routes().Get(path, [body](const httplib::Request&, httplib::Response& r) {
            r.set_content(body, "text/html");
        });
    }
    void Stream(const std::string& path, size_t chunk, std::chrono::milliseconds pause) {
        m_server.Routes().Get(
            path, [this, chunk, pause](const httplib::Request&, httplib::Response& response) {
                auto started = std::make_shared<bool>(false);
                response.set_chunked_content_provider(
                    "text/html", [this, chunk, pause, started](size_t, httplib::DataSink& sink) {
                        std::string bytes(chunk, 'x');
                        bool going = !m_ending && sink.write(bytes.data(), bytes.size());
                        if (!std::exchange(*started, true) && pause.count() > 0) {
                            ++m_endless;
                        }
                        std::this_thread::sleep_for(pause);
                        return going;
                    });
            });
    }

    std::atomic<bool> m_ending{false};
    std::atomic<int> m_endless{0};
    HttpServer m_server;
};

class Hostile : public BrowserTest {
protected:
    std::unique_ptr<BrowserWindow> Window() { return OpenWindow(m_recorder.Observer()); }

    std::string LastStatus() {
        std::string status;
        for (const BrowserEvent& event : m_recorder.Events()) {
            if (std::string(event.name) == "StatusTextChange") {
                status = event.text;
            }
        }
        return status;
    }

    EventRecorder m_recorder;
    HostileSite m_site;
};

TEST_F(Hostile, MarkupNestedWithoutEndIsCutAndSaysSo) {
    auto window = Window();
    ASSERT_TRUE(window);
    Reply<NavigationResult> reply = window->Navigate(m_site.URL("/deep"));
    ASSERT_EQ(reply.status, WaitStatus::Done);
    EXPECT_EQ(reply.value.outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(LastStatus(),
              "Done, but only the start of the page is shown: " + PageCutText(PageCut::Depth));
    // What lies beyond the cut is not shown.
    EXPECT_TRUE(window->Links().value.empty());
}

TEST_F(Hostile, AHundredThousandAnchorsAreAllThere) {
    auto window = Window();
    ASSERT_TRUE(window);
    Reply<NavigationResult> reply = window->Navigate(m_site.URL("/many"));
    ASSERT_EQ(reply.status, WaitStatus::Done);
    EXPECT_EQ(reply.value.outcome, NavigationOutcome::Loaded);
    EXPECT_EQ(LastStatus(), "Done");
    Reply<std::vector<LinkSummary>> links = window->Links();
    ASSERT_EQ(links.status, WaitStatus::Done);
    ASSERT_EQ(links.value.size(), 100000u);
    EXPECT_EQ(links.value.back().text, "link 99999");
    EXPECT_EQ(links.value.back().href, m_site.URL("/p99999"));
}

TEST_F(Hostile, APageThatIsTooLargeIsRefused) {
    auto window = Window();
    ASSERT_TRUE(window);
    Reply<NavigationResult> reply = window->Navigate(m_site.URL("/flood"));
    ASSERT_EQ(reply.status, WaitStatus::Done);
    EXPECT_EQ(reply.value.outcome, NavigationOutcome::Failed);
    EXPECT_EQ(reply.value.error, "the page is larger than the browser takes");
}

// While the download goes on, the window answers, another navigation takes its place, and the
// window closes without waiting for it.
TEST_F(Hostile, APageThatNeverEndsKeepsNothingWaiting) {
    auto window = Window();
    ASSERT_TRUE(window);
    Reply<NavigationResult> endless;
    std::thread opening([&] { endless = window->Navigate(m_site.URL("/endless")); });
    EXPECT_TRUE(m_site.Sending(1));
    EXPECT_EQ(window->Location().status, WaitStatus::Done);
    Reply<NavigationResult> calm = window->Navigate(m_site.URL("/calm"));
    opening.join();
    EXPECT_EQ(endless.status, WaitStatus::Done);
    EXPECT_EQ(endless.value.outcome, NavigationOutcome::Superseded);
    ASSERT_EQ(calm.status, WaitStatus::Done);
    EXPECT_EQ(calm.value.outcome, NavigationOutcome::Loaded);

    std::thread again([&] { endless = window->Navigate(m_site.URL("/endless")); });
    EXPECT_TRUE(m_site.Sending(2));
    EXPECT_EQ(window->Close(), WaitStatus::Done);
    again.join();
    EXPECT_EQ(endless.status, WaitStatus::WindowGone);
}

} // namespace
