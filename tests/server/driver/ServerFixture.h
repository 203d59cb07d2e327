#pragma once

// The built server installed as the browser finds it: copied into a data directory of its own
// with the site's rules, registered by the registration utility in a fresh platform root, and
// loaded by COM through the registry.

#include "platform/com/Activation.h"
#include "server/driver/Sentrane.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/registry/RegistryFixture.h"
#include "tests/server/driver/PolicySite.h"
#include "tests/server/driver/TestBrowser.h"
#include "tests/support/Process.h"

#include <filesystem>
#include <fstream>

class ServerTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        std::filesystem::copy_file(SENTRANE_DLL, ServerPath());
        std::filesystem::create_directory(m_module.File("cache"));
        WriteTextFile(m_module.File("pref.xml"), kSiteRules);
        ProgramRun registered = RunProgram(REGSVR, {"/s", ServerPath()});
        ASSERT_EQ(registered.exitCode, 0) << registered.err;
        ASSERT_HR(S_OK, CoInitialize(nullptr));
    }
    void TearDown() override {
        // The last apartment's end frees the libraries that may go: every object of the test is
        // released by now, so the server must go too.
        CoUninitialize();
        EXPECT_FALSE(IsLoaded());
        RegistryTest::TearDown();
    }

    std::string ServerPath() const { return m_module.File("Sentrane.dll"); }
    std::string CacheFile() const { return m_module.File("cache/cache.xml"); }

    // Whether the process has the server's code mapped. Only an executable mapping counts: the
    // thread sanitizer's symbolizer maps the file to read the names of its frames, and keeps it.
    bool IsLoaded() const {
        std::string path = std::filesystem::canonical(ServerPath()).string();
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            // "start-end perms offset device inode path"
            std::string perms = line.substr(line.find(' ') + 1, 4);
            if (line.ends_with(" " + path) && perms.find('x') != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    static ComPtr<IObjectWithSite> CreateDriver() {
        ComPtr<IObjectWithSite> driver;
        EXPECT_HR(S_OK, CoCreateInstance(CLSID_P3P_BrowserDriver, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IObjectWithSite, driver.PutVoid()));
        return driver;
    }

    TempDir m_module;
};
