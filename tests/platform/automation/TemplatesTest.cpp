// The server's own dialog templates, created as plain dialogs and driven as a person would.

#include "platform/automation/Automation.h"
#include "platform/controls/Controls.h"
#include "platform/resources/Resources.h"
#include "platform/window/Dialog.h"
#include "server/resources/resource.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/support/Guard.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace automation;

// Ends the dialog with the command's id, and says whether the check box was ticked then.
bool g_tickedAtEnd = false;

// Only IDOK and IDCANCEL end the dialog. Other commands, such as the one a click on the check box
// sends, return FALSE and leave it open. The tick is read here because the controls are gone once
// DialogBoxParamA has returned.
INT_PTR PlainDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        g_tickedAtEnd = IsDlgButtonChecked(dialog, IDC_ALWAYS_ACCESS) == BST_CHECKED;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Creates the dialog modeless, so the call returns at once and the test's own thread can examine
// it. The caller has to destroy it.
HWND Create(WORD id) {
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, PlainDialog, 0);
}

// The caption must be the one in the template, since it is how the other thread finds the dialog.
// Capturing by reference is sound because the thread is joined before this function returns.
INT_PTR RunModal(WORD id, const char* caption, const std::function<void(HWND)>& act) {
    std::thread person([&] { act(WaitForWindow(caption)); });
    INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), nullptr, PlainDialog, 0);
    person.join();
    return result;
}

TEST(ServerTemplates, EachOneIsCreatedWithItsControlsAndSnapshotted) {
    // The last column is the number of controls that ListControls has to find, so adding a control
    // to a template means changing its number here.
    struct Case {
        WORD id;
        const char* caption;
        size_t controls;
    } cases[] = {
        {IDD_P3P_WARN, "Warning from P3P User Agent", 4},
        {IDD_P3P_UNKNOWN, "P3P Warning", 4},
        {IDD_P3P_INFORM, "Information from P3P User Agent", 4},
        {IDD_P3P_POLICYVIEW, "P3P Policy Viewer", 17},
        {IDD_P3P_STATUS, "P3P Status", 4},
    };
    std::filesystem::create_directories(SNAPSHOT_DIR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        HWND dialog = Create(c.id);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        std::vector<ControlInfo> controls = ListControls(dialog);
        EXPECT_EQ(controls.size(), c.controls);
        // The file is named after the template's id, so each template keeps its own picture.
        std::string path = std::string(SNAPSHOT_DIR) + "/" + std::to_string(c.id) + ".png";
        Outcome shot = Snapshot(dialog, path);
        EXPECT_TRUE(shot.ok) << shot.reason;
        DestroyWindow(dialog);
    }
}

TEST(ServerTemplates, TheControlsReadAsTheTemplatesSayAndThePictureShowsItsBitmap) {
    HWND warn = Create(IDD_P3P_WARN);
    std::vector<ControlInfo> controls = ListControls(warn);
    ASSERT_EQ(controls.size(), 4u);
    // IDOK is 1 and IDCANCEL is 2, so in this prompt Cancel answers with IDOK and Proceed with
    // IDCANCEL. Whoever reads the result has to go by the ids and not by the usual meaning of
    // their names.
    EXPECT_EQ(controls[0].id, 1);
    EXPECT_EQ(controls[0].text, "&Cancel");
    EXPECT_EQ(controls[1].id, 2);
    EXPECT_EQ(controls[1].text, "&Proceed");
    EXPECT_EQ(controls[2].id, IDC_VIEW_POLICY);
    EXPECT_EQ(controls[3].id, -1);
    EXPECT_EQ(controls[3].className, "Static");
    // The low word is the default button's id and the high word says that there is one. Enter
    // therefore presses button 1, which is Cancel.
    EXPECT_EQ(SendMessageA(warn, DM_GETDEFID, 0, 0), MAKELPARAM(1, DC_HASDEFID));
    DestroyWindow(warn);

    HWND viewer = Create(IDD_P3P_POLICYVIEW);
    ShowWindow(viewer, SW_SHOW);
    for (const ControlInfo& c : ListControls(viewer)) {
        if (c.id == IDC_CHOICE_ACCEPT) {
            // An optional that holds false differs from an empty one: the radio button has a
            // state, and it is off.
            EXPECT_EQ(c.checked, std::optional<bool>(false));
        }
        if (c.id == IDCANCEL) {
            EXPECT_EQ(c.text, "Modify");
            EXPECT_FALSE(c.enabled);
        }
    }
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_WARN).ok);
    EXPECT_EQ(IsDlgButtonChecked(viewer, IDC_CHOICE_WARN), BST_CHECKED);
    // Choosing one button of the group has to clear the other, which the next line checks on
    // IDC_CHOICE_WARN.
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_INFORM).ok);
    EXPECT_EQ(IsDlgButtonChecked(viewer, IDC_CHOICE_WARN), BST_UNCHECKED);
    // The label leads to IDCANCEL, whose number is 2, and the reason names the control by that
    // number.
    EXPECT_EQ(PressButton(viewer, "Modify").reason, "control 2 is disabled");
    DestroyWindow(viewer);

    HWND status = Create(IDD_P3P_STATUS);
    // Two failures are kept apart: the optional stays empty if the control is absent or reports no
    // picture, and it holds null if the control has no bitmap to show.
    std::optional<HBITMAP> picture;
    for (const ControlInfo& c : ListControls(status)) {
        if (c.id == IDC_STATUS_PICTURE) {
            picture = c.picture;
        }
    }
    ASSERT_TRUE(picture.has_value());
    EXPECT_NE(*picture, nullptr) << "the template names bitmap 4023";
    DestroyWindow(status);
}

TEST(ServerTemplates, APersonAnswersThePromptsByTheirButtonsTheCheckBoxAndTheCloseBox) {
    Guard guard;
    g_tickedAtEnd = false;
    // Here Proceed is the button with IDOK, unlike in the warning prompt below. Ticking the box
    // sends a command that PlainDialog ignores, so the prompt is still open for the button.
    EXPECT_EQ(RunModal(IDD_P3P_UNKNOWN, "P3P Warning",
                       [](HWND prompt) {
                           EXPECT_TRUE(TickCheckBox(prompt, IDC_ALWAYS_ACCESS).ok);
                           EXPECT_TRUE(PressButton(prompt, "Proceed").ok);
                       }),
              IDOK);
    // Has to be read before the next prompt, because each dialog that ends overwrites the flag.
    EXPECT_TRUE(g_tickedAtEnd);
    EXPECT_EQ(RunModal(IDD_P3P_WARN, "Warning from P3P User Agent",
                       [](HWND prompt) { EXPECT_TRUE(PressCloseBox(prompt).ok); }),
              IDCANCEL)
        << "the close box is id 2, which this prompt calls Proceed";
    // The text passed to PressButton is the number of IDCANCEL, and that is the result the prompt
    // ends with.
    EXPECT_EQ(RunModal(IDD_P3P_INFORM, "Information from P3P User Agent",
                       [](HWND prompt) { EXPECT_TRUE(PressButton(prompt, "2").ok); }),
              IDCANCEL);
}

} // namespace
