// The unit's side of calculations: the calculations that read it, started
// again when its value changes, and the value edit that brackets a change.
#include "units/Unit.h"

#include "calc/UnitDependent.h"

#include <vector>

void CUnit::AddDependent(CUnitDependent* calc)
{
    m_dependents.Add(calc);
}

void CUnit::RemoveDependent(CUnitDependent* calc)
{
    for (int i = 0; i < m_dependents.GetSize(); ++i) {
        if (m_dependents[i] == calc) {
            m_dependents.RemoveAt(i);
            return;
        }
    }
}

void CUnit::RecalcDependents(CDC* dc, int)
{
    // A calculation down the chain may register or drop dependents here.
    std::vector<CUnitDependent*> calcs;
    for (int i = 0; i < m_dependents.GetSize(); ++i)
        calcs.push_back(static_cast<CUnitDependent*>(m_dependents[i]));
    for (CUnitDependent* calc : calcs)
        calc->Recalc(dc, -1, nullptr);
}

int CUnit::NotifyDependents(CDC* dc)
{
    if (!HasDependents())
        return FALSE;
    RecalcDependents(dc);
    return TRUE;
}

CString CUnit::GetValueText() const
{
    CString value;
    if (!m_pTextList || !m_pLineList)
        return value;
    POSITION t = m_pTextList->GetHeadPosition();
    for (POSITION l = m_pLineList->GetHeadPosition(); l && t;) {
        value += m_pTextList->GetNext(t);
        if (LineAt(l)->hardBreak)
            break;
        m_pLineList->GetNext(l);
    }
    return value;
}

void CUnit::BeginValueEdit()
{
    m_bEditing = 1;
    m_strSavedText = GetValueText();
}

void CUnit::EndValueEdit(CDC* dc)
{
    if (dc && HasDependents() && GetValueText() != m_strSavedText)
        RecalcDependents(dc);
    m_bEditing = 0;
}

void CUnit::SetDecimalsAndRefresh(CDC* dc, int decimals)
{
    if (!m_bCalculated)
        return;
    m_nDecimals = decimals;
    const CString shown = m_pTextList && !m_pTextList->IsEmpty() ? m_pTextList->GetHead() : CString();
    const int point = shown.Find('.');
    const int after = point < 0 ? 0 : shown.GetLength() - point - 1;
    // Without a point, or with fewer digits than asked, only the calculation
    // can show the value with the new decimals.
    if (point < 0 || (decimals > 0 && decimals >= after)) {
        if (m_pCalcRecalc)
            m_pCalcRecalc->Recalc(dc, -1, nullptr);
        return;
    }
    // Cut, not rounded.
    const CString cut = shown.Left(decimals == 0 ? point : point + 1 + decimals);
    SetText(&cut);
    PlaceTextTop();
    if (dc)
        Refresh(dc, nullptr);
    if (!dc) {
        SetCurrentLine(0);
        return;
    }
    MoveCaretHome(dc);
    if (m_bEditing)
        UpdateCaret(dc, 1);
}
