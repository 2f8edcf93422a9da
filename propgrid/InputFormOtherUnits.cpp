// The least rows of the units of views, statistics, events and page bands:
// the kind's rows with the unit's number, read only; nothing is written back,
// so their bindings keep what they hold.
#include "propgrid/InputForm.h"

#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "units/MaxLengthTextUnit.h"

namespace {

// Keeps only the top hex digit of an item kind, so 0x2100 and 0x2600 both come out as 0x2000 and
// take the statistics case.
constexpr int kCategoryMask = 0xF000;
constexpr int kViewCategory = 0x1000;
constexpr int kStatCategory = 0x2000;
constexpr int kEventCategory = 0x3000;
constexpr int kSourceFieldView = 0x1300;
constexpr int kSingleQueryStats = 0x2100;

// A missing form or a form without a document gives 0, which ShowUnitOfOtherForm answers with
// FALSE.
int ItemKindOf(CTableForm* form)
{
    CFormDocument* doc = form ? form->GetDocument() : nullptr;
    return doc ? int(doc->GetItemKindFlags()) : 0;
}

} // namespace

// The subkind matters only for views and statistics, and the other kinds ignore it, so page bands
// can pass -1. A result of -1 means no table fits, and ShowOtherUnitProperties then leaves the
// grid as it is.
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
        return subkind == kSourceFieldView ? kTableSourceFieldRows : kTableViewRows;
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
        // The low byte is dropped before the choice: 0x2110 & 0xFF00 is 0x2100 and picks the
        // single-query rows. 0x2400 has no case and gives -1.
        switch (subkind & 0xFF00) {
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

// Returns TRUE when the form belongs to one of these kinds, even if nothing in the grid changed,
// and FALSE for no form or an item without a category.
BOOL CInputForm::ShowUnitOfOtherForm(CUnitField** slot, int unitIndex, CTableForm* form, BOOL force,
                                     CFormList* texts)
{
    if (!form)
        return FALSE;
    if (form->IsPageHeader() || form->IsPageFooter()) {
        ShowOtherUnitProperties(form->IsPageHeader() ? kObjectPageHeader : kObjectPageFooter, -1, unitIndex, form,
                                force);
        return TRUE;
    }
    const int item = ItemKindOf(form);
    switch (item & kCategoryMask) {
    case 0:
        return FALSE;
    case kViewCategory:
        if ((item & 0xFF00) == kSourceFieldView) {
            ShowOtherUnitProperties(kObjectViewUnit, item, unitIndex, form, force);
        } else {
            // The old subkind is saved because m_nSubkind is overwritten before the call. The
            // callee needs both: the old one to see whether the row set changes, the new one as
            // the item's kind.
            const int previous = m_nSubkind;
            m_nSubkind = item;
            ShowViewProperties(slot, m_bUnitEmpty, unitIndex, form, previous, force, texts);
        }
        return TRUE;
    case kStatCategory:
        if ((item & 0xFF00) == kSingleQueryStats) {
            const int previous = m_nSubkind;
            m_nSubkind = item;
            // A nonzero digit in 0x00F0 marks the chart variants: 0x2110 passes TRUE for chart,
            // 0x2100 passes FALSE.
            ShowSingleStatProperties(slot, m_bUnitEmpty, unitIndex, form, previous, (item & 0xF0) != 0, force, texts);
        } else {
            ShowOtherUnitProperties(kObjectStatUnit, item, unitIndex, form, force);
        }
        return TRUE;
    case kEventCategory:
        m_nSubkind = item;
        ShowEventProperties(slot, m_bUnitEmpty, unitIndex, form, force, texts);
        return TRUE;
    default:
        return TRUE;
    }
}

void CInputForm::ShowOtherUnitProperties(int kind, int subkind, int unitIndex, CTableForm* form, BOOL force)
{
    const int table = RowTableOf(kind, subkind);
    if (table < 0)
        return;
    // This has to come before the comparison below: BuildRowTables sets m_nObjectKind to
    // kObjectNone, so the rows are then switched in afresh.
    if (!m_bActive)
        BuildRowTables();
    // The kind alone is not enough, since all statistics share kObjectStatUnit. Going from 0x2200
    // to 0x2300 keeps the kind but needs another table, which the cell pointer reveals.
    const BOOL switched = m_nObjectKind != kind || m_pCells != RowTable(table)->Cells();
    if (switched)
        SwitchRowSet(kind, RowTable(table), subkind);
    else if (form == m_pForm && unitIndex == m_nUnit && !force)
        return;
    // Set here as well because SwitchRowSet, which also stores it, is skipped when the row set
    // stays the same.
    m_nSubkind = subkind;
    m_pForm = form;
    m_nUnit = unitIndex;
    m_bModified = FALSE;
    m_nRows = m_nSetRows;
    const CString numberLabel = CString::FromUtf8("单元序号");
    // Locks every value cell and finds the number's row by its label, since its position is not
    // fixed across these tables. The other values stay as the table holds them.
    for (int row = 0; row < m_nSetRows; ++row) {
        SetRowEnabled(row, FALSE);
        if (*m_pCells[row * 2].pText == numberLabel)
            Value(row).Format("%d", unitIndex);
    }
    // Comes after the loop so that the editor takes the current row's new text and not the
    // previous unit's.
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(TRUE);
    UpdateScrollBar(FALSE);
    UpdateWindow();
}
