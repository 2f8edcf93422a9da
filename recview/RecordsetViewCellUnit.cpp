// The unit of the cell being typed into, drawn on the cell: it shows the
// typed text with its caret and takes the mouse inside the cell, so part of
// the text can be selected and cut.
#include "recview/RecordsetView.h"

#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

namespace {

// The unit's text sits as far inside the cell as a drawn cell's text.
constexpr int kUnitInset = 3;
constexpr int kUnitCaretWidth = 2;

} // namespace

CUnit* CRecordsetView::ActiveEditUnit()
{
    if (!m_pRecordset || !IsColumnEdited(m_nCurCol) || !IsColumnEditable(m_nCurCol))
        return nullptr;
    return GetEditUnit(m_nCurCol);
}

CUnit* CRecordsetView::PlaceActiveUnit(CDC* dc)
{
    CUnit* unit = ActiveEditUnit();
    CRect cell = CurrentCellRect();
    if (!unit || cell.IsRectEmpty())
        return nullptr;
    // The frame's rectangle starts a pixel before the cell; the grid lines
    // on its right and bottom stay.
    cell.OffsetRect(1, 1);
    const CRect text(cell.left + kUnitInset, cell.top, cell.right - kUnitInset, cell.bottom - 1);
    // A text set past the unit (a pick from the list) is the one shown.
    if (unit->GetText() != m_arrEditTexts[m_nCurCol])
        SetUnitText(m_nCurCol, m_arrEditTexts[m_nCurCol]);
    CRect placed;
    unit->GetRect(&placed);
    // The caret keeps its place in the text: a date's next place, say.
    if (placed != text) {
        unit->SetRect(text, 1, 1);
        unit->PlaceCaret(dc);
    }
    return unit;
}

// The caret is left alone here: moving or showing it repaints its place.
void CRecordsetView::DrawActiveUnit(CDC* pDC)
{
    CUnit* unit = PlaceActiveUnit(pDC);
    if (!unit)
        return;
    CRect text;
    unit->GetRect(&text);
    pDC->FillSolidRect(&text, GetColumnBackColor(m_nCurCol));
    unit->Redraw(pDC, &text);
}

void CRecordsetView::ShowUnitCaret()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    if (!unit || GetFocus() != this) {
        HideUnitCaret();
        return;
    }
    unit->PlaceCaret(&dc);
    CRect text;
    unit->GetRect(&text);
    CPoint at(unit->GetCaretPoint().x, text.top);
    dc.LPtoDP(&at);
    if (!m_bUnitCaret) {
        CreateSolidCaret(kUnitCaretWidth, text.Height());
        m_bUnitCaret = TRUE;
        SetCaretPos(at);
        ShowCaret();
        return;
    }
    SetCaretPos(at);
}

void CRecordsetView::HideUnitCaret()
{
    if (m_bUnitCaret)
        ::DestroyCaret();
    m_bUnitCaret = FALSE;
}

void CRecordsetView::OnSetFocus(CWnd* pOldWnd)
{
    CScrollView::OnSetFocus(pOldWnd);
    ShowUnitCaret();
}

void CRecordsetView::CloseEditUnit(int column)
{
    if (m_bUnitMouse && GetSafeHwnd())
        ReleaseCapture();
    m_bUnitMouse = FALSE;
    HideUnitCaret();
    if (CUnit* unit = GetEditUnit(column))
        unit->ClearSelection(nullptr);
}

BOOL CRecordsetView::WithActiveUnitAt(CPoint point, const std::function<BOOL(CDC*, CUnit*, CPoint)>& act)
{
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    if (!unit)
        return FALSE;
    CPoint at = point;
    dc.DPtoLP(&at);
    return act(&dc, unit, at);
}

BOOL CRecordsetView::PressIntoActiveUnit(UINT nFlags, CPoint point)
{
    if (!GetSafeHwnd())
        return FALSE;
    return WithActiveUnitAt(point, [&](CDC* dc, CUnit* unit, CPoint at) {
        CRect text;
        unit->GetRect(&text);
        if (!text.PtInRect(at))
            return FALSE;
        SelectColumnRange(-1, -1);
        SetCapture();
        m_bUnitMouse = TRUE;
        unit->OnButtonDown(dc, nFlags, at);
        ShowUnitCaret();
        return TRUE;
    });
}

BOOL CRecordsetView::DragInActiveUnit(CPoint point)
{
    if (!m_bUnitMouse)
        return FALSE;
    return WithActiveUnitAt(point, [&](CDC* dc, CUnit* unit, CPoint at) {
        unit->OnMouseMove(dc, at);
        ShowUnitCaret();
        return TRUE;
    });
}

BOOL CRecordsetView::ReleaseActiveUnit()
{
    if (!m_bUnitMouse)
        return FALSE;
    m_bUnitMouse = FALSE;
    ReleaseCapture();
    CClientDC dc(this);
    OnPrepareDC(&dc);
    if (CUnit* unit = PlaceActiveUnit(&dc))
        unit->OnButtonUp(&dc);
    ShowUnitCaret();
    return TRUE;
}

void CRecordsetView::KeepActiveUnitText()
{
    if (CUnit* unit = ActiveEditUnit())
        m_arrEditTexts[m_nCurCol] = unit->GetText();
}

// Within the typed text the caret keys move the caret; at the text's end
// the unit leaves them to the list, which moves to the next cell.
BOOL CRecordsetView::KeyIntoActiveUnit(UINT nChar)
{
    if (nChar != VK_LEFT && nChar != VK_RIGHT && nChar != VK_HOME && nChar != VK_END)
        return FALSE;
    if (!GetSafeHwnd() || !ActiveEditUnit())
        return FALSE;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    // The unit answers 0 for a key it took, else the key goes on.
    if (!unit || unit->OnKeyDown(nChar, &dc) != 0)
        return FALSE;
    KeepActiveUnitText();
    ShowUnitCaret();
    return TRUE;
}
