// The rows of a relation and of a query of the definition lists: shown from
// the list's row, offered the project's tables, read back for the list.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "platform/core/StringTable.h"
#include "units/MaxLengthTextUnit.h"

#include <cstdlib>

namespace {

// Shows one row of a definition list, be it a relation, a query or one of two trigger kinds, and
// reads the edited rows back as strings. A Show method enters the row set, puts cell 0 in the
// number row, copies the other cells unless only the number is wanted, and ends in FinishListItem.
// The Get methods go through ReadListItemBack, which refuses when nothing was modified or another
// number is on show. Choices for tables and views are taken from the document when a row is
// offered, and CommitRelationChoice derives the key rows from the chosen tables.
constexpr UINT kIdsKeySeparator = 421;
// These counts leave out the number in cell 0: a relation uses cells 1 to 8 of its list row.
constexpr int kRelationCells = 8;
constexpr int kQueryCells = 8;
constexpr int kTrigger1Cells = 12;
constexpr int kTrigger2Cells = 17;

CString Utf8(const char* s) { return CString::FromUtf8(s); }

// A list row shorter than expected reads as empty cells at its end, which the Show methods then
// turn into defaults where a row has one.
CString Cell(const CStringArray& row, int i) { return i < row.GetSize() ? row[i] : CString(); }

// Query rows 1..8 by list cell: name, condition, order, frame, then the rest.
constexpr int kQueryRowOfCell[kQueryCells] = {1, 3, 4, 2, 5, 6, 7, 8};

} // namespace

void CInputForm::BuildListItemRows()
{
    InputRowTable& rel = *RowTable(kTableRelationRows);
    rel.Value(kRelNumber).bEnabled = 0;
    // An empty list is still needed here: SetChoiceList and the Offer and Show methods fill or
    // clear pChoices and rely on the list being there.
    rel.SetChoices(kRelMainTable, {});
    rel.Value(kRelMainKeys).bEnabled = 0;
    rel.SetChoices(kRelForeignTable, {});
    // The order counts. ShowRelationItem gives an empty cell the last choice, so these three rows
    // fall back to one-to-many and yes.
    rel.SetChoices(kRelCorrespondence, {"一对一", "一对多"});
    rel.SetChoices(kRelCascadeDelete, {"否", "是"});
    rel.SetChoices(kRelCascadeUpdate, {"否", "是"});

    InputRowTable& query = *RowTable(kTableQueryRows);
    query.Value(0).bEnabled = 0;
    query.SetChoices(2, {});

    InputRowTable& t1 = *RowTable(kTableTrigger1Rows);
    t1.Value(kT1Number).bEnabled = 0;
    t1.SetChoices(kT1Type, {"添加", "更改", "删除"});
    for (int row : {kT1ActiveTable, kT1PassiveTable, kT1ActiveValue, kT1PassiveField, kT1Result})
        t1.SetChoices(row, {});
    t1.SetChoices(kT1FieldKind, {"数值类型字段", "文本类型字段", "日期类型字段"});
    t1.SetChoices(kT1AutoAdd, {"否", "是"});
    t1.SetChoices(kT1Protect, {"否", "是"});

    InputRowTable& t2 = *RowTable(kTableTrigger2Rows);
    t2.Value(kT2Number).bEnabled = 0;
    t2.SetChoices(kT2Type, {"添加", "更改", "删除"});
    t2.SetChoices(kT2ActiveTable, {});
    t2.SetChoices(kT2PassiveTable, {});
    for (int row : {kT2ActiveMust, kT2PassiveMust})
        t2.SetChoices(row, {"否", "是/否", "是"});
    for (int row : {kT2ActiveCheck, kT2PassiveCheck})
        t2.SetChoices(row, {"前检测", "后检测"});
    t2.Value(kT2ActiveCheck).bEnabled = 0;
    t2.SetChoices(kT2Protect, {"否", "是"});
    t2.Value(kT2Priority).bDigitsOnly = 1;
    t2.SetChoices(kT2IndirectMask, {"否", "是"});
}

// ---- showing and reading back ---------------------------------------------------

BOOL CInputForm::EnterListItem(int kind, int table)
{
    if (!m_bActive)
        BuildRowTables();
    // FALSE tells FinishListItem that the rows were already in place and need no erasing repaint.
    if (m_nObjectKind == kind)
        return FALSE;
    SwitchRowSet(kind, RowTable(table));
    // A list item belongs to no form, so the form of the unit shown before must not stay behind as
    // the current one.
    m_pForm = nullptr;
    return TRUE;
}

// Ends each Show method. The editor is loaded again because the text under it changed. A new row
// set is erased and painted at once, a row count that was cut is restored, and otherwise a repaint
// without erasing is enough. The scroll bar comes last, when the row count is settled.
void CInputForm::FinishListItem(BOOL switched)
{
    m_pEditor->SetText(&Value(m_nCurRow));
    if (switched) {
        Invalidate(TRUE);
        UpdateWindow();
    } else if (m_nRows != m_nSetRows) {
        ShowAllRows(TRUE);
    } else {
        Invalidate(FALSE);
    }
    UpdateScrollBar(FALSE);
}

int CInputForm::GetShownItemNumber() const
{
    // Cell 1 is the value of row 0, where the Show methods put the number. No rows, or text that
    // is no number, give 0.
    return m_pCells && m_nSetRows > 0 ? std::atoi(m_pCells[1].pText->GetString()) : 0;
}

// With numberOnly the other rows and the collected keys stay as they are and just the number
// changes.
void CInputForm::ShowRelationItem(const CStringArray& row, BOOL numberOnly)
{
    m_bModified = FALSE;
    const BOOL switched = EnterListItem(kObjectRelation, kTableRelationRows);
    Value(kRelNumber) = Cell(row, 0);
    m_nUnit = GetShownItemNumber();
    if (!numberOnly) {
        for (int i = 0; i < kRelationCells; ++i) {
            CString text = Cell(row, i + 1);
            const int target = i + 1;
            // An empty flag reads as the last choice: one-to-many, cascading.
            if (text.IsEmpty() && target >= kRelCorrespondence)
                text = LastChoice(target);
            Value(target) = text;
        }
        // These belong to the relation shown before. Left empty, they make CommitRelationChoice
        // read the main table's keys again even if the foreign table is chosen first.
        m_keyNames.RemoveAll();
        m_keyTypes.RemoveAll();
        m_keySizes.RemoveAll();
    }
    FinishListItem(switched);
}

void CInputForm::ShowQueryItem(const CStringArray& row, BOOL numberOnly)
{
    const BOOL switched = EnterListItem(kObjectQuery, kTableQueryRows);
    Value(0) = Cell(row, 0);
    m_nUnit = GetShownItemNumber();
    // The rows stand in another order than the cells: cell 2 goes to row 3, cell 3 to row 4 and
    // cell 4 to row 2. GetQueryItem goes through the same table.
    if (!numberOnly)
        for (int i = 0; i < kQueryCells; ++i)
            Value(kQueryRowOfCell[i]) = Cell(row, i + 1);
    FinishListItem(switched);
}

// With nothing modified, cells is left untouched. Otherwise it is emptied even when the answer is
// FALSE, so callers must go by the result. The number check keeps the rows of one item from being
// stored under another.
BOOL CInputForm::ReadListItemBack(int number, CStringArray& cells)
{
    if (!m_bModified)
        return FALSE;
    StoreEditorText();
    cells.RemoveAll();
    return GetShownItemNumber() == number;
}

BOOL CInputForm::GetRelationItem(int number, CStringArray& cells)
{
    // The kind is tested first, so a request for another kind of item neither stores the editor's
    // text nor empties cells.
    if (m_nObjectKind != kObjectRelation || !ReadListItemBack(number, cells))
        return FALSE;
    for (int row = 1; row <= kRelationCells; ++row)
        cells.Add(Value(row));
    return TRUE;
}

BOOL CInputForm::GetQueryItem(int number, CStringArray& cells)
{
    if (m_nObjectKind != kObjectQuery || !ReadListItemBack(number, cells))
        return FALSE;
    // Collected in cell order, which visits rows 1, 3, 4, 2 and then 5 to 8.
    for (int i = 0; i < kQueryCells; ++i)
        cells.Add(Value(kQueryRowOfCell[i]));
    return TRUE;
}

void CInputForm::ShowTrigger1Item(const CStringArray& row, BOOL numberOnly)
{
    m_bModified = FALSE;
    const BOOL switched = EnterListItem(kObjectTrigger1, kTableTrigger1Rows);
    Value(kT1Number) = Cell(row, 0);
    m_nUnit = GetShownItemNumber();
    if (!numberOnly) {
        for (int i = 0; i < kTrigger1Cells; ++i)
            Value(i + 1) = Cell(row, i + 1);
        // An empty cell reads as no for adding by itself but as yes for protection.
        if (Value(kT1AutoAdd).IsEmpty())
            Value(kT1AutoAdd) = Utf8("否");
        if (Value(kT1Protect).IsEmpty())
            Value(kT1Protect) = Utf8("是");
    }
    FinishListItem(switched);
    CollectTrigger1Fields();
    // These choices depend on the tables of the item shown, so they are emptied on each call, with
    // numberOnly too.
    for (int r : {kT1ActiveValue, kT1PassiveField, kT1Result})
        ValueCell(r).pChoices->RemoveAll();
}

BOOL CInputForm::GetTrigger1Item(int number, CStringArray& cells)
{
    if (m_nObjectKind != kObjectTrigger1 || !ReadListItemBack(number, cells))
        return FALSE;
    for (int row = 1; row <= kTrigger1Cells; ++row)
        cells.Add(Value(row));
    return TRUE;
}

void CInputForm::ShowTrigger2Item(const CStringArray& row, BOOL numberOnly)
{
    m_bModified = FALSE;
    const BOOL switched = EnterListItem(kObjectTrigger2, kTableTrigger2Rows);
    Value(kT2Number) = Cell(row, 0);
    m_nUnit = GetShownItemNumber();
    if (!numberOnly) {
        struct Default {
            int row;
            const char* text;
        };
        // Empty cells of these rows read as their defaults.
        static const Default kDefaults[] = {{kT2ActiveMust, "是"},   {kT2PassiveMust, "是"}, {kT2PassiveCheck, "后检测"},
                                            {kT2Protect, "是"},      {kT2Priority, "1"},     {kT2IndirectMask, "否"}};
        for (int i = 0; i < kTrigger2Cells; ++i)
            Value(i + 1) = Cell(row, i + 1);
        // Runs after the whole copy, so that a default fills a gap and does not get overwritten by
        // an empty cell.
        for (const Default& d : kDefaults)
            if (Value(d.row).IsEmpty())
                Value(d.row) = Utf8(d.text);
        // The word for no table is shown as an empty row. GetTrigger2Item makes the same change on
        // the way back, so the list receives an empty cell whichever form the row holds.
        if (Value(kT2PassiveTable) == Utf8("[无]"))
            Value(kT2PassiveTable).Empty();
        ApplyTrigger2States();
    }
    FinishListItem(switched);
}

BOOL CInputForm::GetTrigger2Item(int number, CStringArray& cells)
{
    if (m_nObjectKind != kObjectTrigger2 || !ReadListItemBack(number, cells))
        return FALSE;
    for (int row = 1; row <= kTrigger2Cells; ++row)
        cells.Add(row == kT2PassiveTable && Value(row) == Utf8("[无]") ? CString() : Value(row));
    return TRUE;
}

// ---- relation and query choices -----------------------------------------------------

void CInputForm::SetChoiceList(int row, const CStringArray& choices)
{
    // The list object stays and only its strings are replaced; the Offer methods hand this same
    // pointer to ShowChoiceButton.
    CStringList* list = ValueCell(row).pChoices;
    list->RemoveAll();
    for (int i = 0; i < choices.GetSize(); ++i)
        list->AddTail(choices[i]);
}

// The two table rows take their names from the document on each call, so tables added since are
// offered as well. Without a document the list is emptied and no button appears. The rows from
// kRelCorrespondence on keep the fixed lists of BuildListItemRows.
void CInputForm::OfferRelationChoices(CPoint at)
{
    if (m_nCurRow == kRelMainTable || m_nCurRow == kRelForeignTable) {
        if (CZarnDoc* doc = GetDocument())
            SetChoiceList(m_nCurRow, doc->GetTables().m_names);
        else
            ValueCell(m_nCurRow).pChoices->RemoveAll();
    } else if (m_nCurRow < kRelCorrespondence) {
        return;
    }
    if (!ValueCell(m_nCurRow).pChoices->IsEmpty())
        ShowChoiceButton(at, ValueCell(m_nCurRow).pChoices, nullptr);
}

void CInputForm::OfferQueryChoices(CPoint at)
{
    if (m_nCurRow != 2)
        return;
    CStringArray frames;
    if (CZarnDoc* doc = GetDocument()) {
        // Tables and views share one list, so a suffix tells them apart: a table A is offered as
        // A[表] and a view A as A[视图].
        for (int i = 0; i < doc->GetTables().GetCount(); ++i)
            frames.Add(doc->GetTables().m_names[i] + Utf8("[表]"));
        for (int i = 0; i < doc->GetViews().GetCount(); ++i)
            frames.Add(doc->GetViews().m_names[i] + Utf8("[视图]"));
    }
    SetChoiceList(2, frames);
    if (!frames.IsEmpty())
        ShowChoiceButton(at, ValueCell(2).pChoices, nullptr);
}

// The key fields of the main table, joined by the key separator.
void CInputForm::FillMainKeys(const CString& mainTable)
{
    // The three lists run in parallel, one entry for each key field, so they are cleared together,
    // here and again when the table cannot be read.
    m_keyNames.RemoveAll();
    m_keyTypes.RemoveAll();
    m_keySizes.RemoveAll();
    if (CZarnDoc* doc = GetDocument())
        if (!doc->GetTableFieldDefs(mainTable, nullptr, &m_keyNames, &m_keyTypes, &m_keySizes, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
            m_keyNames.RemoveAll();
            m_keyTypes.RemoveAll();
            m_keySizes.RemoveAll();
        }
}

// A new main table rewrites both key rows, while a new foreign table is checked against the main
// keys already shown.
void CInputForm::CommitRelationChoice(int row)
{
    if (row != kRelMainTable && row != kRelForeignTable)
        return;
    CZarnDoc* doc = GetDocument();
    const CString main = Value(kRelMainTable);
    const CString foreign = Value(kRelForeignTable);
    CString keys;
    // After ShowRelationItem the key lists are empty, so a foreign table chosen first needs them
    // loaded here for the check below.
    if (row == kRelMainTable || m_keyNames.IsEmpty())
        FillMainKeys(main);
    const CString separator = LoadStringById(kIdsKeySeparator);
    for (int i = 0; i < m_keyNames.GetSize(); ++i)
        keys += (i ? separator : CString()) + m_keyNames[i];
    if (row == kRelMainTable) {
        // SetValue takes a cell index where Value takes a row; row 2 would be cell 5.
        SetValue(kRelMainKeys * 2 + 1, keys);
        m_bModified = TRUE;
    } else {
        keys = Value(kRelMainKeys);
    }
    // The foreign table must hold fields of the key's names, types and sizes.
    if (foreign.IsEmpty() || foreign == main || !doc || !doc->TableHasFields(foreign, m_keyNames, m_keyTypes, m_keySizes))
        keys.Empty();
    // The foreign key row repeats the main table's key names when the check passes. It is blank
    // when no foreign table is chosen, when both tables are the same, or when the fields do not
    // match.
    SetValue(kRelForeignKeys * 2 + 1, keys);
}
