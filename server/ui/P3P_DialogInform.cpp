/*
 * Builds the inform prompt from its template and sends its policy button to the shared
 * OnViewPolicy, other messages to the base map.
 */
#include "server/ui/P3P_DialogInform.h"

#include "server/resources/resource.h"

CP3P_DialogInform::CP3P_DialogInform() : CP3P_Dialog(IDD_P3P_INFORM) {}

const AFX_MSGMAP* CP3P_DialogInform::GetMessageMap() const {
    static const AFX_MSGMAP_ENTRY entries[] = {
        MsgCommand<&CP3P_Dialog::OnViewPolicy>(IDC_VIEW_POLICY),
    };
    static const AFX_MSGMAP map{CP3P_Dialog::GetMessageMap(), entries};
    return &map;
}
