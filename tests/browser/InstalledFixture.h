#pragma once

// The real server installed as scripts/install installs it, in a fresh platform root: the
// browser's own keys, Sentrane.dll and Tiravel copied into a data directory with the rules of
// the policy site and an empty p3p.html, the class registered by regsvr /s, and the helper
// object and toolbar button by Tiravel /open from that directory.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/server/driver/PolicySite.h"
#include "tests/support/Process.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class InstalledTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_EQ(EnsureBrowserKeys(), ERROR_SUCCESS);
        std::filesystem::copy_file(SENTRANE_DLL, m_module.File("Sentrane.dll"));
        std::filesystem::copy_file(TIRAVEL, m_module.File("Tiravel"));
        WriteTextFile(m_module.File("pref.xml"), kSiteRules);
        WriteTextFile(m_module.File("p3p.html"), "");
        ProgramRun registered = RunProgram(REGSVR, {"/s", m_module.File("Sentrane.dll")});
        ASSERT_EQ(registered.exitCode, 0) << registered.err;
        ProgramRun opened = RunProgram(m_module.File("Tiravel"), {"/open"});
        ASSERT_EQ(opened.exitCode, 0) << opened.err;
    }

    void IgnoreUnknown(const std::string& value) {
        WriteTextFile(m_module.File("P3P.ini"), "[General]\nIgnoreUnknown=" + value + "\n");
    }

    std::unique_ptr<BrowserWindow> OpenWindow() {
        WindowOptions options;
        options.bound = std::chrono::seconds(60);
        std::string error;
        std::unique_ptr<BrowserWindow> window = BrowserWindow::Open(std::move(options), error);
        EXPECT_NE(window, nullptr) << error;
        return window;
    }

    std::string CacheFile() const { return m_module.File("cache/cache.xml"); }

    TempDir m_module;
    PolicySite m_site{TestDirectoryName()};
};
