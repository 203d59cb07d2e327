#pragma once

// The status panel of a browser window: a small floating window with the picture of the current
// page's behavior, a button that colours the page's links by their policies and one that opens
// the policy viewer. Its driver creates it, gives it a copy of every new result and destroys it
// when the user closes it.

#include "platform/framework/Controls.h"
#include "server/ui/P3P_Dialog.h"

class CP3P_DialogStatus : public CP3P_Dialog {
public:
    CP3P_DialogStatus();
    // Destroys the window before the bitmaps it shows.
    ~CP3P_DialogStatus() override;

    // The panel owns the result from now on; shows its behavior's picture and sets the link
    // button back to "Check Links": a new result is a new page, whose links are not coloured.
    void UpdateStatus(std::unique_ptr<CP3P_Rule> rule);
    // Beside the browser's top-level window, level with its top: at its left side where the
    // screen has room, else at its right side, else flush with the screen's right edge. Stays
    // where it is when there is no browser window.
    void PlaceBesideBrowser();

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    void ShowStatus();
    void OnCheckLinks();
    void OnClose();

    CBitmap m_acceptImage;
    CBitmap m_rejectImage;
    CBitmap m_unknownImage;
    CBitmap m_warnImage;
    CBitmap m_informImage;
    CButton m_linkButton;
    CStatic m_statusPicture;
};
