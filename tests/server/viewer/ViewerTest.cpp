// The policy viewer as a person uses it: the tree with its badges, the branches it opens, the
// attributes of the selection, the behavior, and "Modify".

#include "server/resources/resource.h"
#include "tests/server/viewer/ViewerFixture.h"

namespace {

using namespace automation;

// The tree as "LABEL:IMAGE", "+" when expanded, "*" when selected, then the children.
std::string Describe(HWND tree, HTREEITEM item) {
    // Siblings are joined by a blank and children go in parentheses after their parent, so a
    // closed POLICY with two plain leaves reads "POLICY:0(A:4 B:4)". Children are listed whether
    // or not the branch is expanded.
    std::string text;
    for (; item != nullptr;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        char label[64] = {};
        TVITEMA info{};
        info.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE;
        info.hItem = item;
        info.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
        info.pszText = label;
        // A label longer than 63 characters would be cut to fit the buffer.
        info.cchTextMax = sizeof label;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
        // The text starts empty on each level, so the blank comes between siblings and not after
        // an opening parenthesis.
        text += (text.empty() ? "" : " ") + std::string(label) + ":" + std::to_string(info.iImage) +
                ((info.state & TVIS_EXPANDED) ? "+" : "") +
                ((info.state & TVIS_SELECTED) ? "*" : "");
        auto child = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (child != nullptr) {
            text += "(" + Describe(tree, child) + ")";
        }
    }
    return text;
}

std::string TreeOf(HWND viewer) {
    HWND tree = GetDlgItem(viewer, IDC_POLICY_TREE);
    // A tree without items has no root, and the loop over a null item then gives an empty string.
    return Describe(tree,
                    reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// The behaviors of the rules in the file, in order.
std::vector<std::string> RuleBehaviors(const std::string& path) {
    std::vector<std::string> behaviors;
    XmlDocument rules = ParseXmlFile(path);
    // A file that does not parse gives an empty list, which fails the comparison in the caller
    // instead of crashing here.
    for (xmlNode* rule = rules ? xmlDocGetRootElement(rules.get())->children : nullptr;
         rule != nullptr; rule = rule->next) {
        // A child without a behavior is listed as "?", so an unexpected node shows up in the
        // comparison.
        behaviors.push_back(GetAttribute(rule, "behavior").value_or("?"));
    }
    return behaviors;
}

using Viewer = ViewerTest;

TEST_F(Viewer, OpensTheBranchesOfTheMatchedLeavesAndSelectsTheFirst) {
    HWND viewer = OpenViewer(Evaluated("contact.xml", kContactPolicy));
    // Images: 0 closed folder, 1 with the badge, 2 and 3 their open forms, 4 document, 5 with
    // the badge. The rule matched contact and ours; branches that lead there are open.
    EXPECT_EQ(TreeOf(viewer),
              "POLICY:2+(ENTITY:0(DATA-GROUP:0(DATA:0(text:4))) DISCLOSURE:4 "
              "STATEMENT:2+(PURPOSE:2+(current:4 contact:5*) RECIPIENT:2+(ours:5)))");
    EXPECT_EQ(Control(viewer, IDC_ATTRIBUTES).rows,
              (std::vector<std::vector<std::string>>{{"required", "opt-in"}}))
        << "the marks are never listed";
    EXPECT_EQ(Control(viewer, IDC_POLICY_URI).text,
              "http://policies.test/" + TestDirectoryName() + "/contact.xml");
    EXPECT_EQ(Control(viewer, IDC_BEHAVIOR).text, "inform");
    // The loop needs the identifiers of the choices to be consecutive, from accept to reject.
    for (int choice = IDC_CHOICE_ACCEPT; choice <= IDC_CHOICE_REJECT; ++choice) {
        EXPECT_EQ(Control(viewer, choice).checked, false);
    }
    // The Modify button has the identifier IDCANCEL, so this line looks at Modify and not at a
    // cancel button.
    EXPECT_FALSE(Control(viewer, IDCANCEL).enabled) << "Modify waits for a choice";

    // Selecting another node lists its attributes; a text node has none.
    EXPECT_TRUE(SelectTreeItem(viewer, "POLICY/DISCLOSURE").ok);
    EXPECT_EQ(Control(viewer, IDC_ATTRIBUTES).rows,
              (std::vector<std::vector<std::string>>{{"discuri", "http://example.com/privacy.html"},
                                                     {"access", "none"}}));
    EXPECT_TRUE(SelectTreeItem(viewer, "POLICY/ENTITY/DATA-GROUP/DATA/text").ok);
    EXPECT_EQ(Control(viewer, IDC_ATTRIBUTES).rows, std::vector<std::vector<std::string>>{});
    EXPECT_TRUE(PressCloseBox(viewer).ok);
}

TEST_F(Viewer, AWholePolicyMatchedAsOneLeafShowsTheBadgeOnItsRoot) {
    // This policy has current but no contact, so the first rule fails and the second one, a bare
    // POLICY, matches at the root.
    HWND viewer = OpenViewer(Evaluated("current.xml", kCurrentPolicy));
    // The match is the root itself, so no branch leads to a matched leaf and none is opened. Image
    // 1 is the closed folder with the badge.
    EXPECT_EQ(TreeOf(viewer), "POLICY:1(STATEMENT:0(PURPOSE:0(current:4) RECIPIENT:0(ours:4)))")
        << "nothing opened, nothing selected";
    EXPECT_EQ(Control(viewer, IDC_ATTRIBUTES).rows, std::vector<std::vector<std::string>>{});
    EXPECT_EQ(Control(viewer, IDC_BEHAVIOR).text, "accept");
    EXPECT_TRUE(PressCloseBox(viewer).ok);
}

TEST_F(Viewer, ExpandingAndCollapsingSwapsTheFolderImages) {
    HWND viewer = OpenViewer(Evaluated("current.xml", kCurrentPolicy));
    // ExpandTreeItem works as a toggle: the first call on an item opens it and the next one closes
    // it. POLICY goes from 1 to 3 and back, keeping its badge, and STATEMENT from 0 to 2 and back.
    EXPECT_TRUE(ExpandTreeItem(viewer, "POLICY").ok);
    EXPECT_EQ(TreeOf(viewer), "POLICY:3+(STATEMENT:0(PURPOSE:0(current:4) RECIPIENT:0(ours:4)))");
    EXPECT_TRUE(ExpandTreeItem(viewer, "POLICY/STATEMENT").ok);
    EXPECT_EQ(TreeOf(viewer), "POLICY:3+(STATEMENT:2+(PURPOSE:0(current:4) RECIPIENT:0(ours:4)))");
    // The inner branch is closed first, because a tree view remembers that a child is expanded
    // while its parent is collapsed, and STATEMENT would still read 2+ at the end.
    EXPECT_TRUE(ExpandTreeItem(viewer, "POLICY/STATEMENT").ok);
    EXPECT_TRUE(ExpandTreeItem(viewer, "POLICY").ok);
    EXPECT_EQ(TreeOf(viewer), "POLICY:1(STATEMENT:0(PURPOSE:0(current:4) RECIPIENT:0(ours:4)))");
    EXPECT_TRUE(PressCloseBox(viewer).ok);
}

TEST_F(Viewer, ModifyAddsTheRuleAfterTheFirstAndShowsTheNewResult) {
    const std::string prefs = m_dir.File("pref.xml");
    HWND viewer = OpenViewer(Evaluated("current.xml", kCurrentPolicy));
    // A second viewer on the same policy and the same driver, left alone until the end to show
    // that a change in one does not reach the other.
    HWND other = OpenViewer(Evaluated("current.xml", kCurrentPolicy));
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_REJECT).ok);
    EXPECT_TRUE(Control(viewer, IDCANCEL).enabled);
    EXPECT_TRUE(PressButton(viewer, "Modify").ok);
    // The file began with inform and accept. The new rule has to stand before accept, which
    // matches any policy and would hide whatever follows it.
    EXPECT_EQ(RuleBehaviors(prefs), (std::vector<std::string>{"inform", "reject", "accept"}));
    // On the new evaluation the first rule still asks for contact and fails, so the added reject
    // rule is the first to match.
    EXPECT_EQ(Control(viewer, IDC_BEHAVIOR).text, "reject");
    // The added rule is the policy itself, down to its leaves.
    EXPECT_EQ(TreeOf(viewer),
              "POLICY:2+(STATEMENT:2+(PURPOSE:2+(current:5*) RECIPIENT:2+(ours:5)))");
    EXPECT_EQ(Control(viewer, IDC_CHOICE_REJECT).checked, true) << "the choice stays";
    EXPECT_TRUE(Control(viewer, IDCANCEL).enabled);

    // A second change goes before the first one added.
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_INFORM).ok);
    EXPECT_TRUE(PressButton(viewer, "Modify").ok);
    // The second inform is the new rule. It goes in right after the first rule, ahead of reject,
    // and therefore wins for this policy.
    EXPECT_EQ(RuleBehaviors(prefs),
              (std::vector<std::string>{"inform", "inform", "reject", "accept"}));
    EXPECT_EQ(Control(viewer, IDC_BEHAVIOR).text, "inform");

    // Its policy would now give inform, but the viewer still shows the result it was opened with.
    EXPECT_EQ(Control(other, IDC_BEHAVIOR).text, "accept") << "the other viewer keeps its own";
    EXPECT_TRUE(PressCloseBox(viewer).ok);
    EXPECT_TRUE(PressCloseBox(other).ok);
    EXPECT_FALSE(IsWindow(viewer) || IsWindow(other));
}

TEST_F(Viewer, ModifyForAPolicyTheFirstRuleMatchesShowsThatRuleAgain) {
    HWND viewer = OpenViewer(Evaluated("contact.xml", kContactPolicy));
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_WARN).ok);
    EXPECT_TRUE(PressButton(viewer, "Modify").ok);
    // The warn rule is added although it cannot take effect for this policy: the first rule
    // matches contact and ours before warn is reached, so the viewer shows inform again.
    EXPECT_EQ(RuleBehaviors(m_dir.File("pref.xml")),
              (std::vector<std::string>{"inform", "warn", "accept"}));
    EXPECT_EQ(Control(viewer, IDC_BEHAVIOR).text, "inform");
    EXPECT_EQ(Control(viewer, IDC_ATTRIBUTES).rows,
              (std::vector<std::vector<std::string>>{{"required", "opt-in"}}));
    EXPECT_TRUE(PressCloseBox(viewer).ok);
}

TEST_F(Viewer, ClosingAddsNothingAndReleasesTheViewer) {
    const std::string before = ReadTextFile(m_dir.File("pref.xml")).value_or("");
    HWND viewer = OpenViewer(Evaluated("current.xml", kCurrentPolicy));
    // A choice is made but Modify is not pressed, so closing must discard it and leave the rules
    // file as it was.
    EXPECT_TRUE(ChooseRadioButton(viewer, IDC_CHOICE_ACCEPT).ok);
    // The driver is held while the viewer is open, and let go when it closes.
    CP3P_BrowserDriver* driver = m_driver.Get();
    // The fixture gives up its own reference, so that the count below shows what the viewer alone
    // keeps alive.
    m_driver = nullptr;
    EXPECT_EQ(g_objectCount.load(), 1);
    EXPECT_TRUE(PressCloseBox(viewer).ok);
    EXPECT_FALSE(IsWindow(viewer));
    // The pointer is only printed as an address in the failure message. By now the object is gone,
    // so it must not be followed.
    EXPECT_EQ(g_objectCount.load(), 0) << static_cast<void*>(driver);
    EXPECT_EQ(ReadTextFile(m_dir.File("pref.xml")).value_or(""), before);
}

} // namespace
