/*
 * Checks how registered toolbar buttons become COM objects that run a command, and that the
 * browser's registry keys can be made again without loss. The first test registers three buttons,
 * opens two windows and compares the replies to the presses with the log the helper module writes,
 * so both the order and the thread of the calls are checked. The buttons have to be registered
 * before the windows open. The second test works on the registry alone and opens no window.
 */
#include "tests/browser/BrowserFixture.h"

namespace {

using ExtensionsTest = BrowserTest;

// The handler's class read in either case; a button of another handler is none of the browser's
// command buttons.
constexpr const char* kCommandHandler = "{1fba04ee-3024-11d2-8f1f-0000f87abd16}";
// Apart from letter case this differs from kCommandHandler only in its last digit, 15 against 16,
// so a comparison that ignored the end would take "Script" for a command button.
constexpr const char* kOtherHandler = "{1FBA04EE-3024-11D2-8F1F-0000F87ABD15}";

TEST_F(ExtensionsTest, AButtonsObjectIsMadeOncePerWindowAndRunsItsCommandThere) {
    AddButton("{A0000000-0000-0000-0000-000000000001}", "Test", kCommandHandler, kTestHelperClass);
    AddButton("{A0000000-0000-0000-0000-000000000002}", "Script", kOtherHandler, kTestHelperClass);
    // No class is registered under this id, so the button itself is found but making its object
    // fails.
    AddButton("{A0000000-0000-0000-0000-000000000003}", "Broken", kCommandHandler,
              "{00000000-1111-2222-3333-444444444444}");
    auto first = OpenWindow();
    auto second = OpenWindow();
    ASSERT_TRUE(first && second);
    // These match the "t=" field of the helper's log lines, which names the thread a call ran on.
    std::string t1 = On(*first), t2 = On(*second);

    // The first window is pressed twice: its second press must add only a querystatus and an exec
    // line, with no second create.
    for (BrowserWindow* window : {first.get(), first.get(), second.get()}) {
        Reply<ButtonPress> press = window->PressToolbarButton("Test");
        ASSERT_EQ(press.status, WaitStatus::Done);
        EXPECT_TRUE(press.value.found);
        EXPECT_TRUE(press.value.executed);
        EXPECT_HR(S_OK, press.value.result);
    }
    EXPECT_FALSE(first->PressToolbarButton("Script").value.found);
    // The button's text is matched with its case, so "test" does not find "Test".
    EXPECT_FALSE(first->PressToolbarButton("test").value.found);
    ButtonPress broken = first->PressToolbarButton("Broken").value;
    EXPECT_TRUE(broken.found);
    EXPECT_FALSE(broken.executed);
    EXPECT_HR(REGDB_E_CLASSNOTREG, broken.result);

    // The whole log is compared, which also proves that "Script" and "Broken" left no line. The
    // leading 1 and 2 are serials given out as the objects are made.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "init",
                              "1 create " + t1,
                              "1 site shell " + t1,
                              "1 querystatus " + t1 + " count=1",
                              "1 exec " + t1,
                              "1 querystatus " + t1 + " count=1",
                              "1 exec " + t1,
                              "2 create " + t2,
                              "2 site shell " + t2,
                              "2 querystatus " + t2 + " count=1",
                              "2 exec " + t2,
                          }));
    EXPECT_EQ(first->Close(), WaitStatus::Done);
    EXPECT_EQ(second->Close(), WaitStatus::Done);
    std::vector<std::string> lines = LogLines();
    // Each object must lose its site before it is destroyed, on its own window's thread, and the
    // module goes only after both.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{"1 site null " + t1, "1 destroy " + t1, "2 site null " + t2,
                                        "2 destroy " + t2, "exit", "unloaded"}));
}

TEST_F(ExtensionsTest, TheBrowsersKeysAreMadeWhereMissingAndKeepWhatTheyHold) {
    // RegDeleteKeyA removes a key only if it has no subkeys. The extensions key stays, with a
    // button in it, as the key that must keep what it holds.
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kToolbarKey), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, kHelperObjectsKey), ERROR_SUCCESS);
    AddButton("{A0000000-0000-0000-0000-000000000001}", "Test", kCommandHandler, kTestHelperClass);

    ASSERT_EQ(EnsureBrowserKeys(), ERROR_SUCCESS);
    for (LPCSTR path : {kHelperObjectsKey, kExtensionsKey, kToolbarKey}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), ERROR_SUCCESS)
            << path;
        RegCloseKey(key);
    }
    HKEY button = nullptr;
    // The button written before the call must still be there with its text.
    ASSERT_EQ(
        RegOpenKeyExA(
            HKEY_LOCAL_MACHINE,
            (std::string(kExtensionsKey) + "\\{A0000000-0000-0000-0000-000000000001}").c_str(), 0,
            KEY_READ, &button),
        ERROR_SUCCESS);
    EXPECT_EQ(QueryString(button, "ButtonText"), "Test");
    RegCloseKey(button);
}

} // namespace
