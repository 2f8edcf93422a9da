// CStatusBar: panes of text at the bottom of a frame. Pane 0 (ID_SEPARATOR)
// stretches and shows prompts; the others are sized from their indicator
// string (the string of their id) or SetPaneInfo and updated at idle.
#pragma once

#include "platform/ui/ControlBar.h"

#include <vector>

class QStatusBar;
class QLabel;
class QString;

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = 0xE801);
    // Panes as new; `texts`, when given, holds each pane's text (else none).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount, const char* const* texts = nullptr);
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    int GetPaneCount() const { return int(m_panes.size()); }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void SetWindowText(const char* lpszString) { SetPaneText(0, lpszString); }

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;

    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        QLabel* label = nullptr;
    };
    std::vector<Pane> m_panes;

private:
    bool SameIndicators(const UINT* lpIDArray, int nIDCount) const;
    static Pane MakePane(QStatusBar* bar, UINT id, const QString& text);
    static void ResetPane(Pane& p, const QString& text);
};
