#pragma once

// The policy viewer: the evaluated policy as a tree whose matched parts carry a badge, the
// attributes of the selected node, the behavior the preferences give the policy, and a choice
// of behavior that "Modify" adds as a rule to the preferences. Modeless and without an owner;
// it lives until the user closes it, and then the driver deletes it.

#include "platform/framework/CommonControls.h"
#include "server/ui/P3P_Dialog.h"

#include <string>

class CP3P_PolicyView : public CP3P_Dialog {
public:
    CP3P_PolicyView();
    // Destroys the window before its images, and lets go of the driver.
    ~CP3P_PolicyView() override;

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    void LoadImages();
    // Rebuilds the tree, the selection and the behavior from the held result.
    void Refresh();
    void InsertNode(xmlNode* node, HTREEITEM parent);
    // Opens every branch that leads to a matched leaf; whether the item's branch has one.
    bool ExpandMatched(HTREEITEM item);
    void OnItemExpanded(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnBehaviorChoice(UINT id);
    void OnModify();
    void OnShowXml();
    void OnShowNaturalLanguage();
    void OnClose();

    CListCtrl m_attributes;
    CButton m_modify;
    CTreeCtrl m_tree;
    std::string m_uri;
    std::string m_behaviorText;
    int m_choice = -1;
    CBitmap m_folderClosedImage;
    CBitmap m_folderClosedMatchedImage;
    CBitmap m_folderOpenImage;
    CBitmap m_folderOpenMatchedImage;
    CBitmap m_leafImage;
    CBitmap m_leafMatchedImage;
    CImageList m_images;
    int m_folderClosed = -1;
    int m_folderClosedMatched = -1;
    int m_folderOpen = -1;
    int m_folderOpenMatched = -1;
    int m_leaf = -1;
    int m_leafMatched = -1;
    HTREEITEM m_firstMatchedLeaf = nullptr;
    // While the window exists the viewer holds a reference to its driver, which keeps the
    // driver, and with it the module whose code serves the window, alive until it closes.
    bool m_holdsDriver = false;
};
