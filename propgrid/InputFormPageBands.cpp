// The rows of a unit of a page header or footer: what the unit prints (its
// own text, the page number, the page count, the time or the user), the
// format of a time and whether the band prints on the first page too.
#include "propgrid/InputForm.h"

#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

namespace {

constexpr int kBandDateType = 7;
// Position of 时间 in the item kind list that BuildPageBandRows sets: 描述 0, 页码 1, 总页码 2, 时间 3.
// Reordering that list means changing this too.
constexpr int kBandItemTime = 3;
constexpr int kBandFooter = 0;
constexpr int kBandHeader = 1;

} // namespace

void CInputForm::BuildPageBandRows(InputRowTable& t)
{
    t.SetChoices(kPbBand, {"页脚", "页眉"});
    t.Value(kPbBand).bEnabled = 0;
    t.SetChoices(kPbItemKind, {"描述", "页码", "总页码", "时间", "用户"});
    // The empty initializer still creates the list object, which the next line dereferences to
    // fill it.
    t.SetChoices(kPbFormat, {});
    FillFormatList(FormatListKindOf(kBandDateType), *t.Value(kPbFormat).pChoices);
    t.Value(kPbFormat).nFormatKind = FormatListKindOf(kBandDateType);
    t.SetChoices(kPbFirstPage, {"否", "是"});
}

void CInputForm::ShowPageBandProperties(CUnitField** slot, int number, CTableForm* form, BOOL force)
{
    const BOOL footer = form && form->IsPageFooter();
    const int kind = footer ? kObjectPageFooter : kObjectPageHeader;
    // Header and footer share one table but have different kinds, so moving between them counts as
    // a switch although the cells are the same.
    const BOOL switched = m_nObjectKind != kind || m_pCells != RowTable(kTablePageBandRows)->Cells();
    if (switched)
        SwitchRowSet(kind, RowTable(kTablePageBandRows));
    else if (form == m_pForm && number == m_nUnit && !force)
        return;
    m_pForm = form;
    m_nUnit = number;
    m_bModified = FALSE;
    Value(kPbBand) = ChoiceAt(ValueCell(kPbBand).pChoices, footer ? kBandFooter : kBandHeader);
    const CUnitField* field = slot ? *slot : nullptr;
    if (field) {
        const FieldDefinition& d = field->Definition();
        // An item kind the list does not hold shows an empty row and is kept.
        Value(kPbItemKind) = ChoiceAt(ValueCell(kPbItemKind).pChoices, d.length);
        Value(kPbFirstPage) = ChoiceAt(ValueCell(kPbFirstPage).pChoices, d.flag1 ? 1 : 0);
        Value(kPbFormat) = d.format;
    } else {
        // A unit without a binding starts as 描述, printed on the first page too, with no format.
        Value(kPbItemKind) = FirstChoice(kPbItemKind);
        Value(kPbFirstPage) = LastChoice(kPbFirstPage);
        Value(kPbFormat).Empty();
    }
    // Only a time has a format. Any other item kind, or an empty row, leaves the format row
    // locked.
    SetRowEnabled(kPbFormat, ChoicePosition(ValueCell(kPbItemKind).pChoices, Value(kPbItemKind)) == kBandItemTime);
    m_nRows = m_nSetRows;
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(TRUE);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// Returns 1 when the rows were written to the binding and 0 when there was nothing to apply.
int CInputForm::ApplyPageBandEdits(CUnitField** slot)
{
    if (!m_bModified || !slot)
        return 0;
    // The text still being typed reaches its cell only here, so this must come before the GetValue
    // calls.
    StoreEditorText();
    // An unbound unit gets its binding on the first applied edit, and the slot keeps the new
    // object.
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    FieldDefinition& d = (*slot)->Definition();
    const CStringList* kinds = ValueCell(kPbItemKind).pChoices;
    const CString kind = GetValue(kPbItemKind);
    // The position in the list is what gets stored. An empty row resets a stored position inside
    // the list to 0, while one outside it is left alone: with five kinds, a stored 3 becomes 0 but
    // a stored 9 stays 9.
    if (!kind.IsEmpty()) {
        const int position = ChoicePosition(kinds, kind);
        if (position >= 0)
            d.length = position;
    } else if (d.length >= 0 && d.length < int(kinds->GetCount())) {
        d.length = 0;
    }
    d.flag1 = GetValue(kPbFirstPage) == LastChoice(kPbFirstPage) ? 1 : 0;
    d.format = GetValue(kPbFormat);
    return 1;
}

// Picking 时间 unlocks the format row and fills in its default format, and picking another kind
// locks and empties it. Picks in other rows have no side effect.
void CInputForm::CommitPageBandChoice(int cellIndex, const CString& chosen)
{
    // Each row has two cells, label then value, so cells 2r and 2r + 1 both give row r.
    if (cellIndex / 2 != kPbItemKind)
        return;
    const BOOL time = ChoicePosition(ValueCell(kPbItemKind).pChoices, chosen) == kBandItemTime;
    SetRowEnabled(kPbFormat, time);
    SetValue(kPbFormat * 2 + 1, time ? DefaultFormatOfRow(kPbFormat) : CString());
    RedrawRow(kPbFormat);
}
