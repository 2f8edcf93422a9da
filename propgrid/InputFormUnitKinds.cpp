// Which row set a unit of a view, statistics, event or page band item shows,
// and what those row sets share: cutting the rows of a label, the masked
// connect string and the plain drop of a row's list.
#include "propgrid/InputForm.h"

#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/StatRowKinds.h"
#include "units/UnitField.h"
#include "platform/odbc/OdbcConnectString.h"
#include "units/MaxLengthTextUnit.h"

namespace {

// Picks the row table, the show method and the apply method that fit a unit, from an object kind
// and an item kind whose high byte names the family and whose bit 0x10 marks a chart.
// ShowUnitOfOtherForm derives both kinds from a form, and ShowOtherUnitProperties records the item
// kind in m_nSubkind and calls the family's show method. ApplyOtherUnitEdits later chooses by
// m_nObjectKind and m_nSubkind, so it depends on the show that ran before it. The remaining
// methods are steps for entering, filling, cutting and masking rows.
constexpr int kCategoryMask = 0xF000;
constexpr int kFamilyMask = 0xFF00;
constexpr int kChartBit = 0x10;
constexpr int kViewCategory = 0x1000;
constexpr int kStatCategory = 0x2000;
constexpr int kEventCategory = 0x3000;
constexpr int kSourceFieldView = 0x1300;

// Gives 0 when there is no form or no document, which ShowUnitOfOtherForm takes as nothing to
// show.
int ItemKindOf(CTableForm* form)
{
    CFormDocument* doc = form ? form->GetDocument() : nullptr;
    return doc ? int(doc->GetItemKindFlags()) : 0;
}

} // namespace

// Gives -1 for a kind or statistics family without a row table, so test the result before using
// it. The low byte plays no part: 0x2510 masks to 0x2500 and gets the same table with or without
// the chart bit.
int CInputForm::RowTableOf(int kind, int subkind)
{
    switch (kind) {
    case kObjectTableUnit:
        return kTableFieldRows;
    case kObjectRelation:
        return kTableRelationRows;
    case kObjectQuery:
        return kTableQueryRows;
    case kObjectViewUnit:
        return (subkind & kFamilyMask) == kSourceFieldView ? kTableSourceFieldRows : kTableViewRows;
    case kObjectTrigger1:
        return kTableTrigger1Rows;
    case kObjectTrigger2:
        return kTableTrigger2Rows;
    case kObjectEventUnit:
        return kTableEventRows;
    case kObjectPageHeader:
    case kObjectPageFooter:
        return kTablePageBandRows;
    case kObjectStatUnit:
        switch (subkind & kFamilyMask) {
        case 0x2100: return kTableSingleStatRows;
        case 0x2200: return kTableMultiStatRows;
        case 0x2300: return kTableClassifiedStatRows;
        case 0x2500: return kTableExtSingleStatRows;
        case 0x2600: return kTableExtMultiStatRows;
        case 0x2700: return kTableExtClassifiedStatRows;
        default: return -1;
        }
    default:
        return -1;
    }
}

// FALSE means there is no form or its item category is 0. An unknown category still gives TRUE
// although no row changes.
BOOL CInputForm::ShowUnitOfOtherForm(CUnitField** slot, int unitIndex, CTableForm* form, BOOL force,
                                     CFormList* texts)
{
    if (!form)
        return FALSE;
    // Page bands are recognised by the form itself, before the document's item kind is read. They
    // pass -1 as the subkind because the band branch does not use it.
    if (form->IsPageHeader() || form->IsPageFooter()) {
        ShowOtherUnitProperties(form->IsPageHeader() ? kObjectPageHeader : kObjectPageFooter, -1, unitIndex, form,
                                force, slot, texts);
        return TRUE;
    }
    const int item = ItemKindOf(form);
    switch (item & kCategoryMask) {
    case 0:
        return FALSE;
    case kViewCategory:
        ShowOtherUnitProperties(kObjectViewUnit, item, unitIndex, form, force, slot, texts);
        return TRUE;
    case kStatCategory:
        ShowOtherUnitProperties(kObjectStatUnit, item, unitIndex, form, force, slot, texts);
        return TRUE;
    case kEventCategory:
        ShowOtherUnitProperties(kObjectEventUnit, item, unitIndex, form, force, slot, texts);
        return TRUE;
    default:
        return TRUE;
    }
}

void CInputForm::ShowOtherUnitProperties(int kind, int subkind, int unitIndex, CTableForm* form, BOOL force,
                                         CUnitField** slot, CFormList* texts)
{
    // The show methods reach their cells through the row tables, so these must be built first.
    if (!m_bActive)
        BuildRowTables();
    // Keep the old subkind before it is overwritten. The show methods compare it with the new one
    // to see whether another row set was on screen.
    const int previous = m_nSubkind;
    const BOOL chart = (subkind & kChartBit) != 0;
    switch (kind) {
    case kObjectPageHeader:
    case kObjectPageFooter:
        // Page bands leave m_nSubkind as it was.
        ShowPageBandProperties(slot, unitIndex, form, force);
        return;
    case kObjectEventUnit:
        m_nSubkind = subkind;
        ShowEventProperties(slot, m_bUnitEmpty, unitIndex, form, force, texts);
        return;
    case kObjectViewUnit:
        m_nSubkind = subkind;
        if ((subkind & kFamilyMask) == kSourceFieldView)
            ShowSourceFieldProperties(slot, m_bUnitEmpty, unitIndex, form, previous, force, texts);
        else
            ShowViewProperties(slot, m_bUnitEmpty, unitIndex, form, previous, force, texts);
        return;
    case kObjectStatUnit:
        break;
    default:
        return;
    }
    m_nSubkind = subkind;
    switch (subkind & kFamilyMask) {
    case 0x2100:
        ShowSingleStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, chart, force, texts);
        break;
    case 0x2200:
        ShowMultiStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, chart, force, texts);
        break;
    case 0x2300:
        ShowClassifiedStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, force, texts);
        break;
    case 0x2500:
        ShowExtSingleStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, chart, force, texts);
        break;
    case 0x2600:
        ShowExtMultiStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, chart, force, texts);
        break;
    case 0x2700:
        ShowExtClassifiedStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, force, texts);
        break;
    default:
        // No rows were shown for this family, so the old subkind returns. Otherwise a later apply
        // would choose its method by a family that is not on screen.
        m_nSubkind = previous;
        break;
    }
}

// A given list wins over that of the shown form. The result is null when neither exists.
CFormList* CInputForm::ItemTexts(CFormList* given) const
{
    if (given)
        return given;
    return m_pForm ? m_pForm->GetFormList() : nullptr;
}

// The count must be at least 1, because the current row is clamped to count - 1 and then used as
// an index. With a count of 2, current row 7 becomes row 1.
void CInputForm::CutToRows(int count)
{
    m_nRows = count;
    m_nTopRow = 0;
    if (m_nCurRow >= count)
        m_nCurRow = count - 1;
    // Runs after the clamp, as the editor is given the address of the current row's value.
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(TRUE);
    UpdateWindow();
    UpdateScrollBar(FALSE);
}

// The row number alone is not enough, since each row set numbers its own rows. The family is
// checked first.
BOOL CInputForm::IsConnectStringRow(int row) const
{
    if (m_nObjectKind == kObjectViewUnit)
        return (m_nSubkind & kFamilyMask) == kSourceFieldView && row == kSfConnect;
    if (m_nObjectKind != kObjectStatUnit)
        return FALSE;
    switch (m_nSubkind & kFamilyMask) {
    case 0x2500:
        return row == kXsConnect;
    case 0x2600:
        return row == kXmConnect;
    case 0x2700:
        return row == kXcConnect;
    default:
        return FALSE;
    }
}

// Masks a copy only. GetValue still returns the real connect string to the code that stores it.
CString CInputForm::GetShownText(int row) const
{
    const CString value = GetValue(row);
    // The password shows only while the person edits the row.
    if (IsConnectStringRow(row) && !(row == m_nCurRow && m_bFocused))
        return MaskPassword(value);
    return value;
}

void CInputForm::OfferCellChoices(CPoint at, InputCell& cell)
{
    if (cell.bEnabled && cell.pChoices && !cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}

// Mirrors the switches in ShowOtherUnitProperties and RowTableOf, so a new family needs a case in
// all three. A kind or family without a case gives 0.
int CInputForm::ApplyOtherUnitEdits(CUnitField** slot, CFormList* texts)
{
    switch (m_nObjectKind) {
    case kObjectPageHeader:
    case kObjectPageFooter:
        return ApplyPageBandEdits(slot);
    case kObjectEventUnit:
        return ApplyEventEdits(slot, texts);
    case kObjectViewUnit:
        if ((m_nSubkind & kFamilyMask) == kSourceFieldView)
            return ApplySourceFieldEdits(slot, texts);
        return ApplyViewEdits(slot, texts);
    case kObjectStatUnit:
        break;
    default:
        return 0;
    }
    switch (m_nSubkind & kFamilyMask) {
    case 0x2100: return ApplySingleStatEdits(slot, texts);
    case 0x2200: return ApplyMultiStatEdits(slot, texts);
    case 0x2300: return ApplyClassifiedStatEdits(slot, texts);
    case 0x2500: return ApplyExtSingleStatEdits(slot, texts);
    case 0x2600: return ApplyExtMultiStatEdits(slot, texts);
    case 0x2700: return ApplyExtClassifiedStatEdits(slot, texts);
    default: return 0;
    }
}

// FALSE tells the caller that the same unit of the same form is already shown in this row set and
// nothing need be filled. After a switch of row set the answer is TRUE even without force.
BOOL CInputForm::EnterUnitRowSet(int kind, int table, BOOL sameFamily, CTableForm* form, int number, BOOL force,
                                 BOOL* switched)
{
    *switched = m_nObjectKind != kind || !sameFamily || m_pCells != RowTable(table)->Cells();
    // m_nSubkind must already hold the new subkind here, as it is handed on to the switch.
    if (*switched)
        SwitchRowSet(kind, RowTable(table), m_nSubkind);
    else if (form == m_pForm && number == m_nUnit && !force)
        return FALSE;
    m_pForm = form;
    m_nUnit = number;
    m_bModified = FALSE;
    return TRUE;
}

// Call this after the values are filled, because the editor takes its text from the current row.
// The background is erased only when the row set changed.
void CInputForm::FinishUnitRows(BOOL switched)
{
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(switched);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// When the rows are already few enough and the set is unchanged, a plain repaint keeps the current
// row and the scroll position.
void CInputForm::ShowLabelRows(int count, BOOL switched)
{
    if (m_nRows > count || switched)
        CutToRows(count);
    else
        Invalidate(FALSE);
}

// A stored format is kept even if the list does not offer it. Without a stored format or a list
// entry the result is empty.
CString CInputForm::StoredOrFirstFormat(int row, const CString& stored)
{
    const CStringList* formats = ValueCell(row).pChoices;
    if (!stored.IsEmpty())
        return stored;
    return formats && !formats->IsEmpty() ? formats->GetHead() : CString();
}

// While flag4 is set, length holds the position of the chart type in its choice list.
void CInputForm::ShowChartRows(int chartRow, int typeRow, const FieldDefinition& d)
{
    Value(chartRow) = ChoiceAt(ValueCell(chartRow).pChoices, d.flag4 ? 1 : 0);
    // A stored chart type outside the list shows an empty row and is kept.
    Value(typeRow) = d.flag4 ? ChoiceAt(ValueCell(typeRow).pChoices, d.length) : CString();
    SetRowEnabled(typeRow, d.flag4 != 0);
}

void CInputForm::ApplyChartRows(int chartRow, int typeRow, FieldDefinition& d)
{
    d.flag4 = GetValue(chartRow) == LastChoice(chartRow) ? 1 : 0;
    const CStringList* chartTypes = ValueCell(typeRow).pChoices;
    const int chartType = ChoicePosition(chartTypes, GetValue(typeRow));
    if (chartType >= 0)
        d.length = chartType;
    else if (!IsOutsideChoices(chartTypes, d.length))
        d.length = int(chartTypes->GetCount());
}

// Returns TRUE for a label. The type choices are rebuilt from the three lists before the type is
// shown, and the count tested below relies on that.
BOOL CInputForm::ShowBoundStatType(const CUnitField& field, int typeRow, int numberRow, BOOL chart, BOOL aboveChart,
                                   std::initializer_list<StatUnitType> plain,
                                   std::initializer_list<StatUnitType> aboveChartTypes,
                                   std::initializer_list<StatUnitType> inChart)
{
    const int kind = field.Definition().columnContentKind;
    CStringList* types = ValueCell(typeRow).pChoices;
    const int shown = SetBoundStatTypeChoices(types, kind, chart, aboveChart, plain, aboveChartTypes, inChart);
    SetRowEnabled(numberRow, !chart);
    // For a unit in a union the row holds more than the bare choice, so comparing it with a choice
    // for equality fails.
    Value(typeRow) = ChoiceAt(types, shown) + (field.IsInUnion() ? field.GetUnionText() : CString());
    if (kind != kStatLabel)
        return FALSE;
    // A label goes back to the first row. In a chart its type can be changed only if the list
    // offers more than one.
    m_nCurRow = 0;
    SetRowEnabled(typeRow, !chart || types->GetCount() > 1);
    return TRUE;
}
