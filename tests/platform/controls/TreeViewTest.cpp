/*
 * Drives a tree view through messages, mouse and keyboard, and compares its structure, its pixels
 * and the notifications it sends its parent. Each test starts from the same five items, whose data
 * numbers double as keys in m_items and appear in the notes, so "3>5" reads as a selection moving
 * from item 3 to item 5. Take returns and clears the notes, which lets a test judge one step at a
 * time. Items must be brought into view by opening their parents before Label, Button or a click
 * can find them.
 */
#include "platform/module/Module.h"
#include "platform/resources/Resources.h"
#include "tests/platform/controls/ControlTest.h"
#include "tests/platform/controls/fixtures/ids.h"

namespace {

using Notes = std::vector<std::string>;

// Shared by the main tree and some others here. TVS_LINESATROOT gives root items a button too, and
// TVS_SHOWSELALWAYS keeps the selection drawn when the focus is elsewhere.
constexpr DWORD kTreeStyle = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// A tree of this shape, each item's data its number:
//   1 policy
//     2 statement
//       3 purpose
//       4 recipient
//     5 access
class TreeViewTest : public ControlTest {
protected:
    // Parents are inserted before their children, because each handle is the next call's parent.
    // The final Take drops the notes of the set-up. All branches start closed and nothing is
    // selected.
    void SetUp() override {
        ControlTest::SetUp();
        m_tree = Make(WC_TREEVIEWA, "", kTreeStyle, RECT{10, 10, 210, 210}, 4101, nullptr,
                      WS_EX_CLIENTEDGE);
        m_items[1] = InsertItem(m_tree, TVI_ROOT, "POLICY", 1);
        m_items[2] = InsertItem(m_tree, m_items[1], "STATEMENT", 2);
        m_items[3] = InsertItem(m_tree, m_items[2], "PURPOSE", 3);
        m_items[4] = InsertItem(m_tree, m_items[2], "RECIPIENT", 4);
        m_items[5] = InsertItem(m_tree, m_items[1], "ACCESS", 5);
        Take();
    }
    // For messages whose lParam is an item handle. The raw result is returned, so callers compare
    // it with a count, a handle or zero as the message demands.
    LRESULT Send(UINT message, WPARAM wParam, HTREEITEM item) {
        return SendMessageA(m_tree, message, wParam, reinterpret_cast<LPARAM>(item));
    }
    // The starting item may be left out for codes that need none, such as TVGN_ROOT and
    // TVGN_CARET.
    HTREEITEM Next(WPARAM code, HTREEITEM from = nullptr) {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, from));
    }
    // Asks the control itself rather than relying on the notes, since some expansions send none.
    bool Expanded(int item) {
        TVITEMA query{};
        query.mask = TVIF_STATE;
        query.hItem = m_items[item];
        query.stateMask = TVIS_EXPANDED;
        SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
        return (query.state & TVIS_EXPANDED) != 0;
    }
    // Where to click on an item: its label, or its expand button.
    RECT Label(int item) {
        RECT r{};
        HTREEITEM handle = m_items[item];
        // TVM_GETITEMRECT reads the item's handle from the start of the very rectangle it then
        // fills. Copying the bytes does this for a handle of either pointer size and without a
        // cast between unrelated types.
        std::memcpy(&r, &handle, sizeof handle);
        // TRUE asks for the label alone rather than the whole row. The message fails for an item
        // under a closed parent, and the test then records a failure here.
        EXPECT_TRUE(SendMessageA(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    // Finds the button without knowing the tree's indent: it moves left from the label one pixel
    // at a time, at mid height, until the hit test reports a button. An item without one ends in a
    // recorded failure and the point (0, 0).
    POINT Button(int item) {
        RECT label = Label(item);
        LONG middle = (label.top + label.bottom) / 2;
        for (LONG x = label.left; x >= 0; --x) {
            TVHITTESTINFO hit{{x, middle}, 0, nullptr};
            SendMessageA(m_tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & TVHT_ONITEMBUTTON) {
                return hit.pt;
            }
        }
        ADD_FAILURE() << "no button for item " << item;
        return POINT{};
    }
    void ClickLabel(int item) {
        RECT r = Label(item);
        // Three pixels in from the left edge is inside the label, clear of the button and lines.
        Click(m_tree, r.left + 3, (r.top + r.bottom) / 2);
    }
    void ClickButton(int item) {
        POINT p = Button(item);
        Click(m_tree, p.x, p.y);
    }

    HWND m_tree = nullptr;
    std::map<int, HTREEITEM> m_items;
};

TEST_F(TreeViewTest, ItemsAreInsertedWhereAskedAndWalkedInOrder) {
    EXPECT_EQ(Send(TVM_GETCOUNT, 0, nullptr), 5);
    EXPECT_EQ(Next(TVGN_ROOT), m_items[1]);
    EXPECT_EQ(Next(TVGN_CHILD, m_items[1]), m_items[2]);
    EXPECT_EQ(Next(TVGN_NEXT, m_items[2]), m_items[5]);
    EXPECT_EQ(Next(TVGN_PREVIOUS, m_items[5]), m_items[2]);
    EXPECT_EQ(Next(TVGN_NEXT, m_items[5]), nullptr);
    EXPECT_EQ(Next(TVGN_PARENT, m_items[3]), m_items[2]);
    EXPECT_EQ(Next(TVGN_PARENT, m_items[1]), nullptr);
    // Inserting items selects none of them.
    EXPECT_EQ(Next(TVGN_CARET), nullptr);

    // First, last, sorted, and after a given sibling.
    HTREEITEM first = InsertItem(m_tree, m_items[2], "CATEGORIES", 6, TVI_FIRST);
    // TVI_SORT places QUALIFIER by its text: after PURPOSE and before RECIPIENT, since the
    // siblings are in order at this point. NEXT is then put right behind PURPOSE whatever its
    // text.
    HTREEITEM sorted = InsertItem(m_tree, m_items[2], "QUALIFIER", 7, TVI_SORT);
    HTREEITEM after = InsertItem(m_tree, m_items[2], "NEXT", 8, m_items[3]);
    std::vector<HTREEITEM> order;
    // Walks the siblings from the first child until there is no next one, so it checks the links
    // and not just the count.
    for (HTREEITEM i = Next(TVGN_CHILD, m_items[2]); i != nullptr; i = Next(TVGN_NEXT, i)) {
        order.push_back(i);
    }
    EXPECT_EQ(order, (std::vector<HTREEITEM>{first, m_items[3], after, sorted, m_items[4]}));

    // A parent or a sibling that is not the tree's, and stale handles, are refused.
    HWND other = Make(WC_TREEVIEWA, "", 0, RECT{220, 10, 300, 100}, 2);
    HTREEITEM foreign = InsertItem(other, TVI_ROOT, "other", 9);
    EXPECT_EQ(InsertItem(m_tree, foreign, "x", 10), nullptr);
    // Item 3 is a child of item 2, so it cannot serve as the sibling to insert after under item 1.
    EXPECT_EQ(InsertItem(m_tree, m_items[1], "x", 10, m_items[3]), nullptr);
    EXPECT_TRUE(Send(TVM_DELETEITEM, 0, m_items[2]));
    // Deleting takes the whole branch. There were 5 items and 3 more were added; item 2 goes with
    // its five children, which leaves POLICY and ACCESS.
    EXPECT_EQ(Send(TVM_GETCOUNT, 0, nullptr), 2);
    // Items 3 and 4 went with their parent, so their handles must now be refused both as a parent
    // and for deletion.
    EXPECT_EQ(InsertItem(m_tree, m_items[3], "x", 10), nullptr);
    EXPECT_FALSE(Send(TVM_DELETEITEM, 0, m_items[4]));
    // TVI_ROOT stands for the whole tree here, not for one item.
    EXPECT_TRUE(Send(TVM_DELETEITEM, 0, TVI_ROOT));
    EXPECT_EQ(Send(TVM_GETCOUNT, 0, nullptr), 0);
    EXPECT_EQ(Next(TVGN_ROOT), nullptr);
}

TEST_F(TreeViewTest, ItemsKeepTheirTextImagesAndData) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>("ＲＥＣＩＰＩＥＮＴ");
    insert.item.iImage = 4;
    insert.item.iSelectedImage = 5;
    insert.item.lParam = 0x1234;
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    ASSERT_NE(item, nullptr);

    // Each full-width letter of the text takes three bytes. Seven bytes are free beside the
    // terminator, so two letters, six bytes, fit and the third is left out whole.
    char text[8];
    TVITEMA query{};
    query.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)));
    EXPECT_STREQ(text, "ＲＥ") << "cut between characters";
    EXPECT_EQ(query.iImage, 4);
    EXPECT_EQ(query.iSelectedImage, 5);
    EXPECT_EQ(query.lParam, 0x1234);
    EXPECT_EQ(query.cChildren, 0);

    TVITEMA change{};
    // Only the fields named in the mask are written, so the text pointer left null in this
    // structure is not taken as new text.
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = item;
    change.iImage = change.iSelectedImage = 2;
    EXPECT_TRUE(SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
    // Narrowing the mask lets the same structure be reused to read back the image alone.
    query.mask = TVIF_IMAGE;
    SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_EQ(query.iImage, 2);
    // The structure now names an item that is deleted next. Both setting and getting must fail on
    // the old handle.
    change.hItem = m_items[3];
    Send(TVM_DELETEITEM, 0, m_items[3]);
    EXPECT_FALSE(SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
    EXPECT_FALSE(SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&change)));
}

TEST_F(TreeViewTest, ExpandingByMessageNotifiesOnlyUntilExpandedOnce) {
    // The steps share one tree and depend on their order: what a step reports rests on which items
    // earlier steps have already opened once.
    struct Step {
        const char* name;
        int item;
        WPARAM action;
        bool result;
        Notes notes;
    } steps[] = {
        {"first expansion",
         1,
         TVE_EXPAND,
         true,
         {"TVN_ITEMEXPANDING expand 1 closed", "TVN_ITEMEXPANDED expand 1 open"}},
        {"already open", 1, TVE_EXPAND, true, {}},
        {"collapse after the first time", 1, TVE_COLLAPSE, true, {}},
        {"toggle open again", 1, TVE_TOGGLE, true, {}},
        {"another item's first time",
         2,
         TVE_TOGGLE,
         true,
         {"TVN_ITEMEXPANDING expand 2 closed", "TVN_ITEMEXPANDED expand 2 open"}},
        {"an item without children", 3, TVE_EXPAND, false, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The result tells whether the item has something to open, not whether anything changed:
        // opening an open item still succeeds, while item 3, without children, fails.
        EXPECT_EQ(Send(TVM_EXPAND, s.action, m_items[s.item]) != 0, s.result);
        EXPECT_EQ(Take(), s.notes);
    }
    EXPECT_TRUE(Expanded(1));
    EXPECT_TRUE(Expanded(2));

    // The parent may refuse.
    HTREEITEM root = InsertItem(m_tree, TVI_ROOT, "root", 6);
    InsertItem(m_tree, root, "leaf", 7);
    // TRUE in answer to the "expanding" note forbids the expansion, so the message fails and no
    // "expanded" note follows.
    Answer(TVN_ITEMEXPANDINGA, TRUE);
    EXPECT_FALSE(Send(TVM_EXPAND, TVE_EXPAND, root));
    EXPECT_EQ(Take(), (Notes{"TVN_ITEMEXPANDING expand 6 closed"}));
    Answer(TVN_ITEMEXPANDINGA, FALSE);
    // The refused attempt did not count as the first expansion, so this one sends both notes
    // again.
    EXPECT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, root));
    EXPECT_EQ(Take(),
              (Notes{"TVN_ITEMEXPANDING expand 6 closed", "TVN_ITEMEXPANDED expand 6 open"}));
}

TEST_F(TreeViewTest, SelectingOpensTheWayAndTellsOldAndNew) {
    EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, m_items[3]));
    // A dash stands for no item, so "->3" is a change from none to 3. Items 1 and 2 are opened
    // from the top down between the two selection notes, because item 3 lies inside both.
    EXPECT_EQ(Take(), (Notes{"TVN_SELCHANGING unknown ->3", "TVN_ITEMEXPANDING expand 1 closed",
                             "TVN_ITEMEXPANDED expand 1 open", "TVN_ITEMEXPANDING expand 2 closed",
                             "TVN_ITEMEXPANDED expand 2 open", "TVN_SELCHANGED unknown ->3"}));
    EXPECT_EQ(Next(TVGN_CARET), m_items[3]);
    EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, m_items[3]));
    EXPECT_TRUE(Take().empty()) << "selecting the selected item changes nothing";
    // Item 5 is already in view since its parent was opened on the way to item 3, so only the
    // selection notes come.
    EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, m_items[5]));
    EXPECT_EQ(Take(), (Notes{"TVN_SELCHANGING unknown 3>5", "TVN_SELCHANGED unknown 3>5"}));

    TVITEMA state{};
    state.mask = TVIF_STATE;
    state.hItem = m_items[5];
    state.stateMask = TVIS_SELECTED;
    SendMessageA(m_tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(state.state, TVIS_SELECTED);

    // Deleting the selected item moves the selection; deleting all leaves none.
    Send(TVM_DELETEITEM, 0, m_items[5]);
    // Item 5 was the last child, so the selection falls back to its previous sibling, item 2. A
    // deletion is not put to the parent first: there is no "changing" note.
    EXPECT_EQ(Take(), (Notes{"TVN_SELCHANGED unknown 5>2"}));
    Send(TVM_DELETEITEM, 0, TVI_ROOT);
    // Emptying the tree gives one note, from 2 to none, rather than one for each item removed.
    EXPECT_EQ(Take(), (Notes{"TVN_SELCHANGED unknown 2>-"}));
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    // Clearing a selection that is already empty succeeds and stays silent.
    EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, nullptr));
    EXPECT_TRUE(Take().empty());
}

TEST_F(TreeViewTest, TheMouseAndTheKeysSelectAndOpenEveryTime) {
    // Opens item 1 by message so that items 2 and 5 are in view for the clicks and keys.
    Send(TVM_EXPAND, TVE_EXPAND, m_items[1]);
    Take();
    // Each step starts from the selection and open branches the one before it left, so they cannot
    // be reordered. Unlike TVM_EXPAND, a click or key reports each opening and closing, not just
    // the first. When a branch closes over the selection, the move to its parent is reported
    // between the "expanding" and "expanded" notes, with its cause given as unknown.
    struct Step {
        const char* name;
        std::function<void()> act;
        Notes notes;
    } steps[] = {
        {"click a label",
         [&] { ClickLabel(2); },
         {"TVN_SELCHANGING mouse ->2", "TVN_SELCHANGED mouse ->2"}},
        {"click its button",
         [&] { ClickButton(2); },
         {"TVN_ITEMEXPANDING expand 2 closed", "TVN_ITEMEXPANDED expand 2 open"}},
        {"down",
         [] { Press(VK_DOWN); },
         {"TVN_SELCHANGING keyboard 2>3", "TVN_SELCHANGED keyboard 2>3"}},
        {"left goes to the parent",
         [] { Press(VK_LEFT); },
         {"TVN_SELCHANGING keyboard 3>2", "TVN_SELCHANGED keyboard 3>2"}},
        {"left again closes it",
         [] { Press(VK_LEFT); },
         {"TVN_ITEMEXPANDING collapse 2 open", "TVN_ITEMEXPANDED collapse 2 closed"}},
        {"right opens it, every time",
         [] { Press(VK_RIGHT); },
         {"TVN_ITEMEXPANDING expand 2 closed", "TVN_ITEMEXPANDED expand 2 open"}},
        {"right again goes in",
         [] { Press(VK_RIGHT); },
         {"TVN_SELCHANGING keyboard 2>3", "TVN_SELCHANGED keyboard 2>3"}},
        {"closing the branch takes the selection out",
         [&] { ClickButton(2); },
         {"TVN_ITEMEXPANDING collapse 2 open", "TVN_SELCHANGING unknown 3>2",
          "TVN_SELCHANGED unknown 3>2", "TVN_ITEMEXPANDED collapse 2 closed"}},
        {"end",
         [] { Press(VK_END); },
         {"TVN_SELCHANGING keyboard 2>5", "TVN_SELCHANGED keyboard 2>5"}},
        {"up",
         [] { Press(VK_UP); },
         {"TVN_SELCHANGING keyboard 5>2", "TVN_SELCHANGED keyboard 5>2"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(Take(), s.notes);
    }
    // The first click gave the tree the focus, and the key presses that followed rely on it.
    EXPECT_EQ(GetFocus(), m_tree);
}

TEST_F(TreeViewTest, ADisabledTreeIgnoresTheMouse) {
    // Item 2 must be in view before its label can be found and clicked.
    Send(TVM_EXPAND, TVE_EXPAND, m_items[1]);
    Take();
    EnableWindow(m_tree, FALSE);
    // A disabled window still answers messages, so the rectangle can be read; it is the click that
    // must have no effect.
    RECT r = Label(2);
    Click(m_tree, r.left + 3, r.top + 3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
}

TEST_F(TreeViewTest, TheParentMayDestroyTheTreeFromAnyNotification) {
    // Selecting a leaf under a closed root sends all four of these notes in one call, so each
    // round destroys the tree at a different point of the same work.
    for (UINT code : {TVN_SELCHANGINGA, TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA, TVN_SELCHANGEDA}) {
        SCOPED_TRACE(code);
        HWND tree = Make(WC_TREEVIEWA, "", kTreeStyle, RECT{220, 10, 400, 200}, 9);
        HTREEITEM root = InsertItem(tree, TVI_ROOT, "root", 1);
        HTREEITEM leaf = InsertItem(tree, root, "leaf", 2);
        // The handle is captured by value, as the handler runs from inside the SendMessage below.
        // Control then returns into the tree's own code with its window gone, which it must
        // survive.
        On(code, [tree] { DestroyWindow(tree); });
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(leaf));
        EXPECT_FALSE(IsWindow(tree));
        // Replaces the handler so that it does not run in the next round, when the handle it holds
        // is of a window already destroyed.
        On(code, [] {});
        Take();
    }
}

TEST_F(TreeViewTest, ItemsThatDoNotFitScrollAndTheSelectionStaysInView) {
    // Seventy pixels of height are far too few for the twenty items, so the tree has to scroll.
    HWND small =
        Make(WC_TREEVIEWA, "", kTreeStyle, RECT{220, 10, 400, 80}, 9, nullptr, WS_EX_CLIENTEDGE);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 20; ++i) {
        std::string text = "item " + std::to_string(i);
        items.push_back(InsertItem(small, TVI_ROOT, text.c_str(), i));
    }
    // Asks the tree anew at each call, so it gives the top row after whatever scrolling has just
    // happened.
    auto first = [&] {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(small, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
    };
    EXPECT_EQ(first(), items[0]);
    // Nothing but the selection is asked for here; scrolling item 19 into view is the tree's own
    // doing.
    SendMessageA(small, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[19]));
    RECT client{};
    GetClientRect(small, &client);
    RECT r{};
    std::memcpy(&r, &items[19], sizeof items[19]);
    ASSERT_TRUE(SendMessageA(small, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    // The row must be in view as a whole, not just touch the visible area.
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_NE(first(), items[0]);

    // The scroll bar's up arrow, at the top right, scrolls back one row.
    HTREEITEM top = first();
    Click(small, client.right - 4, 4);
    // One row back is the item before the old top one. That one exists, because the check above
    // showed that the top was no longer item 0.
    EXPECT_EQ(first(), items[std::find(items.begin(), items.end(), top) - items.begin() - 1]);
    // Scrolls without touching the selection, which stays on item 19 out of view.
    EXPECT_TRUE(SendMessageA(small, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[0])));
    EXPECT_EQ(first(), items[0]);
}

TEST_F(TreeViewTest, EachItemShowsItsImageAndTheSelectedOneItsSelectedImage) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    HIMAGELIST images = ImageList_Create(26, 16, ILC_COLOR24, 3, 10);
    // List positions follow this order: the columns bitmap is image 0 and the folder image 1. The
    // columns bitmap is 28 pixels wide, which holds one whole image of 26.
    HBITMAP pictures[] = {LoadBitmapA(program, MAKEINTRESOURCEA(IDB_COLUMNS)),
                          LoadBitmapA(program, MAKEINTRESOURCEA(IDB_FOLDER))};
    for (HBITMAP picture : pictures) {
        // ImageList_Add answers -1 on failure and otherwise the new image's position, so 0 is a
        // success.
        ASSERT_GE(ImageList_Add(images, picture, nullptr), 0);
    }
    // The answer is the list set before, and there was none. The cast only carries the list
    // through Send as its lParam.
    EXPECT_EQ(Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<HTREEITEM>(images)), 0);
    TVITEMA change{};
    change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    change.hItem = m_items[1];
    change.iImage = 0;
    change.iSelectedImage = 1;
    SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
    // Measured after the list is set, because the pictures take up room to the left of the label.
    RECT label = Label(1);
    // The picture lies left of the label; the columns bitmap's image is blue all over.
    POINT inImage{label.left - 10, (label.top + label.bottom) / 2};
    EXPECT_EQ(Pixel(m_tree, inImage.x, inImage.y), RGB(0, 0, 255));
    Send(TVM_SELECTITEM, TVGN_CARET, m_items[1]);
    // Selecting switches item 1 from image 0 to image 1, so the blue must be gone.
    EXPECT_NE(Pixel(m_tree, inImage.x, inImage.y), RGB(0, 0, 255));
    // The tree never destroys its list; a list destroyed under it leaves no pictures.
    EXPECT_TRUE(ImageList_Destroy(images));
    // Asks for a fresh painting; otherwise the pixel read next could be left over from before the
    // list was destroyed.
    InvalidateRect(m_tree, nullptr, TRUE);
    EXPECT_NE(Pixel(m_tree, inImage.x, inImage.y), RGB(0, 0, 255));
    // The list held copies, so destroying it left these bitmaps for the test to delete.
    for (HBITMAP picture : pictures) {
        DeleteObject(picture);
    }
}

TEST_F(TreeViewTest, TheSelectionShowsWithTheFocusAndWithoutIt) {
    Send(TVM_SELECTITEM, TVGN_CARET, m_items[1]);
    // Lacks TVS_SHOWSELALWAYS, which sets it apart from the main tree for the last check.
    HWND plain = Make(WC_TREEVIEWA, "", TVS_HASLINES, RECT{220, 10, 400, 100}, 9);
    HTREEITEM only = InsertItem(plain, TVI_ROOT, "only", 1);
    SendMessageA(plain, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(only));
    RECT label = Label(1);
    // Two pixels in from the right edge, at mid height, should show the label's background rather
    // than a letter.
    POINT inLabel{label.right - 2, (label.top + label.bottom) / 2};
    SetFocus(m_tree);
    EXPECT_EQ(Pixel(m_tree, inLabel.x, inLabel.y), GetSysColor(COLOR_HIGHLIGHT));
    // Giving the other tree the focus takes it from the main one, whose selection turns from
    // highlight to face colour but does not vanish.
    SetFocus(plain);
    EXPECT_EQ(Pixel(m_tree, inLabel.x, inLabel.y), GetSysColor(COLOR_BTNFACE))
        << "shown without the focus";
    // The focus has to leave the plain tree before its pixel is read, since the point is how it
    // looks without it.
    SetFocus(m_tree);
    RECT plainLabel{};
    // The handle goes in through the rectangle as in Label, which cannot be used here because it
    // asks the main tree.
    std::memcpy(&plainLabel, &only, sizeof only);
    SendMessageA(plain, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&plainLabel));
    EXPECT_EQ(Pixel(plain, plainLabel.right - 2, (plainLabel.top + plainLabel.bottom) / 2),
              GetSysColor(COLOR_WINDOW))
        << "hidden without TVS_SHOWSELALWAYS";
}

} // namespace
