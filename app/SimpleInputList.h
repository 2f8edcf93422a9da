// CSimpleInputList: the popup that offers a dictionary's texts for the code
// typed into a unit. It shows at most ten rows, with a scroll bar for more;
// the form's keys move its selection and Enter, or a double click, puts the
// selected text into the unit. One per program, made with the main frame.
#pragma once

#include "grid/FormPopups.h"
#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

class CTableForm;

class CSimpleInputList : public CWnd, public ISimpleInputPopup {
public:
    static constexpr int kMaxRows = 10;
    static constexpr int kWidth = 150;

    BOOL Create(CWnd* frame);
    // The entries the next Show offers: each code with its text.
    void SetEntries(const CStringArray& codes, const CStringArray& texts);
    void SetOwnerForm(CTableForm* form) { m_pOwnerForm = form; }
    // Below a text line of lineHeight at pos (screen), or above it near the
    // desktop's bottom; nothing without entries.
    void Show(const POINT* pos, int lineHeight);

    int IsVisible() override { return GetSafeHwnd() && IsWindowVisible(); }
    CString GetCurrentText() override;
    void SelectNext() override;
    void SelectPrevious() override;
    void Hide() override;

    int GetEntryCount() const { return m_texts.GetSize(); }
    int GetVisibleRows() const { return m_nRows; }
    int IsScrollBarShown() const { return m_bScrollBar; }
    int GetCurrentIndex() const { return m_nCurrent; }
    int GetFirstVisible() const { return m_nFirst; }
    CScrollBar& GetScrollBar() { return m_scrollBar; }
    // One row per wheel turn while the scroll bar shows.
    void OnMouseWheelTurn(int delta);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    CRect ListRect() const;
    int RowAt(CPoint point) const;
    void ScrollTo(int first);
    void MoveCurrent(int index);

    CStringArray m_codes;
    CStringArray m_texts;
    int m_nRows = 0;
    int m_bScrollBar = 0;
    CScrollBar m_scrollBar;
    int m_nFirst = 0;
    int m_nCurrent = 0;
    int m_nRowHeight = -1;
    CTableForm* m_pOwnerForm = nullptr;
};

// The program's popup and its lookup, made with the main frame and
// registered with the forms; gone with that frame.
BOOL InstallSimpleInput(CWnd* frame);
void RemoveSimpleInput(CWnd* frame);
// Null before the frame made it.
CSimpleInputList* ProgramSimpleInputList();
