// The icon picker (494): the project's icons in rows of 16 x 16 cells with a
// scroll bar; a click makes an icon current. With editing allowed, icons can
// be added from bitmap files and removed (never the first 41, which the
// program's own items use).
#pragma once

#include "dialogs/DrawnControl.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScrollBar.h"

class CZarnDoc;

class CDlgSelIcon : public CDialog {
public:
    enum { IDD = 494 };
    static constexpr int IDC_ICONS = 1650;
    static constexpr int IDC_BAR = 1102;
    static constexpr int IDC_CURRENT = 1654;
    static constexpr int IDC_DELETE = 1335;
    static constexpr int IDC_ADD = 1336;
    static constexpr int kCell = 16;
    static constexpr int kFixedIcons = 41;

    // Without a document the program's own icons are shown.
    CDlgSelIcon(CZarnDoc* doc, BOOL editable, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // The opener sets it before showing; -1 none.
    int m_nCurrent = -1;

    CImageList& Icons() { return m_pDoc ? OwnerIcons() : m_ownIcons; }
    int IconCount() const;
    int GetFirstVisible() const { return m_nFirstVisible; }
    CScrollBar& GetScrollBar() { return m_bar; }
    int IconsPerRow() const;
    int VisibleRows() const;
    // The icon under a point of the icon area, -1 for none.
    int IconAt(CPoint point) const;
    void SelectIconAt(CPoint point);
    // Adds the top-left 16 x 16 pixels of a bitmap file; FALSE when refused (told).
    BOOL AddIconFromFile(const CString& path);

private:
    CImageList& OwnerIcons();
    void Draw(CDC* dc, const CRect& area);
    void UpdateScrollBar();
    void ShowCurrent();
    void UpdateButtons();
    void ScrollToRow(int row);
    void OnDelete();
    void OnAdd();
    void Changed();

    CZarnDoc* m_pDoc;
    BOOL m_bEditable;
    CImageList m_ownIcons;
    CDrawnControl m_area;
    CScrollBar m_bar;
    int m_nFirstVisible = 0;
};
