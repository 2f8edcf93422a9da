// The unit of the cell being typed into, drawn on the cell: it shows the
// typed text with its caret and takes the mouse inside the cell, so part of
// the text can be selected and cut.
#include "recview/RecordsetView_p.h"

#include "platform/gdi/DC.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

namespace {

// The unit's text sits as far inside the cell as a drawn cell's text.
constexpr int kUnitInset = 3;
constexpr int kUnitCaretWidth = 2;

} // namespace

CUnit* CActiveCellUnit::ActiveEditUnit()
{
    if (!m_view.m_pRecordset || !m_view.IsColumnEdited(m_view.m_nCurCol) || !m_view.IsColumnEditable(m_view.m_nCurCol))
        return nullptr;
    return m_view.GetEditUnit(m_view.m_nCurCol);
}

CUnit* CActiveCellUnit::PlaceActiveUnit(CDC* dc)
{
    CUnit* unit = ActiveEditUnit();
    CRect cell = m_view.CurrentCellRect();
    if (!unit || cell.IsRectEmpty())
        return nullptr;
    // The frame's rectangle starts a pixel before the cell; the grid lines
    // on its right and bottom stay.
    cell.OffsetRect(1, 1);
    const CRect text(cell.left + kUnitInset, cell.top, cell.right - kUnitInset, cell.bottom - 1);
    // A text set past the unit (a pick from the list) is the one shown.
    if (unit->GetText() != m_view.m_arrEditTexts[m_view.m_nCurCol])
        m_view.SetUnitText(m_view.m_nCurCol, m_view.m_arrEditTexts[m_view.m_nCurCol]);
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
void CActiveCellUnit::DrawActiveUnit(CDC* pDC)
{
    CUnit* unit = PlaceActiveUnit(pDC);
    if (!unit)
        return;
    CRect text;
    unit->GetRect(&text);
    pDC->FillSolidRect(&text, m_view.GetColumnBackColor(m_view.m_nCurCol));
    unit->Redraw(pDC, &text);
}

void CActiveCellUnit::ShowUnitCaret()
{
    if (!m_view.GetSafeHwnd())
        return;
    CClientDC dc(&m_view);
    m_view.OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    if (!unit || CWnd::GetFocus() != &m_view) {
        HideUnitCaret();
        return;
    }
    unit->PlaceCaret(&dc);
    CRect text;
    unit->GetRect(&text);
    CPoint at(unit->GetCaretPoint().x, text.top);
    dc.LPtoDP(&at);
    if (!m_bCaret) {
        m_view.CreateSolidCaret(kUnitCaretWidth, text.Height());
        m_bCaret = TRUE;
        CWnd::SetCaretPos(at);
        m_view.ShowCaret();
        return;
    }
    CWnd::SetCaretPos(at);
}

void CActiveCellUnit::HideUnitCaret()
{
    if (m_bCaret)
        ::DestroyCaret();
    m_bCaret = FALSE;
}

void CRecordsetView::OnSetFocus(CWnd* pOldWnd)
{
    CScrollView::OnSetFocus(pOldWnd);
    m_cellUnit->ShowUnitCaret();
}

void CActiveCellUnit::CloseEditUnit(int column)
{
    if (m_bMouse && m_view.GetSafeHwnd())
        ReleaseCapture();
    m_bMouse = FALSE;
    HideUnitCaret();
    if (CUnit* unit = m_view.GetEditUnit(column))
        unit->ClearSelection(nullptr);
}

BOOL CActiveCellUnit::WithActiveUnitAt(CPoint point, const std::function<BOOL(CDC*, CUnit*, CPoint)>& act)
{
    CClientDC dc(&m_view);
    m_view.OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    if (!unit)
        return FALSE;
    CPoint at = point;
    dc.DPtoLP(&at);
    return act(&dc, unit, at);
}

BOOL CActiveCellUnit::PressIntoActiveUnit(UINT nFlags, CPoint point)
{
    if (!m_view.GetSafeHwnd())
        return FALSE;
    return WithActiveUnitAt(point, [&](CDC* dc, CUnit* unit, CPoint at) {
        CRect text;
        unit->GetRect(&text);
        if (!text.PtInRect(at))
            return FALSE;
        m_view.SelectColumnRange(-1, -1);
        m_view.SetCapture();
        m_bMouse = TRUE;
        unit->OnButtonDown(dc, nFlags, at);
        ShowUnitCaret();
        return TRUE;
    });
}

BOOL CActiveCellUnit::DragInActiveUnit(CPoint point)
{
    if (!m_bMouse)
        return FALSE;
    return WithActiveUnitAt(point, [&](CDC* dc, CUnit* unit, CPoint at) {
        unit->OnMouseMove(dc, at);
        ShowUnitCaret();
        return TRUE;
    });
}

BOOL CActiveCellUnit::ReleaseActiveUnit()
{
    if (!m_bMouse)
        return FALSE;
    m_bMouse = FALSE;
    ReleaseCapture();
    CClientDC dc(&m_view);
    m_view.OnPrepareDC(&dc);
    if (CUnit* unit = PlaceActiveUnit(&dc))
        unit->OnButtonUp(&dc);
    ShowUnitCaret();
    return TRUE;
}

void CActiveCellUnit::KeepActiveUnitText()
{
    if (CUnit* unit = ActiveEditUnit())
        m_view.m_arrEditTexts[m_view.m_nCurCol] = unit->GetText();
}

// Within the typed text the caret keys move the caret; at the text's end
// the unit leaves them to the list, which moves to the next cell.
BOOL CActiveCellUnit::KeyIntoActiveUnit(UINT nChar)
{
    if (nChar != VK_LEFT && nChar != VK_RIGHT && nChar != VK_HOME && nChar != VK_END)
        return FALSE;
    if (!m_view.GetSafeHwnd() || !ActiveEditUnit())
        return FALSE;
    CClientDC dc(&m_view);
    m_view.OnPrepareDC(&dc);
    CUnit* unit = PlaceActiveUnit(&dc);
    // The unit answers 0 for a key it took, else the key goes on.
    if (!unit || unit->OnKeyDown(nChar, &dc) != 0)
        return FALSE;
    KeepActiveUnitText();
    ShowUnitCaret();
    return TRUE;
}
