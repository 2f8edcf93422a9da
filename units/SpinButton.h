// CSpinButton: the small square drop-down button shown at the right edge of
// whatever is edited in place. A click anywhere on it sends its buddy (the
// drop-down it opens) the command 289 and the focus; the buddy reads the
// button's value list then.
#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/Wnd.h"
#include "units/ButtonFrames.h"

class CStringArray;

constexpr UINT kDropDownCommand = 289;

class CSpinButton : public CWnd {
public:
    CSpinButton();
    ~CSpinButton() override;

    // A hidden child square of the scroll bar width at (0, 0) of the parent.
    BOOL Create(CWnd* parent, UINT id, CWnd* buddy);
    // Right edge at the point's x, top at its y; height 0 keeps the current one.
    // `cell` is the size of the cell whose top right corner the button takes
    // (empty: unknown); its drop-down opens below the whole cell.
    void ShowAt(POINT point, int height, SIZE cell = {0, 0});
    // The cell in screen coordinates; the button's own rectangle when unknown.
    CRect GetCellScreenRect() const;
    // 1 when it was visible; an owned value list is freed either way.
    int Hide();
    // As a click: the command to the buddy, its focus and the mouse capture.
    void ActivateBuddy();
    // Takes the list; `owned` lists are freed when replaced, hidden or destroyed.
    void SetValueList(CStringList* list, int owned);
    CStringList* GetValueList() const { return m_pValues; }
    // Entry i is the status-bar text of value i; not owned.
    void SetStatusTexts(CStringArray* texts) { m_pStatusTexts = texts; }
    CStringArray* GetStatusTexts() const { return m_pStatusTexts; }
    CWnd* GetBuddy() const { return m_pBuddy; }
    int GetSize() const { return m_nSize; }
    void SetFaceBitmaps(const ButtonFaceBitmaps* faces) { m_pFaces = faces; }
    void SetRecapture(int recapture) { m_bRecapture = recapture; }
    CRect GetArrowRect() const { return m_rcArrow; }
    int IsArrowPressed() const { return m_bArrowPressed; }
    // Draws the button as its window shows it.
    void Paint(CDC* dc);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void Layout();
    void DrawArrowButton(CDC* dc, BOOL pressed);
    void FreeOwnedList();

    int m_bRecapture = 1;
    CStringList* m_pValues = nullptr;
    int m_bOwned = 0;
    CStringArray* m_pStatusTexts = nullptr;
    CWnd* m_pBuddy = nullptr;
    COLORREF m_crArrow = 0;
    int m_nPressOffset = 1;
    int m_bArrowRepress = 0;
    CRect m_rcArrow;
    int m_bArrowPressed = 0;
    const ButtonFaceBitmaps* m_pFaces = nullptr;
    int m_nSize = 0;
    CSize m_cell{0, 0};
};
