#pragma once

// The server's dialogs in the test's own process: the driver's objects and the server's
// resources are linked into the test. Each test has a fresh data directory and platform root,
// a real top-level window that stands for the browser window, and results evaluated from
// policies whose copies lie in the data directory's cache.

#include "platform/automation/Automation.h"
#include "platform/window/Dialog.h"
#include "server/discovery/P3P_PolicyStore.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/driver/Sentrane.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/shell/ShellFixture.h"
#include "tests/server/driver/PolicySite.h"
#include "tests/server/driver/TestBrowser.h"
#include "tests/support/DataDir.h"
#include "tests/support/Guard.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A person who acts on the windows from a thread of their own while the test's thread runs a
// prompt's modal loop. An action is done once the window's thread has come to rest, so when the
// test's own work is over, Finish serves the thread's messages until the person has finished,
// as a browser window's thread goes back to its message loop.
class Person {
public:
    explicit Person(std::function<void()> act)
        : m_owner(GetCurrentThreadId()), m_thread([this, act = std::move(act)] {
              act();
              m_done = true;
              // Only wakes the owner: a loop of the owner's that runs meanwhile may take it.
              PostThreadMessageA(m_owner, WM_NULL, 0, 0);
          }) {}
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;
    ~Person() { Finish(); }

    void Finish() {
        if (!m_thread.joinable()) {
            return;
        }
        MSG msg;
        while (!m_done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageA(&msg);
        }
        m_thread.join();
    }

private:
    DWORD m_owner;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class DialogTest : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        m_environment.Set("SENTRANE_PLATFORM_ROOT", m_root.Path().c_str());
        std::filesystem::create_directory(m_dir.File("cache"));
        WriteTextFile(m_dir.File("pref.xml"), Rules());
        ASSERT_EQ(g_objectCount.load(), 0);
        m_browserWindow = CreateBrowserWindow();
        ASSERT_NE(m_browserWindow, nullptr);
    }
    void TearDown() override {
        DestroyWindow(m_browserWindow);
        // Every viewer was closed and every driver released: none may be left.
        EXPECT_EQ(g_objectCount.load(), 0);
        DestroyPref();
    }

    // The rules the data directory holds for the test.
    virtual std::string Rules() const { return kSiteRules; }

    // The result of the rules for a policy with this text, cached under a URI of the test.
    static std::unique_ptr<CP3P_Rule> Evaluated(const std::string& name, const std::string& text) {
        return GetPref().Evaluate(*Policy(name, text));
    }
    static CP3P_Policy* Policy(const std::string& name, const std::string& text) {
        return PolicyAt("http://policies.test/" + TestDirectoryName() + "/" + name, text);
    }
    static CP3P_Policy* PolicyAt(const std::string& uri, const std::string& text) {
        EXPECT_TRUE(CP3P_PolicyStore::WriteCachedPolicy(uri, text));
        return CP3P_PolicyStore::GetStore().FindOrCreate(uri);
    }

    static ComPtr<CP3P_BrowserDriver> NewDriver() {
        return ComPtr<CP3P_BrowserDriver>::Adopt(new CP3P_BrowserDriver);
    }

    // A person's view of the window's controls, found by id.
    static automation::ControlInfo Control(HWND window, int id) {
        for (automation::ControlInfo& control : automation::ListControls(window)) {
            if (control.id == id) {
                return control;
            }
        }
        ADD_FAILURE() << "no control " << id;
        return {};
    }

    // The top-level windows shown with this caption.
    static std::vector<HWND> Shown(const std::string& caption) {
        std::vector<HWND> shown;
        for (const automation::WindowInfo& window : automation::ListWindows()) {
            if (window.caption == caption && window.visible) {
                shown.push_back(window.window);
            }
        }
        return shown;
    }

    HWND m_browserWindow = nullptr;
    TempDir m_root;
    ScopedEnvironment m_environment;

private:
    static HWND CreateBrowserWindow() {
        static const ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = DefWindowProcA;
            windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            windowClass.lpszClassName = "TestBrowserWindow";
            return RegisterClassA(&windowClass);
        }();
        if (registered == 0) {
            return nullptr;
        }
        return CreateWindowExA(0, "TestBrowserWindow", "Browser",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 100, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    }
};

// A policy whose purposes the site's rules, kSiteRules, give a behavior to.
inline std::string PolicyFor(const std::string& purpose) {
    return "<POLICY><STATEMENT><PURPOSE><" + purpose + "/></PURPOSE></STATEMENT></POLICY>";
}
