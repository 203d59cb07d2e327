/*
 * Runs CDialog forms made from the program's resource templates and checks data exchange, the ways
 * a dialog ends, the lifetime of object and window, template lookup, message boxes and the control
 * wrappers. A form's DoDataExchange carries its members to the controls when the window is created
 * and back when OK is pressed. The tests act as the user by sending messages on the dialog's own
 * thread, and the fixture then drains the queue so that nothing posted reaches the next test. A
 * message box blocks its caller, so there a second thread presses the button.
 */
#include "platform/framework/Dialog.h"

#include "platform/automation/Automation.h"
#include "platform/framework/CommonControls.h"
#include "platform/framework/Controls.h"
#include "platform/framework/MessageBox.h"
#include "platform/window/Dialog.h"
#include "tests/platform/automation/WaitForWindow.h"
#include "tests/platform/framework/fixtures/form_ids.h"
#include "tests/support/Guard.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// The application whose name the message boxes show.
CWinApp theApp("Form Tester");

class CForm : public CDialog {
public:
    CForm() : CDialog(IDD_FORM) {}

    std::string m_text = "hello";
    int m_check = 1;
    int m_choice = 1;
    CButton m_after;
    int m_inits = 0;

protected:
    // One routine serves both directions, and dx says which. DDX_Control ties m_after to its
    // window, and DDX_Radio takes the first button of the group and exchanges a zero-based index,
    // with -1 for none checked.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_AFTER, m_after);
        DDX_Text(dx, IDC_TEXT, m_text);
        DDX_Check(dx, IDC_CHECK, m_check);
        DDX_Radio(dx, IDC_ONE, m_choice);
    }
    BOOL OnInitDialog() override {
        ++m_inits;
        // The base call fills the controls through DoDataExchange, so the members must have their
        // values before the window is created.
        return CDialog::OnInitDialog();
    }
};

// Id 2 means "Modify" here, and closing the window lets the object go, as a viewer does.
class CModify : public CForm {
public:
    int m_modified = 0;
    bool* m_deleted = nullptr;
    ~CModify() override {
        if (m_deleted != nullptr) {
            *m_deleted = true;
        }
    }

protected:
    void OnModify() { ++m_modified; }
    void OnClose() {
        // The base handler runs first, while the object is whole. Nothing may touch a member after
        // the delete, and the object must have been made with new.
        CForm::OnClose();
        delete this;
    }
    const AFX_MSGMAP* GetMessageMap() const override {
        static const AFX_MSGMAP_ENTRY entries[] = {
            MsgCommand<&CModify::OnModify>(IDCANCEL),
            MsgClose<&CModify::OnClose>(),
        };
        // The entries here are looked up before those of CForm's map, so id 2 reaches OnModify and
        // not the base's cancel handling, while messages not listed still fall through to CForm.
        // Both tables are static because the caller keeps a pointer to them.
        static const AFX_MSGMAP map{CForm::GetMessageMap(), entries};
        return &map;
    }
};

void Pump() {
    MSG msg;
    // PeekMessageA returns 0 on an empty queue, so this handles what is waiting and never blocks.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

int Checked(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

class FrameworkDialog : public ::testing::Test {
protected:
    void TearDown() override { Pump(); }
};

TEST_F(FrameworkDialog, DataExchangeFillsTheControlsAndOkSavesThemBack) {
    CForm form;
    ASSERT_TRUE(form.Create(IDD_FORM));
    HWND dialog = form.m_hWnd;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog), &form);
    // OnInitDialog has already run, once, by the time Create returns.
    EXPECT_EQ(form.m_inits, 1);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(form.m_after.m_hWnd, GetDlgItem(dialog, IDC_AFTER));
    char text[32];
    GetDlgItemTextA(dialog, IDC_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(Checked(dialog, IDC_CHECK), 1);
    // The index is zero-based, so m_choice 1 checks the second button: 0, 1, 0.
    EXPECT_EQ((std::vector<int>{Checked(dialog, IDC_ONE), Checked(dialog, IDC_TWO),
                                Checked(dialog, IDC_THREE)}),
              (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(form.ContinueModal());

    form.ShowWindow(SW_SHOW);
    SetDlgItemTextA(dialog, IDC_TEXT, "changed");
    CheckDlgButton(dialog, IDC_CHECK, 0);
    CheckRadioButton(dialog, IDC_ONE, IDC_THREE, IDC_THREE);
    // The click is sent, not posted, so saving and ending are done when this returns.
    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    EXPECT_EQ(form.m_text, "changed");
    EXPECT_EQ(form.m_check, 0);
    EXPECT_EQ(form.m_choice, 2);
    EXPECT_FALSE(form.ContinueModal());
    EXPECT_EQ(form.m_nModalResult, IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindow(dialog)) << "the window stays until the object goes";
    MSG wake{};
    // Ending the dialog posts an empty message, which would wake a modal loop waiting for input so
    // that it sees ContinueModal turn false. PM_NOREMOVE leaves it for the fixture to drain.
    ASSERT_TRUE(PeekMessageA(&wake, dialog, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(wake.message, WM_NULL);

    // No choice is none checked, and saving an unchecked group gives -1 back.
    form.m_choice = -1;
    form.UpdateData(FALSE);
    // The 7 makes sure that the -1 below comes from the save and is not left over from the line
    // that set it.
    form.m_choice = 7;
    form.UpdateData(TRUE);
    EXPECT_EQ(form.m_choice, -1);
}

TEST_F(FrameworkDialog, CancelAndTheCloseBoxSaveNothing) {
    struct Case {
        const char* name;
        void (*end)(HWND dialog);
    } cases[] = {
        {"Cancel", [](HWND d) { SendDlgItemMessageA(d, IDCANCEL, BM_CLICK, 0, 0); }},
        {"close box", [](HWND d) { SendMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CForm form;
        ASSERT_TRUE(form.Create(IDD_FORM));
        form.ShowWindow(SW_SHOW);
        SetDlgItemTextA(form.m_hWnd, IDC_TEXT, "typed");
        c.end(form.m_hWnd);
        // The close box only posts its Cancel click, so the dialog has not ended until the queue
        // is run.
        Pump();
        EXPECT_FALSE(form.ContinueModal());
        EXPECT_EQ(form.m_nModalResult, IDCANCEL);
        EXPECT_EQ(form.m_text, "hello");
    }
}

TEST_F(FrameworkDialog, ASubclassMapGivesIdTwoItsOwnMeaningAndClosingNeverRunsIt) {
    bool deleted = false;
    // The object lives on the heap because its close handler deletes it.
    auto* dialog = new CModify;
    dialog->m_deleted = &deleted;
    ASSERT_TRUE(dialog->Create(IDD_FORM));
    HWND window = dialog->m_hWnd;
    dialog->ShowWindow(SW_SHOW);
    SendDlgItemMessageA(window, IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_EQ(dialog->m_modified, 1);
    EXPECT_TRUE(dialog->ContinueModal()) << "id 2 does not end this dialog";

    // The handler runs inside this call, so dialog dangles afterwards. Only the window handle and
    // the flag in this function's frame may be used from here on.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(window)) << "deleting the object destroyed its window";
    Pump(); // the Cancel click that closing posted finds no window
}

TEST_F(FrameworkDialog, ObjectAndWindowMayGoInEitherOrder) {
    {
        CForm form;
        ASSERT_TRUE(form.Create(IDD_FORM));
        HWND window = form.m_hWnd;
        // Destroying the window first clears m_hWnd and the handle's map entry, which leaves the
        // form's destructor no window to destroy.
        DestroyWindow(window);
        EXPECT_EQ(form.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
        EXPECT_FALSE(IsWindow(form.m_after.m_hWnd)) << "the control went with its dialog";
    }
    HWND window;
    {
        CForm form;
        ASSERT_TRUE(form.Create(IDD_FORM));
        // The handle is copied out because it is checked after the form is gone.
        window = form.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(FrameworkDialog, TheTemplateComesFromTheCurrentResourceModule) {
    HMODULE platform = nullptr;
    // The address of AfxDlgProc finds the framework's own module, in which Create finds no
    // IDD_FORM template.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCSTR>(&AfxDlgProc), &platform));
    AfxSetResourceHandle(platform);
    CForm elsewhere;
    EXPECT_FALSE(elsewhere.Create(IDD_FORM));
    EXPECT_EQ(elsewhere.m_hWnd, nullptr);
    // The program's module must be current again before the next Create, and for the tests that
    // follow.
    AfxSetResourceHandle(AfxGetInstanceHandle());
    CForm here;
    EXPECT_TRUE(here.Create(IDD_FORM));
}

TEST_F(FrameworkDialog, TheApplicationMessageBoxShowsTheApplicationsName) {
    Guard guard;
    struct Case {
        const char* name;
        std::function<int()> show;
        const char* text;
        const char* press;
        int answer;
    } cases[] = {
        {"a text", [] { return AfxMessageBox("Plain words", MB_OKCANCEL); }, "Plain words",
         "Cancel", IDCANCEL},
        {"a string of the module", [] { return AfxMessageBox(IDS_PROMPT, MB_OK); },
         "Windows ｿｹｯﾄの初期化に失敗しました。", "OK", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box holds this thread inside show until a button is pressed. The other thread finds
        // the box by its title, which is the application's name, checks the text and answers.
        std::thread person([&] {
            HWND box = WaitForWindow("Form Tester");
            bool shown = false;
            for (const automation::ControlInfo& control : automation::ListControls(box)) {
                // One matching static control is enough, since the box may hold others.
                shown |= control.className == "Static" && control.text == c.text;
            }
            EXPECT_TRUE(shown);
            EXPECT_TRUE(automation::PressButton(box, c.press).ok);
        });
        EXPECT_EQ(c.show(), c.answer);
        // The join comes after show returns, and must come before c and the thread object go out
        // of scope.
        person.join();
    }
}

class CTreeForm : public CDialog {
public:
    CTreeForm() : CDialog(IDD_TREE) {}
    CTreeCtrl m_tree;
    CListCtrl m_list;
    CStatic m_picture;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_TREE, m_tree);
        DDX_Control(dx, IDC_LIST, m_list);
        DDX_Control(dx, IDC_PICTURE, m_picture);
    }
};

TEST_F(FrameworkDialog, TheControlWrappersSpeakTheControlsMessages) {
    CTreeForm form;
    ASSERT_TRUE(form.Create(IDD_TREE));
    CTreeCtrl& tree = form.m_tree;
    UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // The mask names the arguments that count. It lacks TVIF_STATE, so the two zeros for state are
    // ignored, while 11 is kept as the item's data.
    HTREEITEM root = tree.InsertItem(mask, "POLICY", 1, 1, 0, 0, 11, TVI_ROOT, TVI_LAST);
    HTREEITEM first = tree.InsertItem(mask, "STATEMENT", 4, 4, 0, 0, 12, root, TVI_LAST);
    HTREEITEM second = tree.InsertItem(mask, "DISCLOSURE", 5, 5, 0, 0, 13, root, TVI_LAST);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), second);
    EXPECT_EQ(tree.GetNextSiblingItem(second), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(second));
    EXPECT_EQ(tree.GetItemData(second), 13u);
    int image = -1;
    int selected = -1;
    ASSERT_TRUE(tree.GetItemImage(root, image, selected));
    EXPECT_EQ(image, 1);
    ASSERT_TRUE(tree.SetItemImage(root, 3, 3));
    tree.GetItemImage(root, image, selected);
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetRootItem(), nullptr);

    // An image list of 26 x 16 images takes one image from a 28-pixel-wide bitmap.
    CImageList images;
    ASSERT_TRUE(images.Create(26, 16, ILC_COLOR24, 6, 10));
    CBitmap bitmap;
    bitmap.m_hObject = CreateCompatibleBitmap(nullptr, 28, 16);
    // Add returns the index of the first image added, so 0 is success here.
    EXPECT_EQ(images.Add(&bitmap, nullptr), 0);
    EXPECT_EQ(images.GetImageCount(), 1);
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);

    CListCtrl& list = form.m_list;
    EXPECT_EQ(list.InsertColumn(0, "name", LVCFMT_LEFT, 50), 0);
    EXPECT_EQ(list.InsertColumn(1, "value", LVCFMT_LEFT, 163), 1);
    EXPECT_EQ(list.InsertItem(0, "discuri"), 0);
    // InsertItem filled column 0, and this fills column 1 of the same row, so the two make up one
    // row in the check below.
    EXPECT_TRUE(list.SetItemText(0, 1, "http://a.example/"));
    EXPECT_EQ(list.GetItemCount(), 1);
    std::vector<automation::ControlInfo> controls = automation::ListControls(form.m_hWnd);
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[1].rows,
              (std::vector<std::vector<std::string>>{{"discuri", "http://a.example/"}}));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);

    CBitmap tiny;
    ASSERT_TRUE(tiny.LoadBitmap(IDB_TINY));
    // SetBitmap returns the bitmap shown before, and there was none.
    EXPECT_EQ(form.m_picture.SetBitmap(tiny), nullptr);
    EXPECT_EQ(form.m_picture.GetBitmap(), tiny.m_hObject);
    // The control does not own the picture, so it is taken off before tiny goes away.
    form.m_picture.SetBitmap(nullptr);
    EXPECT_FALSE(tiny.LoadBitmap(999)) << "no such bitmap";
}

} // namespace
