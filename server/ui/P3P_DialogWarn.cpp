/*
 * Builds the warn prompt from its template and sends its policy button to the shared OnViewPolicy,
 * other messages to the base map.
 */
#include "server/ui/P3P_DialogWarn.h"

#include "server/resources/resource.h"

CP3P_DialogWarn::CP3P_DialogWarn() : CP3P_Dialog(IDD_P3P_WARN) {}

const AFX_MSGMAP* CP3P_DialogWarn::GetMessageMap() const {
    static const AFX_MSGMAP_ENTRY entries[] = {
        MsgCommand<&CP3P_Dialog::OnViewPolicy>(IDC_VIEW_POLICY),
    };
    static const AFX_MSGMAP map{CP3P_Dialog::GetMessageMap(), entries};
    return &map;
}
