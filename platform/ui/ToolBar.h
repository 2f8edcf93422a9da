// CToolBar: a row of command buttons with images. Tool-bar resources are
// registered by id (res/ holds them): the command ids of the buttons (0 for a
// separator) and an image strip, one image per button in order, whose magenta
// (255, 0, 255) pixels are transparent.
//
//     static const UINT kMainButtons[] = {57600, 57601, 0, 57634};
//     RegisterToolBarResource(128, kMainButtons, "images/MainToolBar.png", CSize(16, 15));
#pragma once

#include "platform/ui/ControlBar.h"

#include <functional>
#include <memory>
#include <span>

class QIcon;
class QImage;

class QToolBar;
class QAction;

constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
constexpr UINT TBBS_DROPDOWN = 0x0008;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_INDETERMINATE = 0x0200;
constexpr UINT TBBS_DISABLED = 0x0400;

// WM_NOTIFY from a drop-down button's arrow (TBBS_DROPDOWN), sent to the bar's owner.
constexpr UINT TBN_DROPDOWN = UINT(0u - 700u - 10u);
struct NMTOOLBAR {
    NMHDR hdr;
    int iItem = 0;    // the button's command id
    RECT rcButton;    // the button in the bar's client coordinates
};

void RegisterToolBarResource(UINT id, std::span<const UINT> buttons, const QImage& strip, CSize imageSize);
// The same with the strip from a picture of the program's resources.
void RegisterToolBarResource(UINT id, std::span<const UINT> buttons, const char* stripName, CSize imageSize);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR_ID);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR_ID);
    BOOL LoadToolBar(UINT nIDResource);
    // Only the resource's image strip, for a bar that sets its own buttons.
    BOOL LoadBitmap(UINT nIDResource);
    // Buttons with these ids (ID_SEPARATOR for separators), images in order from the strip.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    BOOL SetBitmap(const QImage& strip, CSize imageSize);
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // With TBBS_SEPARATOR, iImage is the separator's width: room for a control placed over it.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // Keeps pControl (made as a child of the bar over the separator room of
    // nIndex) in that room wherever the bar lays the room out.
    BOOL HoldControl(int nIndex, CWnd* pControl);
    // Texts stand under the images unless the bar was made with TBSTYLE_LIST.
    BOOL SetButtonText(int nIndex, const char* lpszText);
    CString GetButtonText(int nIndex) const;
    // Every button, present and later, between these widths (0: no limit).
    void SetButtonWidth(int cxMin, int cxMax);
    int GetButtonCount() const;
    // The Qt action of a button (tests and drop-down menus).
    QAction* ButtonAction(int nIndex) const;
    // Runs `change`, which sets only the enabled or checked state of a button's action.
    void ChangeButtonState(QAction* a, const std::function<void()>& change) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    static constexpr UINT AFX_IDW_TOOLBAR_ID = 0xE800;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QToolBar* Bar() const;
    QAction* MakeButton(UINT nID, int iImage);
    void SetButtonCommand(QAction* a, UINT nID, int iImage);
    void AddDropDownArrow(int nIndex, QAction* a);
    void ApplyButtonWidths();
    void ApplyButtonWidthsToNew();

    struct ButtonPictures;
    QIcon ButtonIcon(int iImage);
    void SetStrip(const QImage& strip, CSize imageSize);

    std::unique_ptr<ButtonPictures> m_pictures;
    CSize m_imageSize{16, 15};
    DWORD m_dwCtrlStyle = TBSTYLE_FLAT;
    int m_cxMinButton = 0;
    int m_cxMaxButton = 0;
};
