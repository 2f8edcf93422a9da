// The form as the cell calculations see it: units addressed by node index,
// the calculations registered on the form, and calculated texts written
// into units. A plain table has no content blocks, rows or variables.
#include "grid/TableForm_p.h"

#include "calc/CellCalc.h"
#include "grid/FormHostView.h"
#include "platform/core/ObArray.h"
#include "platform/core/OleVariant.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// What a unit shows when the cell names none.
constexpr int kDefaultDecimals = 2;

template <class Array> void RemoveFirst(Array& list, const void* item)
{
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list[i] == item) {
            list.RemoveAt(i);
            return;
        }
    }
}

} // namespace

CUnit* CTableForm::GetCellUnit(int cell) const
{
    if (cell < 0 || cell >= int(d->m_lattice.SlotCount()))
        return nullptr;
    const CGridNode& n = Node(cell);
    return n.inUse == 1 && n.holdsUnit ? n.unit : nullptr;
}

CString CTableForm::GetCellText(int cell, COleVariant* value)
{
    (void)value; // plain cells have no field value
    const CUnit* unit = GetCellUnit(cell);
    return unit ? unit->GetValueText() : CString();
}

CString CTableForm::GetRowCellText(int, int, COleVariant*)
{
    return CString();
}

CString CTableForm::GetBlockCellText(CContentBlock*, int, COleVariant*)
{
    return CString();
}

void CTableForm::GetVariableValue(int, int, COleVariant*) {}

void CTableForm::AddCellDependent(int cell, CCellCalc* calc)
{
    if (CUnit* unit = GetCellUnit(cell))
        unit->AddDependent(calc);
}

void CTableForm::RemoveCellDependent(int cell, CCellCalc* calc)
{
    if (CUnit* unit = GetCellUnit(cell))
        unit->RemoveDependent(calc);
}

void CTableForm::SetCellCalculation(int cell, int kind, CCellCalc* calc)
{
    CUnit* unit = GetCellUnit(cell);
    if (!unit)
        return;
    unit->SetCalculation(calc ? 1 : 0, calc ? kind : 0);
    unit->SetCalcRef(calc, calc);
}

int CTableForm::GetCellDecimals(int cell)
{
    const CUnit* unit = GetCellUnit(cell);
    return unit ? unit->GetDecimals() : kDefaultDecimals;
}

int CTableForm::SetCalculatedText(CDC* dc, int cell, const CString& text)
{
    CUnit* unit = GetCellUnit(cell);
    if (!unit || !unit->SetText(&text))
        return 0;
    if (!dc)
        dc = d->m_pDC;
    unit->PlaceTextTop();
    if (dc) {
        unit->Refresh(dc, nullptr);
        unit->MoveCaretHome(dc);
    } else if (CWnd* wnd = GetFormWnd()) {
        wnd->Invalidate(FALSE); // nothing to draw with now: the next paint shows it
    }
    // Calculations reading this cell follow, so chains of them stay current.
    unit->RecalcDependents(dc);
    if (dc && unit->IsEditing() && unit == d->m_pActiveUnit && d->m_bFocused) {
        PlaceActiveCaretAt(dc);
        if (CWnd* wnd = GetFormWnd())
            wnd->ShowCaret();
    }
    return 1;
}

void CTableForm::KeepFirstParagraph(CDC* dc, int cell)
{
    if (CUnit* unit = GetCellUnit(cell))
        unit->KeepFirstParagraph(dc ? dc : d->m_pDC);
}

// A calculation is owned by the form of its target; the forms it reads only
// list it, so that they can drop it when they go.
void CTableForm::AddCalculation(CCellCalc* calc, int flag)
{
    const bool targetHere = calc->GetTargetForm() == this;
    if (flag == 0 && targetHere) {
        if (!d->m_pCalculations)
            d->m_pCalculations = new CObArray;
        d->m_pCalculations->Add(calc);
    } else if (flag == 1 && !targetHere) {
        d->m_foreignCalculations.Add(calc);
    }
}

void CTableForm::RemoveCalculation(CCellCalc* calc, int flag)
{
    const bool targetHere = calc->GetTargetForm() == this;
    if (flag == 0 && targetHere) {
        if (d->m_pCalculations)
            RemoveFirst(*d->m_pCalculations, static_cast<CObject*>(calc));
    } else if (flag == 1 && !targetHere) {
        RemoveFirst(d->m_foreignCalculations, calc);
    }
}

int CTableForm::WriteBlockCellText(CDC*, int, int, const CString&)
{
    return 0;
}

int CTableForm::WriteBlockCellValue(CDC*, int, int, const CFormulaValue&, CContentBlock*)
{
    return 0;
}

void CTableForm::OnBlockCellWritten(int) {}

double CTableForm::AggregateBlockRect(int, const int[4], int*)
{
    return 0;
}

double CTableForm::AggregateRectList(int, int, const std::vector<UINT>&, int*, int* cells)
{
    *cells = 0;
    return 0;
}

void CTableForm::TrimBlockCells(const std::vector<UINT>&) {}

void CTableForm::TrimBlockRect(CDC*, const int[4]) {}

// Each calculation picked leaves this form's lists before it is deleted; its
// deletion then takes it out of the other forms' lists and off the units.
void CTableFormCalcs::DeleteCalculations(CTableForm& form, bool (*pick)(const CCellCalc*))
{
    std::vector<CCellCalc*> doomed;
    auto takeFrom = [&](auto& list) {
        for (int i = 0; i < list.GetSize();) {
            auto* calc = static_cast<CCellCalc*>(list[i]);
            if (!pick(calc)) {
                ++i;
                continue;
            }
            list.RemoveAt(i);
            if (std::find(doomed.begin(), doomed.end(), calc) == doomed.end())
                doomed.push_back(calc);
        }
    };
    if (form.d->m_pCalculations)
        takeFrom(*form.d->m_pCalculations);
    takeFrom(form.d->m_foreignCalculations);
    for (CCellCalc* calc : doomed)
        delete calc;
}

// Calculations reach into other forms: a form that goes takes with it every
// calculation that would be left holding it.
int CTableForm::ReleaseAllCalculations()
{
    CTableFormCalcs::DeleteCalculations(*this, [](const CCellCalc*) { return true; });
    delete d->m_pCalculations;
    d->m_pCalculations = nullptr;
    return 1;
}
