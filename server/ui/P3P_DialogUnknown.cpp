/*
 * Ties the no-policy prompt's template to its check box, whose state the exchange carries into
 * m_alwaysAccess.
 */
#include "server/ui/P3P_DialogUnknown.h"

#include "server/resources/resource.h"

CP3P_DialogUnknown::CP3P_DialogUnknown() : CP3P_Dialog(IDD_P3P_UNKNOWN) {}

void CP3P_DialogUnknown::DoDataExchange(CDataExchange* dx) {
    CP3P_Dialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_ALWAYS_ACCESS, m_alwaysAccess);
}
