// The row tables and what a picked choice changes in the field rows.
#include "propgrid/InputForm.h"

#include "platform/ui/ClientDC.h"
#include "propgrid/RowSetTexts.h"
#include "units/FieldType.h"
#include "units/MaxLengthTextUnit.h"

namespace {

constexpr int kFieldTypeCount = 15;

std::unique_ptr<InputRowTable> MakeRowTable(int table)
{
    int count = 0;
    const RowSetText* rows = RowSetTextsOf(table, &count);
    return std::make_unique<InputRowTable>(count, rows);
}

} // namespace

// Lays the rows out as pairs: cell 2r is the label and cell 2r + 1 the value, so three rows take
// six cells. The table owns each text, and only value cells start out enabled.
InputRowTable::InputRowTable(int rows, const RowSetText* texts) : m_nRows(rows), m_pCells(new InputCell[rows * 2])
{
    for (int row = 0; row < rows; ++row) {
        m_pCells[row * 2].pText = new CString(CString::FromUtf8(texts[row].label));
        m_pCells[row * 2 + 1].pText = new CString;
        m_pCells[row * 2 + 1].bEnabled = 1;
    }
}

// The table also owns both choice lists of a cell, and a cell without them holds null, which
// delete accepts. CInputForm::m_pCells merely points into this array.
InputRowTable::~InputRowTable()
{
    for (int i = 0; i < m_nRows * 2; ++i) {
        delete m_pCells[i].pChoices;
        delete m_pCells[i].pChoices2;
        delete m_pCells[i].pText;
    }
    delete[] m_pCells;
}

// Replaces the choices but keeps an existing list object. An empty initializer leaves an empty
// list rather than none, so code that fills the row later can use pChoices directly.
void InputRowTable::SetChoices(int row, std::initializer_list<const char*> choicesUtf8)
{
    InputCell& cell = Value(row);
    if (!cell.pChoices)
        cell.pChoices = new CStringList;
    cell.pChoices->RemoveAll();
    for (const char* choice : choicesUtf8)
        cell.pChoices->AddTail(CString::FromUtf8(choice));
}

// The tables are made once, with the field table standing for all of them in the check. Later
// calls only activate the grid and reset the object kind.
void CInputForm::BuildRowTables()
{
    if (!m_rowTables[kTableFieldRows]) {
        // The type names must be ready before BuildFieldRows, which copies them into the type
        // row's list.
        m_typeNames.RemoveAll();
        m_typeHints.RemoveAll();
        for (int kind = 0; kind < kFieldTypeCount; ++kind) {
            m_typeNames.Add(GetFieldKindTitle(kind));
            m_typeHints.Add(GetFieldKindDescription(kind));
        }
        // All tables are created, with labels and empty values, before the builders dereference
        // them to add choices and locks.
        for (int table = 0; table < kRowTableCount; ++table)
            m_rowTables[table] = MakeRowTable(table);
        BuildFieldRows(*m_rowTables[kTableFieldRows]);
        BuildViewRows(*m_rowTables[kTableViewRows]);
        BuildSingleStatRows(*m_rowTables[kTableSingleStatRows]);
        BuildEventRows(*m_rowTables[kTableEventRows]);
        BuildSourceFieldRows(*m_rowTables[kTableSourceFieldRows]);
        BuildPageBandRows(*m_rowTables[kTablePageBandRows]);
        BuildMultiStatRows(*m_rowTables[kTableMultiStatRows]);
        BuildClassifiedStatRows(*m_rowTables[kTableClassifiedStatRows]);
        BuildExtStatRows();
        BuildListItemRows();
        m_nCurRow = 0;
        m_nCurCol = 1;
    }
    Activate();
    // No shown unit has this kind, so the next show call finds a difference and switches its row
    // set in.
    m_nObjectKind = kObjectNone;
}

void CInputForm::BuildFieldRows(InputRowTable& t)
{
    t.SetChoices(kRowUnitKind, {"标识", "字段"});
    t.Value(kRowNumber).bDigitsOnly = 1;
    t.Value(kRowLength).bDigitsOnly = 1;
    t.SetChoices(kRowFieldName, {});
    t.SetChoices(kRowFieldType, {});
    // Names go in by kind number, so a position in this list is also the field kind.
    for (int kind = 0; kind < kFieldTypeCount; ++kind)
        t.Value(kRowFieldType).pChoices->AddTail(m_typeNames[kind]);
    for (int row : {kRowKey, kRowRequired, kRowZeroLength, kRowAutoNumber, kRowListEdit})
        t.SetChoices(row, {"否", "是"});
    t.SetChoices(kRowFormat, {});
    t.SetChoices(kRowPlaceholder, {"_", "#", "@", "*", "0"});
}

void CInputForm::SwitchRowSet(int kind, InputRowTable* table, int subkind)
{
    m_nSubkind = subkind;
    m_bModified = FALSE;
    // Must run before m_nObjectKind is set below, because BuildRowTables resets that to
    // kObjectNone.
    if (!m_bActive)
        BuildRowTables();
    m_dropButton.Hide();
    // m_nSetRows is the size of the whole set and m_nRows the part now shown. ShowAllRows can
    // reduce the second and restore it from the first.
    m_nRows = m_nSetRows = table->Rows();
    m_pCells = table->Cells();
    m_nObjectKind = kind;
    // The new table may be shorter than the last one, so an old current row or scroll position
    // could lie past its end.
    m_nCurRow = 0;
    m_nTopRow = 0;
    UpdateScrollBar(FALSE);
}

// Shows the whole set or just its first row. Hidden rows keep their values.
void CInputForm::ShowAllRows(BOOL show)
{
    const int rows = show ? m_nSetRows : 1;
    if (rows == m_nRows)
        return;
    if (!show) {
        // The editor's text belongs to the old current row, so it is stored before m_nCurRow
        // changes.
        StoreEditorText();
        m_nCurRow = 0;
        m_nTopRow = 0;
    }
    m_nRows = rows;
    Invalidate(TRUE);
    UpdateScrollBar(FALSE);
    UpdateWindow();
}

// Gives the position of the first choice equal to the row's value, or -1 when the row has no list
// or the value is not in it.
int CInputForm::ChoiceIndex(int row) const
{
    const InputCell& cell = m_pCells[row * 2 + 1];
    if (!cell.pChoices)
        return -1;
    int i = 0;
    for (POSITION p = cell.pChoices->GetHeadPosition(); p; ++i) {
        if (cell.pChoices->GetNext(p) == GetValue(row))
            return i;
    }
    return -1;
}

// The row must have a list with at least one entry. The result refers into that list, so it does
// not outlive a refill.
const CString& CInputForm::FirstChoice(int row) const { return m_pCells[row * 2 + 1].pChoices->GetHead(); }

const CString& CInputForm::LastChoice(int row) const { return m_pCells[row * 2 + 1].pChoices->GetTail(); }

void CInputForm::RedrawRow(int row)
{
    RedrawCell(row, 0);
    RedrawCell(row, 1);
}

// Changes only the flag of the value cell. A caller outside a full repaint has to redraw the row
// itself.
void CInputForm::SetRowEnabled(int row, BOOL enabled)
{
    m_pCells[row * 2 + 1].bEnabled = enabled ? 1 : 0;
}

BOOL CInputForm::IsKeyMarked() const
{
    return m_nObjectKind == kObjectTableUnit && GetValue(kRowKey) == LastChoice(kRowKey);
}

void CInputForm::CommitTableUnitChoice(int row, int index)
{
    switch (row) {
    case kRowUnitKind:
        // Position 0 is 标识, a label, which needs no field rows and folds the grid to one row. 字段
        // at position 1 opens them again.
        ShowAllRows(index != 0);
        // ShowAllRows returns without drawing when the row count is already right, so the picked
        // text is drawn here.
        RedrawCell(m_nCurRow, 1);
        break;
    case kRowFieldType:
        CommitFieldType(index);
        break;
    case kRowKey:
        CommitKeyChoice(GetValue(kRowKey));
        break;
    case kRowFieldName:
        CommitConnFieldName(GetValue(kRowFieldName));
        break;
    default:
        break;
    }
}

// A key is always required and never an empty string.
void CInputForm::CommitKeyChoice(const CString& picked)
{
    // Taking the key mark off unlocks the required row and sets it to 否. The zero-length row is
    // unlocked and set to 是 only if it holds a text, so an empty one stays locked.
    if (picked != LastChoice(kRowKey)) {
        const BOOL hasText = !GetValue(kRowZeroLength).IsEmpty();
        SetRowEnabled(kRowZeroLength, hasText);
        if (hasText)
            *m_pCells[kRowZeroLength * 2 + 1].pText = LastChoice(kRowZeroLength);
        SetRowEnabled(kRowRequired, TRUE);
        *m_pCells[kRowRequired * 2 + 1].pText = FirstChoice(kRowRequired);
    } else {
        // Marking a key locks both rows, with required at 是 and zero length at 否. An empty
        // zero-length row is kept empty.
        SetRowEnabled(kRowRequired, FALSE);
        SetRowEnabled(kRowZeroLength, FALSE);
        const CString zero = GetValue(kRowZeroLength);
        if (!zero.IsEmpty())
            *m_pCells[kRowZeroLength * 2 + 1].pText = FirstChoice(kRowZeroLength);
        *m_pCells[kRowRequired * 2 + 1].pText = LastChoice(kRowRequired);
    }
    for (int r : {kRowZeroLength, kRowRequired}) {
        RedrawCell(r, 0);
        RedrawCell(r, 1);
    }
}
