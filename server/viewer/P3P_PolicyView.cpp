/*
 * Shows an evaluated policy as a tree and lets the user turn a chosen behavior into a preference
 * rule. OnInitDialog prepares the images and columns, then Refresh fills the tree from m_rule,
 * opens the matched branches and selects the first matched leaf, and that selection fills the
 * attribute list. OnModify adds the rule, evaluates the policy again and runs Refresh on the new
 * result. Tree items hold raw pointers to nodes of the held result, so a result must outlive the
 * items built from it.
 */
#include "server/viewer/P3P_PolicyView.h"

#include "platform/framework/MessageBox.h"
#include "server/discovery/P3P_Policy.h"
#include "server/driver/P3P_BrowserDriver.h"
#include "server/preferences/P3P_Match.h"
#include "server/preferences/P3P_Pref.h"
#include "server/resources/resource.h"
#include "server/viewer/P3P_ShowInBrowser.h"

#include <utility>

namespace {

constexpr int kImageWidth = 26;
constexpr int kImageHeight = 16;
constexpr int kNameColumnWidth = 50;
constexpr int kValueColumnWidth = 163;
// Indexed by m_choice, so the order must be that of the radio buttons starting at
// IDC_CHOICE_ACCEPT: the third button gives 2, which is "warn".
constexpr const char* kBehaviors[] = {"accept", "inform", "warn", "reject"};
constexpr LPCSTR kNoNaturalLanguage = "There is no natural language expression of the policy";

bool IsTrue(const xmlNode* node, std::string_view mark) {
    return StringsEqual(GetMark(node, mark), "true");
}

} // namespace

CP3P_PolicyView::CP3P_PolicyView() : CP3P_Dialog(IDD_P3P_POLICYVIEW) {}

// The window goes first, while the image list and control objects still exist, and the driver's
// reference last. The flag pairs Release with the AddRef in OnInitDialog: a viewer whose window
// was never initialised took no reference and must not give one back.
CP3P_PolicyView::~CP3P_PolicyView() {
    DestroyWindow();
    if (m_holdsDriver) {
        m_driver->Release();
    }
}

void CP3P_PolicyView::DoDataExchange(CDataExchange* dx) {
    CP3P_Dialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ATTRIBUTES, m_attributes);
    DDX_Control(dx, IDCANCEL, m_modify);
    DDX_Control(dx, IDC_POLICY_TREE, m_tree);
    DDX_Text(dx, IDC_POLICY_URI, m_uri);
    DDX_Text(dx, IDC_BEHAVIOR, m_behaviorText);
    // Carries the zero-based position of the checked button, or -1 while none is checked, which
    // OnModify refuses.
    DDX_Radio(dx, IDC_CHOICE_ACCEPT, m_choice);
}

// "Modify" carries IDCANCEL, so the map gives that id its own meaning here, and the close box
// has its own handling: neither ends the dialog.
const AFX_MSGMAP* CP3P_PolicyView::GetMessageMap() const {
    static const AFX_MSGMAP_ENTRY entries[] = {
        MsgNotify<&CP3P_PolicyView::OnItemExpanded>(IDC_POLICY_TREE, TVN_ITEMEXPANDEDA),
        MsgClose<&CP3P_PolicyView::OnClose>(),
        MsgCommandRange<&CP3P_PolicyView::OnBehaviorChoice>(IDC_CHOICE_ACCEPT, IDC_CHOICE_REJECT),
        MsgCommand<&CP3P_PolicyView::OnModify>(IDCANCEL),
        MsgNotify<&CP3P_PolicyView::OnSelChanged>(IDC_POLICY_TREE, TVN_SELCHANGEDA),
        MsgCommand<&CP3P_PolicyView::OnShowXml>(IDC_SHOW_XML),
        MsgCommand<&CP3P_PolicyView::OnShowNaturalLanguage>(IDC_SHOW_NATURAL_LANGUAGE),
    };
    static const AFX_MSGMAP map{CP3P_Dialog::GetMessageMap(), entries};
    return &map;
}

BOOL CP3P_PolicyView::OnInitDialog() {
    // The base call binds the list, tree and button objects, so it has to come before anything
    // that uses them.
    CP3P_Dialog::OnInitDialog();
    if (m_driver != nullptr) {
        m_driver->AddRef();
        m_holdsDriver = true;
    }
    LoadImages();
    if (m_rule != nullptr && m_rule->GetPolicy() != nullptr) {
        // Set before Refresh, whose closing UpdateData(FALSE) is what puts the text into the
        // window.
        m_uri = m_rule->GetPolicy()->GetURI();
    }
    m_attributes.InsertColumn(0, "name", LVCFMT_LEFT, kNameColumnWidth);
    m_attributes.InsertColumn(1, "value", LVCFMT_LEFT, kValueColumnWidth);
    Refresh();
    return TRUE;
}

void CP3P_PolicyView::LoadImages() {
    m_folderClosedImage.LoadBitmap(IDB_FOLDER_CLOSED);
    m_folderClosedMatchedImage.LoadBitmap(IDB_FOLDER_CLOSED_MATCHED);
    m_folderOpenImage.LoadBitmap(IDB_FOLDER_OPEN);
    m_folderOpenMatchedImage.LoadBitmap(IDB_FOLDER_OPEN_MATCHED);
    m_leafImage.LoadBitmap(IDB_LEAF);
    m_leafMatchedImage.LoadBitmap(IDB_LEAF_MATCHED);
    // The bitmaps are 28 pixels wide: each gives one image, its left 26 columns.
    m_images.Create(kImageWidth, kImageHeight, ILC_COLOR24, 6, 10);
    // The returned positions double as the items' state: InsertNode assigns them, and
    // ExpandMatched and OnItemExpanded compare an item's image with them to tell what it is.
    m_folderClosed = m_images.Add(&m_folderClosedImage, nullptr);
    m_folderClosedMatched = m_images.Add(&m_folderClosedMatchedImage, nullptr);
    m_folderOpen = m_images.Add(&m_folderOpenImage, nullptr);
    m_folderOpenMatched = m_images.Add(&m_folderOpenMatchedImage, nullptr);
    m_leaf = m_images.Add(&m_leafImage, nullptr);
    m_leafMatched = m_images.Add(&m_leafMatchedImage, nullptr);
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
}

void CP3P_PolicyView::Refresh() {
    m_tree.DeleteAllItems();
    // The rows belong to a node of the tree just removed.
    m_attributes.DeleteAllItems();
    // The old handle died with the items; ExpandMatched sets a new one only while this is null.
    m_firstMatchedLeaf = nullptr;
    xmlNode* policy = m_rule != nullptr ? m_rule->GetMatchedPolicy() : nullptr;
    if (policy != nullptr) {
        InsertNode(policy, TVI_ROOT);
        ExpandMatched(m_tree.GetRootItem());
    }
    // Selecting the leaf raises OnSelChanged, which lists its attributes. With no matched leaf the
    // null handle clears the selection, and the list stays empty.
    m_tree.SelectItem(m_firstMatchedLeaf);
    const xmlNode* rule = m_rule != nullptr ? m_rule->GetRuleNode() : nullptr;
    m_behaviorText = rule != nullptr ? GetAttribute(rule, "behavior").value_or("") : "";
    // This also writes m_choice back to the radio buttons, so after OnModify, which has just read
    // it, the user's choice stays checked.
    UpdateData(FALSE);
}

// A badge on a folder means that the whole branch matched as one leaf of the rule; a branch that
// matched through its children shows a plain folder.
void CP3P_PolicyView::InsertNode(xmlNode* node, HTREEITEM parent) {
    xmlNode* children = ChildrenOf(node);
    bool matched = IsTrue(node, kMarkMatched);
    int image = matched ? m_leafMatched : m_leaf;
    if (children != nullptr) {
        image = matched && IsTrue(node, kMarkMatchedLeaf) ? m_folderClosedMatched : m_folderClosed;
    }
    std::string label(NodeName(node));
    // The normal and selected images are the same, so selecting an item does not change its
    // picture. The node pointer travels in the item's data for OnSelChanged, and TVI_LAST keeps
    // the document's order.
    HTREEITEM item =
        m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label.c_str(),
                          image, image, 0, 0, reinterpret_cast<LPARAM>(node), parent, TVI_LAST);
    // Without an item there is no parent for the children, so the whole branch is left out.
    if (item == nullptr) {
        return;
    }
    for (xmlNode* child = children; child != nullptr; child = child->next) {
        InsertNode(child, item);
    }
}

// Works from the leaves up: an item without children reports whether it shows the matched-leaf
// image, and a folder opens when any child reported true. The walk follows document order, so the
// first leaf recorded is the topmost one.
bool CP3P_PolicyView::ExpandMatched(HTREEITEM item) {
    if (item == nullptr) {
        return false;
    }
    HTREEITEM child = m_tree.GetChildItem(item);
    if (child == nullptr) {
        int image = -1;
        int selected = -1;
        bool matched = m_tree.GetItemImage(item, image, selected) && image == m_leafMatched;
        if (matched && m_firstMatchedLeaf == nullptr) {
            m_firstMatchedLeaf = item;
        }
        return matched;
    }
    bool any = false;
    for (; child != nullptr; child = m_tree.GetNextSiblingItem(child)) {
        // The call stands before "|| any" on purpose. The other way round, a match in the first
        // child would skip the call for its siblings, and their matched branches would stay
        // closed.
        any = ExpandMatched(child) || any;
    }
    if (any) {
        // The tree announces the first expansion of an item, so OnItemExpanded swaps in the open
        // folder here as well.
        m_tree.Expand(item, TVE_EXPAND);
    }
    return any;
}

// Every notification swaps the pair, whichever way the item moved.
void CP3P_PolicyView::OnItemExpanded(NMHDR* header, LRESULT*) {
    HTREEITEM item = reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem;
    int image = -1;
    int selected = -1;
    if (!m_tree.GetItemImage(item, image, selected)) {
        return;
    }
    const std::pair<int, int> pairs[] = {{m_folderClosed, m_folderOpen},
                                         {m_folderClosedMatched, m_folderOpenMatched}};
    for (auto [closed, open] : pairs) {
        if (image == closed || image == open) {
            // If LoadImages added all six images, the plain pair is 0 and 2: an item showing 0
            // gets 2, and the next notification brings back 0. Leaf images are in neither pair and
            // stay as they are.
            int other = image == closed ? open : closed;
            m_tree.SetItemImage(item, other, other);
            return;
        }
    }
}

void CP3P_PolicyView::OnSelChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    HTREEITEM item = reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem;
    auto* node = item != nullptr ? reinterpret_cast<xmlNode*>(m_tree.GetItemData(item)) : nullptr;
    // Happens when the selection is cleared, as there is then no new item; the rows are left
    // alone.
    if (node == nullptr) {
        return;
    }
    m_attributes.DeleteAllItems();
    if (node->type != XML_ELEMENT_NODE) {
        return;
    }
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
        std::string_view name = AsText(attribute->name);
        // These marks drive the tree's badges, so they are kept out of the list of the policy's
        // attributes.
        if (name == kMarkMatched || name == kMarkMatchedLeaf) {
            continue;
        }
        std::string buffer;
        std::string value(AttributeText(attribute, buffer));
        int row = m_attributes.InsertItem(m_attributes.GetItemCount(), std::string(name).c_str());
        if (row >= 0) {
            m_attributes.SetItemText(row, 1, value.c_str());
        }
    }
}

// Once a behavior is chosen, "Modify" stays enabled for the life of the viewer.
void CP3P_PolicyView::OnBehaviorChoice(UINT) {
    // The choice itself is not stored here; OnModify reads it from the buttons.
    m_modify.EnableWindow(TRUE);
}

void CP3P_PolicyView::OnModify() {
    UpdateData(TRUE);
    CP3P_Policy* policy = m_rule != nullptr ? m_rule->GetPolicy() : nullptr;
    if (m_choice < 0 || m_choice >= static_cast<int>(std::size(kBehaviors)) || policy == nullptr) {
        return;
    }
    // The rule is built from the root of the policy's own document, not from the matched tree on
    // display.
    xmlDoc* document = policy->GetDocument();
    xmlNode* root = document != nullptr ? xmlDocGetRootElement(document) : nullptr;
    if (root == nullptr) {
        return;
    }
    // A rule that cannot be saved still applies for this process; nothing is reported.
    static_cast<void>(GetPref().AddRule(kBehaviors[m_choice], root));
    // Evaluated after AddRule so that the new rule takes part. A null result leaves the old one in
    // m_rule, and Refresh then shows that again.
    std::unique_ptr<CP3P_Rule> fresh = GetPref().Evaluate(*policy);
    // The tree's items point into the old result: it goes only once the tree is rebuilt.
    std::unique_ptr<CP3P_Rule> old;
    if (fresh != nullptr) {
        old = std::exchange(m_rule, std::move(fresh));
    }
    Refresh();
}

void CP3P_PolicyView::OnShowXml() {
    // Uses m_uri as the last exchange left it, without reading the control again.
    ShowInBrowser(m_uri);
}

// Only the first DISCLOSURE among the policy's own children counts, and only its "discuri".
void CP3P_PolicyView::OnShowNaturalLanguage() {
    xmlNode* policy = m_rule != nullptr ? m_rule->GetMatchedPolicy() : nullptr;
    xmlNode* disclosure = nullptr;
    for (xmlNode* child = policy != nullptr ? ChildrenOf(policy) : nullptr; child != nullptr;
         child = child->next) {
        if (NodeName(child) == "DISCLOSURE") {
            disclosure = child;
            break;
        }
    }
    OptionalText uri = disclosure != nullptr ? GetAttribute(disclosure, "discuri") : std::nullopt;
    if (!uri) {
        AfxMessageBox(kNoNaturalLanguage, MB_OK);
        return;
    }
    ShowInBrowser(*uri);
}

void CP3P_PolicyView::OnClose() {
    // The base handling needs a living object, so it comes before the hand-over. A viewer without
    // a driver deletes itself, so one that can be closed this way must have been created with new.
    CP3P_Dialog::OnClose();
    // This object is deleted from here on; nothing of it may be touched after.
    if (m_driver != nullptr) {
        m_driver->ReleaseDialog(this);
    } else {
        delete this;
    }
}
