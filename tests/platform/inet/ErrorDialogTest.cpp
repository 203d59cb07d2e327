#include "platform/automation/Automation.h"
#include "platform/inet/Inet.h"
#include "platform/window/Dialog.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/support/Guard.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace automation;

constexpr const char* kCaption = "Enter Network Password";
constexpr const char* kPassword = "s3cret-pa55";
// "alice:s3cret-pa55" in base64.
constexpr const char* kAuthorization = "Basic YWxpY2U6czNjcmV0LXBhNTU=";

int FieldId(HWND dialog, bool password) {
    for (const ControlInfo& c : ListControls(dialog)) {
        DWORD style = static_cast<DWORD>(GetWindowLongA(c.window, GWL_STYLE));
        if (c.className == "Edit" && ((style & ES_PASSWORD) != 0) == password) {
            return c.id;
        }
    }
    return 0;
}

struct Exchange {
    DWORD answer = 0;
    DWORD firstStatus = 0;
    DWORD finalStatus = 0;
    std::string body;
};

// A request that meets 401 and asks the error dialog, as the page lookup does.
Exchange Fetch(const std::string& url) {
    Exchange result;
    DWORD service = 0;
    std::string server, object;
    INTERNET_PORT port = 0;
    EXPECT_TRUE(AfxParseURL(url.c_str(), service, server, object, port));
    CInternetSession session("P3P_WWW");
    std::unique_ptr<CHttpConnection> connection = session.GetHttpConnection(server.c_str(), port);
    std::unique_ptr<CHttpFile> request = connection->OpenRequest(
        "GET", object.c_str(), nullptr, 1, nullptr, nullptr, INTERNET_FLAG_NO_AUTO_REDIRECT);
    request->SendRequest();
    EXPECT_TRUE(request->QueryInfoStatusCode(result.firstStatus));
    result.finalStatus = result.firstStatus;
    if (result.firstStatus == HTTP_STATUS_DENIED) {
        result.answer = request->ErrorDlg(nullptr, ERROR_INTERNET_INCORRECT_PASSWORD,
                                          FLAGS_ERROR_UI_FLAGS_GENERATE_DATA |
                                              FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS);
        if (result.answer == ERROR_INTERNET_FORCE_RETRY) {
            request->SendRequest();
            EXPECT_TRUE(request->QueryInfoStatusCode(result.finalStatus));
        }
    }
    char chunk[256];
    while (UINT read = request->Read(chunk, sizeof chunk)) {
        result.body.append(chunk, read);
    }
    return result;
}

bool AnyFileHolds(const std::string& root, const std::string& secret) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            std::optional<std::string> content = ReadTextFile(entry.path().string());
            if (content && content->find(secret) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SENTRANE_PLATFORM_ROOT", m_root.Path().c_str(), 1);
        m_server.Routes().Get("/secret",
                              [](const httplib::Request& request, httplib::Response& response) {
                                  if (request.get_header_value("Authorization") == kAuthorization) {
                                      response.set_content("welcome", "text/plain");
                                      return;
                                  }
                                  response.status = 401;
                                  response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
                              });
        m_server.Start();
    }

    TempDir m_root;
    HttpServer m_server;
};

TEST_F(ErrorDialog, OkSendsTheRequestAgainWithTheCredentialsAndKeepsThemNowhere) {
    Guard guard;
    // A window of this thread: the requester has a person in front of it.
    HWND browser = CreateWindowExA(0, "#32770", "Browser", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                   300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(browser, nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::thread person([port = m_server.Port()] {
        HWND dialog = WaitForWindow(kCaption);
        bool showsServer = false;
        for (const ControlInfo& c : ListControls(dialog)) {
            showsServer |= c.text == "127.0.0.1";
        }
        EXPECT_TRUE(showsServer) << "port " << port;
        EXPECT_TRUE(TypeText(dialog, FieldId(dialog, false), "alice").ok);
        EXPECT_TRUE(TypeText(dialog, FieldId(dialog, true), kPassword).ok);
        for (const ControlInfo& c : ListControls(dialog)) {
            EXPECT_EQ(c.text.find(kPassword), std::string::npos) << "readable from " << c.id;
        }
        Outcome pressed = PressButton(dialog, "OK");
        EXPECT_TRUE(pressed.ok) << pressed.reason;
    });
    Exchange result = Fetch(m_server.URL("/secret"));
    person.join();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.firstStatus, 401u);
    EXPECT_EQ(result.answer, ERROR_INTERNET_FORCE_RETRY);
    EXPECT_EQ(result.finalStatus, 200u);
    EXPECT_EQ(result.body, "welcome");
    EXPECT_TRUE(IsWindowEnabled(browser)) << "the owner takes input again";
    EXPECT_EQ(FindWindowByCaption(kCaption), nullptr) << "the dialog went with its answer";
    EXPECT_EQ(out.find(kPassword), std::string::npos);
    EXPECT_EQ(err.find(kPassword), std::string::npos);
    EXPECT_FALSE(AnyFileHolds(m_root.Path(), kPassword));
    DestroyWindow(browser);
}

TEST_F(ErrorDialog, CancelDeclinesAndAThreadWithoutWindowsDeclinesAtOnce) {
    Guard guard;
    HWND browser = CreateWindowExA(0, "#32770", "Browser", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                   300, 200, nullptr, nullptr, nullptr, nullptr);
    std::thread person([] {
        Outcome pressed = PressButton(WaitForWindow(kCaption), "Cancel");
        EXPECT_TRUE(pressed.ok) << pressed.reason;
    });
    Exchange cancelled = Fetch(m_server.URL("/secret"));
    person.join();
    EXPECT_EQ(cancelled.answer, ERROR_CANCELLED);
    EXPECT_EQ(cancelled.finalStatus, 401u);
    DestroyWindow(browser);

    int before = m_server.RequestCount();
    Exchange headless;
    std::thread([&] { headless = Fetch(m_server.URL("/secret")); }).join();
    EXPECT_EQ(headless.answer, ERROR_CANCELLED);
    EXPECT_EQ(m_server.RequestCount(), before + 1) << "declined without asking again";
}

} // namespace
