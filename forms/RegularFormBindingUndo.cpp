// The undo records of a column's binding: they name the column, so that a
// replay loads the binding back and leaves the rows alone.
//
// 0x19B0 binding changed (96-byte head, then the parts):
//   0 type; 4 offset of the old definition (96); 8 offset of the new one;
//   12 old length (0: the column's binding was no field definition); 16 new
//   length;
//   20, 24 offsets of the old and new document blocks of the form list;
//   28, 32 their lengths (0: unchanged, not kept); 36..56 zero; 60, 64 the
//   record's end; 68, 72 zero; 76 the column; 80 zero, 84 the end, 88 zero,
//   92 the end (the string arrays, unions and sub-structures of the grid
//   forms' records, which a column has none of); then the old and new
//   definitions and the old and new document blocks.
// 0x19C0 input list changed (32-byte head): type; offset of the old list
//   (32); offset of the new list; old length; new length; the column (20);
//   24, 28 zero; then the old and the new list.
#include "forms/RegularForm.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr int kBindingEdit = 0x19B0;
constexpr int kInputListEdit = 0x19C0;
constexpr int kBindingHead = 96;
constexpr int kInputListHead = 32;
constexpr int kBindingColumn = 76;
constexpr int kInputListColumn = 20;

} // namespace

void CRegularForm::PushBindingRecord(int column, const std::vector<BYTE>& oldDefinition,
                                     const std::vector<BYTE>& newDefinition, const std::vector<BYTE>& oldInfo,
                                     const std::vector<BYTE>& newInfo)
{
    if (g_bUndoReplaying || !m_pView)
        return;
    const int oldLength = int(oldDefinition.size()), newLength = int(newDefinition.size());
    const int oldInfoLength = int(oldInfo.size()), newInfoLength = int(newInfo.size());
    const int newAt = kBindingHead + oldLength;
    const int oldInfoAt = newAt + newLength;
    const int newInfoAt = oldInfoAt + oldInfoLength;
    const int end = newInfoAt + newInfoLength;
    UndoRecordWriter w;
    for (int v : {kBindingEdit, kBindingHead, newAt, oldLength, newLength, oldInfoAt, newInfoAt, oldInfoLength,
                  newInfoLength, 0, 0, 0, 0, 0, 0, end, end, 0, 0, column, 0, end, 0, end})
        w.Int(v);
    w.Bytes(oldDefinition.data(), oldLength);
    w.Bytes(newDefinition.data(), newLength);
    w.Bytes(oldInfo.data(), oldInfoLength);
    w.Bytes(newInfo.data(), newInfoLength);
    m_pView->PushUndoData(w.Data(), w.Size());
}

void CRegularForm::PushInputListRecord(int column, const std::vector<BYTE>& oldList, const std::vector<BYTE>& newList)
{
    if (g_bUndoReplaying || !m_pView)
        return;
    const int oldLength = int(oldList.size()), newLength = int(newList.size());
    UndoRecordWriter w;
    for (int v : {kInputListEdit, kInputListHead, kInputListHead + oldLength, oldLength, newLength, column, 0, 0})
        w.Int(v);
    w.Bytes(oldList.data(), oldLength);
    w.Bytes(newList.data(), newLength);
    m_pView->PushUndoData(w.Data(), w.Size());
}

int CRegularForm::UndoBinding(const BYTE* record) { return ReplayColumnBinding(record, true); }
int CRegularForm::RedoBinding(const BYTE* record) { return ReplayColumnBinding(record, false); }
int CRegularForm::UndoInputList(const BYTE* record) { return ReplayColumnInputList(record, true); }
int CRegularForm::RedoInputList(const BYTE* record) { return ReplayColumnInputList(record, false); }

CUnitField* CRegularForm::ColumnDefinition(int column)
{
    CUnitField* binding = GetColumnBinding(column);
    if (!binding) {
        binding = new CUnitField(1, 1);
        m_aBindings[column] = binding;
        if (column == m_nCurCol)
            BindUnitToColumn();
    }
    binding->SetContentType(CUnitField::kFieldDefinition);
    return binding;
}

// The same object stays: the active unit may point at it.
void CRegularForm::BlankColumnBinding(int column)
{
    if (CUnitField* binding = GetColumnBinding(column)) {
        binding->Reset();
        binding->ClearInputList();
    }
}

// The current column's binding is shown again; another column's cell in the
// current row becomes current when asked.
void CRegularForm::EndColumnReplay(int column, bool activateOther)
{
    if (column == m_nCurCol)
        ShowActiveUnitProperties(1);
    else if (activateOther)
        ActivateCell(m_cur.row, column, 0);
}

int CRegularForm::ReplayColumnBinding(const BYTE* r, bool undo)
{
    const int column = RecordInt(r, kBindingColumn);
    const int at = RecordInt(r, undo ? 4 : 8), length = RecordInt(r, undo ? 12 : 16);
    const int infoAt = RecordInt(r, undo ? 20 : 24), infoLength = RecordInt(r, undo ? 28 : 32);
    if (column < 0 || column >= m_aBindings.GetSize() || !ReplayFits(at, length) || !ReplayFits(infoAt, infoLength))
        return 1;
    const CUnitField* before = GetColumnBinding(column);
    const CString source = before ? before->Definition().textD : CString();
    const CString second = before ? before->Definition().textF : CString();
    if (length > 0)
        ColumnDefinition(column)->LoadDefinitionFromBuffer(r + at, UINT(length));
    else
        BlankColumnBinding(column);
    if (infoLength > 0)
        if (CFormList* list = PropertyTexts())
            list->LoadDocumentInfoFromBuffer(r + infoAt, infoLength);
    const CUnitField* after = GetColumnBinding(column);
    const CString newSource = after ? after->Definition().textD : CString();
    const CString newSecond = after ? after->Definition().textF : CString();
    if (newSource != source || newSecond != second)
        BindColumnsToSource(newSource, newSecond);
    else
        EndColumnReplay(column, undo);
    return 1;
}

int CRegularForm::ReplayColumnInputList(const BYTE* r, bool undo)
{
    const int column = RecordInt(r, kInputListColumn);
    const int at = RecordInt(r, undo ? 4 : 8), length = RecordInt(r, undo ? 12 : 16);
    if (column < 0 || column >= m_aBindings.GetSize() || !ReplayFits(at, length))
        return 1;
    if (!undo && !GetColumnBinding(column)) {
        if (column != m_nCurCol)
            ActivateCell(m_cur.row, column, 0);
        ColumnDefinition(column);
    }
    if (CUnitField* binding = GetColumnBinding(column))
        binding->LoadInputListFromBuffer(r + at, UINT(length));
    EndColumnReplay(column, true);
    return 1;
}
