// The three prompts as a person answers them: by their buttons, the close box, Enter, Escape,
// Tab and the buttons' Alt letters, with the browser window disabled while they wait.

#include "platform/automation/Settle.h"
#include "platform/display/Fonts.h"
#include "platform/gdi/Font.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "server/resources/resource.h"
#include "server/ui/P3P_DialogInform.h"
#include "server/ui/P3P_DialogUnknown.h"
#include "server/ui/P3P_DialogWarn.h"
#include "tests/server/ui/DialogFixture.h"

#include <cctype>
#include <functional>
#include <string_view>

namespace {

using namespace automation;

// Runs each prompt modally on the test's thread while a Person on a second thread waits for its
// caption and answers it. Run holds that shared course, Answered builds and fills the prompt for a
// kind, and Give turns an Answer into a button press, a close box press or key input. The id that
// Execute returns is the main thing compared, along with the state of the browser window and of
// any policy viewers. The last two tests need no person, because their Execute calls return
// without waiting for an answer.
constexpr const char* kWarnCaption = "Warning from P3P User Agent";
constexpr const char* kInformCaption = "Information from P3P User Agent";
constexpr const char* kUnknownCaption = "P3P Warning";
constexpr const char* kViewerCaption = "P3P Policy Viewer";

enum class Kind { Warn, Inform, Unknown };

const char* CaptionOf(Kind kind) {
    switch (kind) {
    case Kind::Warn:
        return kWarnCaption;
    case Kind::Inform:
        return kInformCaption;
    case Kind::Unknown:
        break;
    }
    return kUnknownCaption;
}

// How the person answers: a button by its text, the close box, or a key.
struct Answer {
    // Give looks at the button first, then at closeBox, and uses the key fields only when neither
    // is set. The tables fill the fields by position: {nullptr, false, 'P', 0, true} is Alt+P
    // without tabs, and {nullptr, false, VK_RETURN, 1} is one Tab and then Enter. A field added in
    // the middle would shift the meaning of those rows.
    const char* button = nullptr;
    bool closeBox = false;
    UINT key = 0;
    // Tab presses before the key, and whether Alt is held for it (a letter key types its letter).
    int tabs = 0;
    bool alt = false;
};

// Down and up; the key going down may already have ended the prompt, and with it the
// keyboard's window, so only the first can fail.
bool Tap(UINT key, std::string_view text = "") {
    if (!SendKeyInput(key, TRUE, text)) {
        return false;
    }
    SendKeyInput(key, FALSE, "");
    return true;
}

bool TypeKey(const Answer& answer) {
    for (int i = 0; i < answer.tabs; ++i) {
        if (!Tap(VK_TAB)) {
            return false;
        }
    }
    if (!answer.alt) {
        return Tap(answer.key);
    }
    // The tables give the key as an upper-case letter, which is also its virtual-key code, while
    // the text typed with it is lower case: 'P' sends the key 'P' with the text "p".
    std::string letter(1, static_cast<char>(std::tolower(static_cast<int>(answer.key))));
    // Alt must be down before the letter for the letter to act as a button's access key. Only this
    // press is checked, because the letter may end the prompt and leave no window for the calls
    // that follow.
    if (!SendKeyInput(VK_MENU, TRUE, "")) {
        return false;
    }
    Tap(answer.key, letter);
    SendKeyInput(VK_MENU, FALSE, "");
    return true;
}

Outcome Give(HWND prompt, const Answer& answer) {
    if (answer.button != nullptr) {
        return PressButton(prompt, answer.button);
    }
    if (answer.closeBox) {
        return PressCloseBox(prompt);
    }
    if (!TypeKey(answer)) {
        return Outcome::Failed("no window has the keyboard");
    }
    // Sending keys says nothing about whether they have been handled, so the prompt's thread must
    // come to rest before the caller looks at the effect.
    return Settle(prompt) ? Outcome{} : Outcome::Failed("the prompt's thread did not come to rest");
}

class Prompts : public DialogTest {
protected:
    // Runs the prompt as the navigation check does while a person acts on it from another
    // thread; the browser window must not take input meanwhile.
    int Run(CP3P_Dialog& prompt, const char* caption, const std::function<void(HWND)>& act) {
        Guard guard;
        prompt.SetBrowserWindow(m_browserWindow);
        // Starts as true so that the check below fails if the person never gets as far as reading
        // the window's state.
        bool browserEnabledMeanwhile = true;
        Person person([&] {
            HWND shown = WaitForWindow(caption);
            // Once the test's thread waits, it waits in the prompt's loop.
            Settle(shown);
            browserEnabledMeanwhile = IsWindowEnabled(m_browserWindow) != FALSE;
            act(shown);
        });
        int result = prompt.Execute(true, true);
        // Must come before the locals the person writes are read. The act may still be waiting for
        // this thread to come to rest after the prompt has ended, so Finish serves messages until
        // the act is done and only then joins; a bare join could leave both threads waiting for
        // each other.
        person.Finish();
        EXPECT_FALSE(browserEnabledMeanwhile);
        EXPECT_TRUE(IsWindowEnabled(m_browserWindow)) << "the browser takes input again";
        EXPECT_FALSE(prompt.IsWindowVisible());
        return result;
    }

    int Answered(Kind kind, const Answer& answer, bool* alwaysAccess = nullptr) {
        auto act = [&](HWND shown) {
            Outcome given = Give(shown, answer);
            EXPECT_TRUE(given.ok) << given.reason;
        };
        // Only this kind has a box to read back, so alwaysAccess must point to a bool here; the
        // other kinds never touch it.
        if (kind == Kind::Unknown) {
            CP3P_DialogUnknown prompt;
            int result = Run(prompt, kUnknownCaption, act);
            *alwaysAccess = prompt.GetAlwaysAccess();
            return result;
        }
        CP3P_DialogWarn warn;
        CP3P_DialogInform inform;
        // The cast gives both branches the base type, so the reference binds to the chosen dialog
        // itself and not to a sliced copy.
        CP3P_Dialog& prompt = kind == Kind::Warn ? static_cast<CP3P_Dialog&>(warn) : inform;
        // One policy serves both kinds, since the class picked above decides which prompt appears,
        // not the behavior of the rule.
        prompt.SetRule(Evaluated("warn.xml", PolicyFor("individual-analysis")));
        return Run(prompt, CaptionOf(kind), act);
    }
};

// The ids follow the buttons' places, not their meaning. In the warn prompt Enter and Alt+C both
// press "Cancel" and return IDOK, while one Tab moves to "Proceed", so Enter then returns
// IDCANCEL. In the inform prompt the same Tab and Enter also return IDCANCEL, but there it means
// "Cancel".
TEST_F(Prompts, EachAnswerEndsThePromptWithItsId) {
    // Id 1 is the default button: "&Cancel" in the warn prompt, "&Proceed" in the others. The
    // close box and Escape are id 2 everywhere.
    struct Case {
        Kind kind;
        Answer answer;
        int id;
    } cases[] = {
        {Kind::Warn, {"Cancel"}, IDOK},
        {Kind::Warn, {"Proceed"}, IDCANCEL},
        {Kind::Warn, {nullptr, true}, IDCANCEL},
        {Kind::Warn, {nullptr, false, VK_RETURN}, IDOK},
        {Kind::Warn, {nullptr, false, VK_ESCAPE}, IDCANCEL},
        {Kind::Warn, {nullptr, false, 'P', 0, true}, IDCANCEL},
        {Kind::Warn, {nullptr, false, 'C', 0, true}, IDOK},
        {Kind::Warn, {nullptr, false, VK_RETURN, 1}, IDCANCEL},
        {Kind::Inform, {"Proceed"}, IDOK},
        {Kind::Inform, {"Cancel"}, IDCANCEL},
        {Kind::Inform, {nullptr, true}, IDCANCEL},
        {Kind::Inform, {nullptr, false, VK_RETURN}, IDOK},
        {Kind::Inform, {nullptr, false, VK_ESCAPE}, IDCANCEL},
        {Kind::Inform, {nullptr, false, 'P', 0, true}, IDOK},
        {Kind::Inform, {nullptr, false, 'C', 0, true}, IDCANCEL},
        {Kind::Inform, {nullptr, false, VK_RETURN, 1}, IDCANCEL},
        {Kind::Unknown, {"Proceed"}, IDOK},
        {Kind::Unknown, {"Cancel"}, IDCANCEL},
        {Kind::Unknown, {nullptr, true}, IDCANCEL},
        {Kind::Unknown, {nullptr, false, VK_RETURN}, IDOK},
        {Kind::Unknown, {nullptr, false, VK_ESCAPE}, IDCANCEL},
        {Kind::Unknown, {nullptr, false, 'P', 0, true}, IDOK},
        {Kind::Unknown, {nullptr, false, VK_RETURN, 1}, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CaptionOf(c.kind)) + ": " +
                     (c.answer.button != nullptr ? c.answer.button
                      : c.answer.closeBox        ? "close box"
                                                 : "key " + std::to_string(c.answer.key) +
                                                (c.answer.alt ? " with Alt" : "") + " after tabs " +
                                                std::to_string(c.answer.tabs)));
        // Gives the no-policy prompt a place to write its box's state; this test compares only the
        // id.
        bool alwaysAccess = true;
        EXPECT_EQ(Answered(c.kind, c.answer, &alwaysAccess), c.id);
    }
}

// GetAlwaysAccess must be true only if the box was ticked and the prompt ended with IDOK. Ticked
// and then Enter gives true, because Enter presses the default "Proceed"; ticked and then Escape
// gives false.
TEST_F(Prompts, TheNoPolicyBoxCountsOnlyWithProceed) {
    struct Case {
        bool tick;
        Answer answer;
        int id;
        bool alwaysAccess;
    } cases[] = {
        {true, {"Proceed"}, IDOK, true},
        {false, {"Proceed"}, IDOK, false},
        {true, {nullptr, false, VK_RETURN}, IDOK, true},
        {true, {"Cancel"}, IDCANCEL, false},
        {true, {nullptr, true}, IDCANCEL, false},
        {true, {nullptr, false, VK_ESCAPE}, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tick ? "ticked, " : "unticked, ") +
                     (c.answer.button != nullptr ? c.answer.button : "close box or key"));
        // Each row has a prompt of its own, and its box must start unticked even after a row that
        // ended with a tick.
        CP3P_DialogUnknown prompt;
        EXPECT_EQ(Run(prompt, kUnknownCaption,
                      [&](HWND shown) {
                          EXPECT_EQ(Control(shown, IDC_ALWAYS_ACCESS).checked, false)
                              << "the box starts unticked";
                          if (c.tick) {
                              EXPECT_TRUE(TickCheckBox(shown, IDC_ALWAYS_ACCESS).ok);
                          }
                          Outcome given = Give(shown, c.answer);
                          EXPECT_TRUE(given.ok) << given.reason;
                      }),
                  c.id);
        EXPECT_EQ(prompt.GetAlwaysAccess(), c.alwaysAccess);
    }
}

TEST_F(Prompts, ViewPolicyTwiceOpensTwoViewersThatOutliveThePrompt) {
    // Declared outside the block so that it outlives the prompt, which is given only a raw pointer
    // to it.
    ComPtr<CP3P_BrowserDriver> driver = NewDriver();
    {
        CP3P_DialogInform prompt;
        prompt.SetRule(Evaluated("inform.xml", PolicyFor("contact")));
        prompt.SetDriver(driver.Get());
        EXPECT_EQ(Run(prompt, kInformCaption,
                      [](HWND shown) {
                          EXPECT_TRUE(PressButton(shown, "View Policy...").ok);
                          EXPECT_TRUE(PressButton(shown, "View Policy...").ok);
                          EXPECT_EQ(Shown(kViewerCaption).size(), 2u);
                          // The viewers take input while the prompt waits.
                          for (HWND viewer : Shown(kViewerCaption)) {
                              EXPECT_TRUE(IsWindowEnabled(viewer));
                          }
                          EXPECT_TRUE(PressButton(shown, "Proceed").ok);
                      }),
                  IDOK);
    }
    // The prompt and its rule are gone; each viewer shows its own copy.
    std::vector<HWND> viewers = Shown(kViewerCaption);
    ASSERT_EQ(viewers.size(), 2u);
    // No modal loop runs any more, so the test's own thread can act on the viewers without a
    // person.
    for (HWND viewer : viewers) {
        std::optional<std::vector<TreeItem>> tree = Control(viewer, IDC_POLICY_TREE).tree;
        ASSERT_TRUE(tree && tree->size() == 1);
        EXPECT_EQ(tree->front().text, "POLICY");
        EXPECT_TRUE(PressCloseBox(viewer).ok);
        // Hiding would not be enough: the close box has to destroy the viewer, as TearDown expects
        // the object count to be back at zero.
        EXPECT_FALSE(IsWindow(viewer));
    }
}

TEST_F(Prompts, ViewPolicyWithoutAPolicyReferenceDoesNothing) {
    CP3P_DialogWarn prompt;
    // Built by hand with nothing but a behavior, so unlike a rule from Evaluated it comes from no
    // policy that a viewer could show.
    auto unknown = std::make_unique<CP3P_Rule>();
    unknown->m_behavior = "unknown";
    prompt.SetRule(std::move(unknown));
    EXPECT_EQ(Run(prompt, kWarnCaption,
                  [](HWND shown) {
                      EXPECT_TRUE(PressButton(shown, "View Policy...").ok);
                      EXPECT_TRUE(Shown(kViewerCaption).empty());
                      EXPECT_TRUE(IsWindowVisible(shown)) << "the prompt keeps waiting";
                      EXPECT_TRUE(PressCloseBox(shown).ok);
                  }),
              IDCANCEL);
}

// Posting WM_APP to it opens a prompt inside the loop of the one that waits: another navigation
// check that runs while a prompt is open.
LRESULT NestedPromptWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // The message carries the browser window in wParam and a pointer to the test's record in
    // lParam. Because it is posted, the record must still exist when the message is handled; it is
    // a local of the test that lives until after the opener is destroyed.
    auto* record = reinterpret_cast<std::vector<std::string>*>(lParam);
    CP3P_DialogWarn inner;
    inner.SetBrowserWindow(reinterpret_cast<HWND>(wParam));
    // Blocks inside the outer prompt's loop, so the record stays empty until the inner prompt is
    // answered.
    int id = inner.Execute(true, true);
    record->push_back("inner " + std::to_string(id));
    // The outer prompt's Execute has not returned yet, so the browser window must still be
    // disabled here. An inner prompt that simply enabled it on its way out would record "browser
    // enabled".
    record->push_back(IsWindowEnabled(reinterpret_cast<HWND>(wParam)) ? "browser enabled"
                                                                      : "browser disabled");
    return 0;
}

TEST_F(Prompts, NestedPromptsAnsweredOuterFirstReturnInnerFirst) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = NestedPromptWindow;
    windowClass.lpszClassName = "NestedPromptOpener";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND opener = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    std::vector<std::string> record;
    CP3P_DialogUnknown outer;
    int id = Run(outer, kUnknownCaption, [&](HWND shown) {
        // Posted, not sent: a sent message would hold the person's thread until the inner prompt
        // ended, and this same thread has to answer that prompt.
        PostMessageA(opener, WM_APP, reinterpret_cast<WPARAM>(m_browserWindow),
                     reinterpret_cast<LPARAM>(&record));
        HWND inner = WaitForWindow(kWarnCaption);
        EXPECT_TRUE(PressButton(shown, "Proceed").ok);
        EXPECT_FALSE(IsWindowVisible(shown));
        EXPECT_TRUE(record.empty()) << "the outer answer waits for the inner loop";
        EXPECT_TRUE(PressButton(inner, "Cancel").ok);
    });
    record.push_back("outer " + std::to_string(id));
    // Both prompts run on one stack, the inner Execute called from within the outer one's loop.
    // The outer answer hides its window at once, but its Execute can return only after the inner
    // one has. Both ids are 1, as "Cancel" is the default button of the warn prompt and "Proceed"
    // that of the no-policy prompt.
    EXPECT_EQ(record, (std::vector<std::string>{"inner 1", "browser disabled", "outer 1"}));
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(opener);
    UnregisterClassA(windowClass.lpszClassName, nullptr);
}

// The dialog font stands for a face with the original's proportions: the labels laid out for it
// fit their controls, the no-policy box's the tightest of them beside its box and gap.
TEST_F(Prompts, TheNoPolicyBoxLabelFitsBesideItsBox) {
    // With another face the measured width would say nothing about this layout, so the test is
    // skipped instead of failing.
    if (ResolvedFontFamily("ＭＳ Ｐゴシック") != "Ume P Gothic") {
        GTEST_SKIP() << "fonts-horai-umefont is not installed";
    }
    CP3P_DialogUnknown prompt;
    // Creates the window without waiting for an answer: -1 comes back at once and m_hWnd is ready
    // to be measured.
    ASSERT_EQ(prompt.Execute(false, false), -1);
    HWND box = GetDlgItem(prompt.m_hWnd, IDC_ALWAYS_ACCESS);
    RECT client{};
    GetClientRect(box, &client);
    HDC dc = GetDC(box);
    // A fresh device context has the system font selected, so the control's own font must be
    // selected for the width to be right. The former font goes back before the context is
    // released.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
    RECT text{};
    std::string label = Control(prompt.m_hWnd, IDC_ALWAYS_ACCESS).text;
    // DT_CALCRECT draws nothing and only sizes the rectangle. As DT_NOPREFIX is not given, a
    // single "&" in the label marks an access key and adds no width.
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text,
              DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    // The box is 13 pixels wide and its label starts 4 pixels after it.
    EXPECT_LE(text.right - text.left + 17, client.right) << label;
}

TEST_F(Prompts, APromptWithoutItsTemplateAnswersAtOnce) {
    class Missing : public CP3P_Dialog {
    public:
        Missing() : CP3P_Dialog(4999) {}
    } prompt;
    prompt.SetBrowserWindow(m_browserWindow);
    // Nobody is there to answer, so an Execute that entered its loop would hang the test.
    EXPECT_EQ(prompt.Execute(true, true), CP3P_Dialog::kNotCreated);
    EXPECT_FALSE(prompt.HasWindow());
    // A prompt that disabled the browser window and then failed to appear would leave it locked
    // with nothing to answer.
    EXPECT_TRUE(IsWindowEnabled(m_browserWindow));
}

} // namespace
