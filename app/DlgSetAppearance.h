// Dialog 506 定制信息系统界面: the designed system's title, pictures and About
// texts, and from it the menu (508) and tool-bar (509) choices. Those two take
// effect in the application at once; only OK here writes the appearance file,
// and the runtime shows the changes on its next start.
#pragma once

#include "app/AppearanceFile.h"
#include "platform/ui/Dialog.h"

class CDlgSetAppearance : public CDialog {
public:
    static constexpr UINT IDD = 506;
    explicit CDlgSetAppearance(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Writes the file with the dialog's texts; only then do the texts reach
    // the application. 0 when the file could not be written.
    int SaveAppearance();

    // The seven texts the dialog edits.
    AppearanceSettings m_texts;

private:
    void OnBrowseSplash();
    void OnBrowseIcon();
    void OnBrowseAnimation();
    void BrowseInto(int edit, const char* filterUtf8);
    void OnCustomMenu();
    void OnCustomToolbar();
};
