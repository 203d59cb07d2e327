/*
 * Gives a test of the browser window its own registry state and two ways to see what the window
 * did. Set-up points an environment variable at a log file under the test's root, creates the
 * browser's keys and registers the helper class; the test then adds buttons or helper objects and
 * opens a window. What the helper wrote is read back from that log, and directions go into a
 * second file beside it. EventRecorder gathers the events passed to a window's observer, under a
 * mutex, so that a test can read them from another thread.
 */
#pragma once

// Browser host tests: a fresh platform root with the browser's own keys, the test helper-object
// module registered as a class, and its log.

#include "browser/core/Host.h"
#include "browser/extensions/BrowserKeys.h"
#include "tests/browser/TestHelper.h"
#include "tests/platform/com/HResults.h"
#include "tests/platform/registry/RegistryFixture.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class BrowserTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ::setenv(kTestHelperLogVariable, m_log.c_str(), 1);
        // A failure here leaves SetUp before the helper class is registered, and Google Test then
        // skips the test's body but still runs TearDown.
        ASSERT_EQ(EnsureBrowserKeys(), ERROR_SUCCESS);
        RegisterClass(kTestHelperClass, TEST_HELPER);
    }
    void TearDown() override {
        ::unsetenv(kTestHelperLogVariable);
        RegistryTest::TearDown();
    }

    static void RegisterClass(const std::string& clsid, const std::string& library) {
        HKEY key = CreateKey(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\InprocServer32").c_str());
        // A null name sets the key's default value, where COM looks for the path of the module to
        // load.
        EXPECT_EQ(SetString(key, nullptr, library), ERROR_SUCCESS);
        EXPECT_EQ(SetString(key, "ThreadingModel", "Apartment"), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // A toolbar button of the browser's extensions key, with more values when given.
    static void AddButton(const std::string& key, const std::string& text, const char* handler,
                          const std::string& extension,
                          const std::vector<std::pair<const char*, std::string>>& more = {}) {
        HKEY button =
            CreateKey(HKEY_LOCAL_MACHINE, (std::string(kExtensionsKey) + "\\" + key).c_str());
        EXPECT_EQ(SetString(button, "CLSID", handler), ERROR_SUCCESS);
        EXPECT_EQ(SetString(button, "ClsidExtension", extension), ERROR_SUCCESS);
        EXPECT_EQ(SetString(button, "ButtonText", text), ERROR_SUCCESS);
        // These come last, so a pair named "ButtonText" or "CLSID" replaces the value written
        // above.
        for (const auto& [name, value] : more) {
            EXPECT_EQ(SetString(button, name, value), ERROR_SUCCESS);
        }
        RegCloseKey(button);
    }

    // The subkey's name alone lists the class, so the key is closed as soon as it exists. A class
    // other than the default needs a RegisterClass call of its own.
    static void AddHelperObject(const std::string& clsid = kTestHelperClass) {
        RegCloseKey(
            CreateKey(HKEY_LOCAL_MACHINE, (std::string(kHelperObjectsKey) + "\\" + clsid).c_str()));
    }

    // Appends by reading the whole file and writing it back, with a missing file read as empty:
    // after "a" and "b" it holds "a\nb\n".
    void Direct(const std::string& direction) {
        std::string directions = ReadTextFile(m_log + ".do").value_or("");
        WriteTextFile(m_log + ".do", directions + direction + "\n");
    }

    // A log that does not exist yet gives no lines rather than a failure.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream log(ReadTextFile(m_log).value_or(""));
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The log's lines that begin with the text, in order: "2 " for those of object 2.
    std::vector<std::string> LogLinesStarting(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines()) {
            if (line.starts_with(prefix)) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Counts lines and not occurrences: a line that holds the text twice adds one.
    size_t LogCount(const std::string& containing) const {
        size_t count = 0;
        for (const std::string& line : LogLines()) {
            count += line.find(containing) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<BrowserWindow> OpenWindow(EventObserver observer = {}) {
        WindowOptions options;
        options.observer = std::move(observer);
        options.bound = std::chrono::seconds(20);
        std::string error;
        std::unique_ptr<BrowserWindow> window = BrowserWindow::Open(std::move(options), error);
        // This does not end the test: the null window is still returned, so the caller must check
        // it before use.
        EXPECT_NE(window, nullptr) << error;
        return window;
    }

    static std::string On(const BrowserWindow& window) {
        return "t=" + std::to_string(window.ThreadId());
    }

    // Set while the fixture is constructed, so m_root must be ready before SetUp runs.
    std::string m_log = m_root.File("helper.log");
};

// Every event a window raises, as its observer got it.
class EventRecorder {
public:
    // The observer holds a plain pointer to this recorder, which must therefore outlive every
    // window that was given it.
    EventObserver Observer() {
        return [this](const BrowserEvent& event) {
            std::lock_guard lock(m_lock);
            m_events.push_back(event);
        };
    }
    // Returns a copy, so the caller can walk it without the lock while more events arrive.
    std::vector<BrowserEvent> Events() {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Events takes the lock itself. Holding m_lock here as well would deadlock, since a
        // std::mutex cannot be locked twice by one thread.
        for (const BrowserEvent& event : Events()) {
            names.push_back(event.name);
        }
        return names;
    }
    // The URLs of the BeforeNavigate2 events, in order.
    std::vector<std::string> Navigations() {
        std::vector<std::string> urls;
        for (const BrowserEvent& event : Events()) {
            if (event.dispid == 250) {
                urls.push_back(event.url);
            }
        }
        return urls;
    }

private:
    std::mutex m_lock;
    std::vector<BrowserEvent> m_events;
};
