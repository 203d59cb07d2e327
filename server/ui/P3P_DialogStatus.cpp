/*
 * Shows the current result's behavior as one of five pictures and switches the colouring of the
 * page's links through the driver. OnInitDialog binds the controls and loads the bitmaps, so it
 * must have run before UpdateStatus, whose ShowStatus uses both. A result set before the window
 * exists is shown by OnInitDialog, a later one by UpdateStatus. Closing the panel ends in the
 * driver.
 */
#include "server/ui/P3P_DialogStatus.h"

#include "server/driver/P3P_BrowserDriver.h"
#include "server/resources/resource.h"

#include <string>

namespace {

constexpr LPCSTR kCheckLinks = "Check Links";
constexpr LPCSTR kUnCheck = "UnCheck";

} // namespace

CP3P_DialogStatus::CP3P_DialogStatus() : CP3P_Dialog(IDD_P3P_STATUS) {}

// Members are destroyed before the base destructor runs, so a window left to the base would
// outlive its bitmaps and control objects.
CP3P_DialogStatus::~CP3P_DialogStatus() {
    DestroyWindow();
}

void CP3P_DialogStatus::DoDataExchange(CDataExchange* dx) {
    CP3P_Dialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHECK_LINKS, m_linkButton);
    DDX_Control(dx, IDC_STATUS_PICTURE, m_statusPicture);
}

const AFX_MSGMAP* CP3P_DialogStatus::GetMessageMap() const {
    static const AFX_MSGMAP_ENTRY entries[] = {
        MsgCommand<&CP3P_DialogStatus::OnCheckLinks>(IDC_CHECK_LINKS),
        MsgCommand<&CP3P_Dialog::OnViewPolicy>(IDC_STATUS_VIEW_POLICY),
        MsgClose<&CP3P_DialogStatus::OnClose>(),
    };
    static const AFX_MSGMAP map{CP3P_Dialog::GetMessageMap(), entries};
    return &map;
}

BOOL CP3P_DialogStatus::OnInitDialog() {
    // The base call runs the data exchange that binds m_linkButton and m_statusPicture, which
    // ShowStatus needs.
    CP3P_Dialog::OnInitDialog();
    m_acceptImage.LoadBitmap(IDB_STATUS_ACCEPT);
    m_rejectImage.LoadBitmap(IDB_STATUS_REJECT);
    m_unknownImage.LoadBitmap(IDB_STATUS_UNKNOWN);
    m_warnImage.LoadBitmap(IDB_STATUS_WARN);
    m_informImage.LoadBitmap(IDB_STATUS_INFORM);
    // Without a rule the picture keeps the template's, the unknown one.
    if (m_rule != nullptr) {
        ShowStatus();
    }
    return TRUE;
}

void CP3P_DialogStatus::UpdateStatus(std::unique_ptr<CP3P_Rule> rule) {
    m_rule = std::move(rule);
    ShowStatus();
}

void CP3P_DialogStatus::ShowStatus() {
    m_linkButton.SetWindowText(kCheckLinks);
    const OptionalText behavior = m_rule != nullptr ? m_rule->m_behavior : std::nullopt;
    // Stays the choice without a rule, without a behavior, or with one that is none of the four
    // below.
    CBitmap* image = &m_unknownImage;
    if (StringsEqual(behavior, "accept")) {
        image = &m_acceptImage;
    } else if (StringsEqual(behavior, "inform")) {
        image = &m_informImage;
    } else if (StringsEqual(behavior, "warn")) {
        image = &m_warnImage;
    } else if (StringsEqual(behavior, "reject")) {
        image = &m_rejectImage;
    }
    m_statusPicture.SetBitmap(*image);
}

void CP3P_DialogStatus::PlaceBesideBrowser() {
    HWND browser = m_driver != nullptr ? m_driver->GetBrowserWindow() : nullptr;
    RECT outer{};
    if (browser == nullptr || !::GetWindowRect(browser, &outer)) {
        return;
    }
    RECT own{};
    GetWindowRect(&own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int screen = GetSystemMetrics(SM_CXSCREEN);
    // With a panel 200 wide and a screen of 1024, a browser from 300 to 900 gives x = 100, one
    // from 100 to 800 gives 800, and one from 0 to 1024 gives 824.
    int x = screen - width;
    if (outer.left >= width) {
        x = outer.left - width;
    } else if (screen - outer.right >= width) {
        x = outer.right;
    }
    MoveWindow(x, outer.top, width, height, TRUE);
}

// The button's text is the only record of whether the links are coloured.
void CP3P_DialogStatus::OnCheckLinks() {
    std::string text;
    m_linkButton.GetWindowText(text);
    // A press on "Check Links" passes true and leaves "UnCheck", so the next press passes false.
    bool check = text == kCheckLinks;
    if (m_driver != nullptr) {
        m_driver->CheckLinks(check);
    }
    m_linkButton.SetWindowText(check ? kUnCheck : kCheckLinks);
}

void CP3P_DialogStatus::OnClose() {
    CP3P_Dialog::OnClose();
    // The driver destroys the panel, this object with it: nothing of it may be touched after.
    if (m_driver != nullptr) {
        m_driver->OnStatusPanelClosed(this);
    }
}
