// The combined form's sub-structures: blocks of its plain template forms
// that show a master row's detail rows. Each becomes a sub-structure form
// and one column after all template columns; the form is drawn in every
// row's cell of that column with the rows the cell holds, and reads its
// master values from that row.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/SubStructForm.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

// The block's extent from its first cell's top-left: the union of its cells.
CRect DetailBounds(const SubStructDesign& design)
{
    CRect bounds;
    for (int i = 0; i + 3 < design.secondCellRects.GetSize(); i += 4) {
        const CRect cell(int(design.secondCellRects[i]), int(design.secondCellRects[i + 1]),
                         int(design.secondCellRects[i + 2]), int(design.secondCellRects[i + 3]));
        bounds = bounds.IsRectNull() ? cell : (bounds | cell);
    }
    bounds.OffsetRect(design.offset);
    return bounds;
}

void AppendDetailRect(CUIntArray& to, const CRect& r)
{
    for (int v : {int(r.left), int(r.top), int(r.right), int(r.bottom)})
        to.Add(UINT(v));
}

} // namespace

CSubStructForm* CCombinedForm::GetDetail(int index) const
{
    return index >= 0 && index < m_aDetails.GetSize() ? static_cast<CSubStructForm*>(m_aDetails[index]) : nullptr;
}

CSubStructForm* CCombinedForm::GetDetailOfColumn(int column) const
{
    return GetDetail(column - (GetColumnCount() - GetDetailCount()));
}

int CCombinedForm::GetDetailTemplateForm(int index) const
{
    return index >= 0 && size_t(index) < m_aDetailForms.size() ? m_aDetailForms[size_t(index)] : -1;
}

void CCombinedForm::AddDetailColumns()
{
    for (auto& [form, design] : m_pendingDetails) {
        auto detail = std::make_unique<CSubStructForm>();
        detail->SetOwnerForm(this);
        detail->SetDC(GetDC());
        detail->BuildFromDesign(design);
        detail->PrepareForDisplay(GetView(), 1.0f, GetDC());
        // It stands where the block is in its template form at (0, 0); rows place it from there.
        detail->SetOrigin(design.offset.x, design.offset.y);
        detail->SetMasterColumn(GetColumnCount());
        m_aColumnUnits.Add(nullptr);
        m_aColumnDrawUnits.Add(nullptr);
        m_aColumnBinding.Add(UINT(-1));
        const CRect bounds = DetailBounds(design);
        AppendDetailRect(m_aColumnRects, bounds);
        AppendDetailRect(m_aColumnInitialRects, bounds);
        m_aDetails.Add(detail.release());
        m_aDetailForms.push_back(form);
    }
    m_pendingDetails.clear();
}

void CCombinedForm::DeleteDetails()
{
    for (int i = 0; i < m_aDetails.GetSize(); ++i) {
        auto* detail = static_cast<CSubStructForm*>(m_aDetails[i]);
        detail->SetRowRecord(nullptr);
        delete detail;
    }
    m_aDetails.RemoveAll();
    m_aDetailForms.clear();
    m_pendingDetails.clear();
}

int CCombinedForm::DrawDetailCell(CDC* dc, int row, int column)
{
    CSubStructForm* detail = GetDetailOfColumn(column);
    if (!detail)
        return 0;
    if (!UseDetailCell(dc, row, column, [dc](CSubStructForm* rows, const CContentBlock* cell, POINT place) {
            rows->DrawRowsOf(dc, cell, place);
        }))
        return 1;
    // The detail being edited shows its unit over the cell it edits.
    CUnit* unit = detail->GetActiveUnit();
    if (m_bInnerActive && m_pInnerForm == detail && row == rd->m_rows.Cur().row && column == rd->m_nCurCol && unit
        && unit->GetContent())
        unit->Redraw(dc, nullptr, 1);
    return 1;
}

CString CCombinedForm::GetDetailFilledValueAt(CDC* dc, POINT point, int row, int column, CRect* cell)
{
    CString value;
    UseDetailCell(dc, row, column, [&](CSubStructForm* rows, const CContentBlock* master, POINT place) {
        value = rows->GetFilledValueOf(dc, master, place, point, cell);
    });
    return value;
}

bool CCombinedForm::UseDetailCell(CDC* dc, int row, int column,
                                  const std::function<void(CSubStructForm*, const CContentBlock*, POINT)>& use)
{
    CSubStructForm* detail = GetDetailOfColumn(column);
    int form = -1;
    GetColumnForm(column, &form);
    if (!detail || form < 0 || GetCellRectOf(row, column).IsRectEmpty())
        return false;
    // The form stands at (0, 0) in its picture; the row places it.
    const CPoint place = FormPlaceInRow(form, row);
    CUnitArray* master = LocateRow(row);
    // A row without cells of its own has no detail rows: its cells stay as they are.
    const CContentBlock* cell = master ? master->GetCell(column) : nullptr;
    // The device context may go before the form: the detail keeps its own.
    CDC* const previous = detail->GetDC();
    CUnitArray* const previousRow = detail->GetRowRecord();
    detail->SetDC(dc);
    detail->SetRowRecord(master);
    use(detail, cell, POINT{place.x, place.y});
    detail->SetRowRecord(previousRow);
    detail->SetDC(previous);
    return true;
}

void CCombinedForm::PrepareDetailsForDisplay()
{
    for (int i = 0; i < GetDetailCount(); ++i)
        GetDetail(i)->PrepareForDisplay(GetView(), 1.0f, GetDC());
}

int CCombinedForm::MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const
{
    columns.RemoveAll();
    for (int i = 0; i < numbers.GetSize(); ++i) {
        int found = -1;
        for (int c = 0; c < m_aColumnUnits.GetSize() && found < 0; ++c) {
            const auto* unit = static_cast<const CUnit*>(m_aColumnUnits[c]);
            const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
            if (binding && UINT(binding->GetNumber()) == numbers[i])
                found = c;
        }
        if (found < 0)
            return FALSE;
        columns.Add(UINT(found));
    }
    return TRUE;
}
