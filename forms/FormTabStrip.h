// The row of tabs drawn above a combined form in tab mode, one tab per
// template form: a click on a tab shows its form, two arrows at the right
// end scroll the tabs that do not fit. Not a window: the form and the form
// list draw it and pass it the mouse first.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"

class CCombinedForm;
class CDC;

class CFormTabStrip {
public:
    static constexpr int kTabHeight = 25;
    static constexpr int kEdgeWidth = 7;
    static constexpr int kTileWidth = 32;
    static constexpr int kBottomGap = 4;
    static constexpr int kMaxTabWidth = 124;
    static constexpr int kMinTabWidth = 62;
    static constexpr int kRepaintHeight = 32;
    static constexpr int kArrowArea = 40;
    static constexpr int kArrowSize = 16;
    static constexpr int kTornWidth = 3;
    enum ArrowState { kArrowNormal = 0, kArrowPressed = 1, kArrowDisabled = 2 };

    CFormTabStrip(CCombinedForm* owner, const CStringArray& texts, int availableWidth, int x, int y);
    virtual ~CFormTabStrip();

    void Draw(CDC* dc);
    void SetPosition(POINT p);
    int SelectTab(CDC* dc, int index);
    int NextTab(CDC* dc);
    int PreviousTab(CDC* dc);
    int FirstTab(CDC* dc);
    int LastTab(CDC* dc);
    void Hide(CDC* dc);
    void Show(CDC* dc);
    BOOL IsHidden() const { return m_bHidden; }
    BOOL IsInStrip(POINT p) const;
    int TabAt(POINT p) const;
    int ArrowAt(POINT p) const;
    BOOL OnLButtonDown(CDC* dc, POINT p);
    BOOL OnMouseMove(CDC* dc, UINT flags, POINT p);
    BOOL OnLButtonUp(CDC* dc, POINT p);
    void ScrollTabs(CDC* dc, int step);

    // Measures the tabs with the dialog font when they are not measured yet.
    void Measure(CDC* dc);
    int GetCurrentTab() const { return m_nCurrentTab; }
    int GetFirstVisibleTab() const { return m_nFirstVisible; }
    int GetTabCount() const { return m_texts.GetSize(); }
    int GetTabWidth(int tab) const { return int(m_widths[tab]); }
    // The label of a tab: its text, or its 1-based number when the text is empty.
    CString GetTabLabel(int tab) const;
    int GetLeftArrowState() const { return m_nLeftArrow; }
    int GetRightArrowState() const { return m_nRightArrow; }
    BOOL NeedsArrows() const { return m_nAvailable + 3 < m_nTotalWidth; }
    int GetSavedColumn(int tab) const { return int(m_savedColumns[tab]); }
    // How many tabs the last Draw drew, the cut one included.
    int GetTabsDrawn() const { return m_nTabsDrawn; }

private:
    int Limit() const { return m_x + m_nAvailable - kArrowArea; }
    int TabLeft(int tab) const;
    BOOL TabFits(int tab, int left, int width) const;
    BOOL DrawTab(CDC* dc, int tab);
    void DrawArrows(CDC* dc);
    void UpdateArrowStates();
    RECT ArrowRect(int which) const;
    BOOL IsFullyVisible(int tab) const;

    CUIntArray m_savedColumns;
    CCombinedForm* m_pOwner = nullptr;
    BOOL m_bHidden = FALSE;
    int m_x = 0;
    int m_y = 0;
    CStringArray m_texts;
    CUIntArray m_widths;
    int m_nCurrentTab = 0;
    int m_nTotalWidth = 0;
    int m_nAvailable = 0;
    int m_nLeftArrow = kArrowNormal;
    int m_nRightArrow = kArrowNormal;
    BOOL m_bLeftDragOut = FALSE;
    BOOL m_bRightDragOut = FALSE;
    int m_nFirstVisible = 0;
    int m_nTabsDrawn = 0;
};
