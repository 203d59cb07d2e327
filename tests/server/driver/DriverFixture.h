#pragma once

// The driver's objects in the test's own process: a fresh data directory with the site's rules
// for each test, and every object of the server gone again at its end.

#include "server/driver/P3P_BrowserDriver.h"
#include "server/driver/Sentrane.h"
#include "server/preferences/P3P_Pref.h"
#include "tests/platform/com/HResults.h"
#include "tests/server/driver/PolicySite.h"
#include "tests/server/driver/TestBrowser.h"
#include "tests/support/DataDir.h"

#include <filesystem>

// What a failing call must not leave in an out pointer.
inline void* const kPoison = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});

// A class that the server does not serve.
inline constexpr CLSID kOtherClass{
    0x6D1C07A4, 0x2B9E, 0x4F30, {0x9A, 0x51, 0x0C, 0x3E, 0x72, 0xD8, 0x45, 0x19}};

class DriverTest : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        std::filesystem::create_directory(m_dir.File("cache"));
        WriteTextFile(m_dir.File("pref.xml"), kSiteRules);
        ASSERT_EQ(g_objectCount.load(), 0);
    }
    void TearDown() override {
        // The test's objects are gone with its body: any left would be a leak.
        EXPECT_EQ(g_objectCount.load(), 0);
        DestroyPref();
    }

    static ComPtr<CP3P_BrowserDriver> NewDriver() {
        return ComPtr<CP3P_BrowserDriver>::Adopt(new CP3P_BrowserDriver);
    }
    static ComPtr<TestBrowser> NewBrowser() { return ComPtr<TestBrowser>::Adopt(new TestBrowser); }
    // A driver attached to the browser, as the browser attaches its helper object.
    static ComPtr<CP3P_BrowserDriver> AttachedDriver(TestBrowser* browser) {
        ComPtr<CP3P_BrowserDriver> driver = NewDriver();
        EXPECT_HR(S_OK, driver->SetSite(static_cast<IWebBrowser2*>(browser)));
        return driver;
    }
    // The toolbar button's object, sited as the browser sites it.
    static ComPtr<CP3P_BrowserDriver> ButtonObject() {
        ComPtr<CP3P_BrowserDriver> button = NewDriver();
        auto shell = ComPtr<ShellSite>::Adopt(new ShellSite);
        EXPECT_HR(S_OK, button->SetSite(shell.Get()));
        return button;
    }
    static HRESULT Press(CP3P_BrowserDriver* button) {
        return button->Exec(nullptr, 0, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    }
    // A result standing for the page shown before, to tell it from any other.
    static std::unique_ptr<CP3P_Rule> Marker() {
        auto marker = std::make_unique<CP3P_Rule>();
        marker->m_behavior = "previous";
        return marker;
    }
};
