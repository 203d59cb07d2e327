#include "platform/automation/Automation.h"

#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "platform/window/Input.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/platform/window/TestControls.h"
#include "tests/platform/window/fixtures/dialog_ids.h"
#include "tests/support/Guard.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace automation;

std::atomic<int> g_ownerCommands{0};

INT_PTR EndsWithTheCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CountsCommands(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_COMMAND) {
        ++g_ownerCommands;
        return TRUE;
    }
    return FALSE;
}

const WindowInfo* Find(const std::vector<WindowInfo>& windows, const char* caption) {
    for (const WindowInfo& info : windows) {
        if (info.caption == caption) {
            return &info;
        }
    }
    return nullptr;
}

class AutomationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterTestControls()); }
    void SetUp() override {
        g_ownerCommands = 0;
        m_owner = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_VISIBLE),
                                     nullptr, CountsCommands, 0);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // Runs the dialog modal on this thread while act drives it from another one.
    INT_PTR RunModal(WORD id, const std::function<void()>& act) {
        std::thread person(act);
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), m_owner,
                                         EndsWithTheCommand, 0);
        person.join();
        return result;
    }

    HWND m_owner = nullptr;
};

TEST_F(AutomationTest, APersonOnAnotherThreadSeesTheWindowsAndAnswersAModalDialog) {
    Guard guard;
    HWND owner = m_owner;
    INT_PTR result = RunModal(IDD_KEYS, [owner] {
        HWND keys = WaitForWindow("Keys");
        std::vector<WindowInfo> windows = ListWindows();
        ASSERT_NE(Find(windows, "Keys"), nullptr);
        ASSERT_NE(Find(windows, "Visible"), nullptr);
        EXPECT_TRUE(Find(windows, "Keys")->enabled);
        EXPECT_FALSE(Find(windows, "Visible")->enabled) << "the modal dialog blocks its owner";
        EXPECT_EQ(windows.front().window, keys) << "topmost first";

        // The owner ignores a click, whether automation refuses it or it comes as raw input.
        Outcome refused = ClickControl(owner, IDOK);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.reason, "the window is disabled");
        RECT ok{};
        GetWindowRect(GetDlgItem(owner, IDOK), &ok);
        POINT at{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
        SendMouseInput(WM_LBUTTONDOWN, at);
        SendMouseInput(WM_LBUTTONUP, at);

        std::vector<ControlInfo> controls = ListControls(keys);
        ASSERT_EQ(controls.size(), 7u);
        EXPECT_EQ(controls[0].id, IDC_SAVE);
        EXPECT_EQ(controls[0].text, "&Save");
        EXPECT_EQ(controls[0].className, "DialogTestButton");
        EXPECT_FALSE(controls[5].enabled);
        EXPECT_FALSE(controls[0].checked) << "only check boxes and radio buttons have one";

        Outcome clicked = ClickControl(keys, IDC_SAVE);
        EXPECT_TRUE(clicked.ok) << clicked.reason;
    });
    EXPECT_EQ(result, IDC_SAVE);
    EXPECT_EQ(g_ownerCommands, 0);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

TEST_F(AutomationTest, TheCloseBoxIsPressedLikeAnyOtherButton) {
    Guard guard;
    INT_PTR result = RunModal(IDD_INNER, [] {
        Outcome closed = PressCloseBox(WaitForWindow("Inner"));
        EXPECT_TRUE(closed.ok) << closed.reason;
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(AutomationTest, ActionsThatAPersonCouldNotDoFailWithTheReason) {
    HWND keys = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_KEYS), nullptr,
                                   EndsWithTheCommand, 0);
    struct Case {
        const char* name;
        std::function<Outcome()> act;
        const char* reason;
    } cases[] = {
        {"hidden window", [&] { return ClickControl(keys, IDC_SAVE); }, "the window is hidden"},
        {"disabled control",
         [&] {
             ShowWindow(keys, SW_SHOW);
             return ClickControl(keys, IDC_THIRD_RADIO);
         },
         "control 33 is disabled"},
        {"no such control", [&] { return ClickControl(keys, 77); }, "there is no control 77"},
        {"no such button", [&] { return PressButton(keys, "Save"); },
         "there is no button \"Save\""},
        {"not a check box", [&] { return TickCheckBox(keys, IDC_SAVE); },
         "control 10 is not a check box"},
        {"not a field", [&] { return TypeText(keys, IDC_SAVE, "x"); },
         "control 10 is not an edit field"},
        {"no close box", [&] { return PressCloseBox(GetDlgItem(keys, IDC_SAVE)); },
         "the window has no close box"},
        {"gone",
         [&] {
             DestroyWindow(keys);
             return PressCloseBox(keys);
         },
         "the window is gone"},
        {"snapshot of a window that is gone", [&] { return Snapshot(keys, "/tmp/never.png"); },
         "the window is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = c.act();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

TEST_F(AutomationTest, ASnapshotIsAPngOfTheWholeWindow) {
    TempDir dir;
    std::string path = dir.File("owner.png");
    Outcome written = Snapshot(m_owner, path);
    ASSERT_TRUE(written.ok) << written.reason;
    std::optional<std::string> png = ReadTextFile(path);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

} // namespace
