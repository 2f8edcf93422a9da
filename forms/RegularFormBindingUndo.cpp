// The undo records of a column's binding and input list. Their layouts:
// forms/RegularFormUndoLayout.h.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RegularFormUndoLayout.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

// Builds and replays two kinds of undo record for a form's columns: one for a binding's definition
// with the document info, one for its input list. A push writes a fixed head of integers and then
// the raw bytes, old state before new. A replay reads offsets and lengths back from that head,
// checks them and loads the old or the new bytes into the column's unit. Neither push does
// anything while g_bUndoReplaying is set, so replaying a record does not add another.
constexpr int kBindingEdit = 0x19B0;
constexpr int kInputListEdit = 0x19C0;

} // namespace

// An empty vector is a valid state and is stored with length 0. ReplayBinding takes a definition
// of length 0 as a blank binding, but an info of length 0 as nothing to load.
void CRegularForm::PushBindingRecord(int column, const std::vector<BYTE>& oldDefinition,
                                     const std::vector<BYTE>& newDefinition, const std::vector<BYTE>& oldInfo,
                                     const std::vector<BYTE>& newInfo)
{
    if (g_bUndoReplaying || !GetView())
        return;
    const int oldLength = int(oldDefinition.size()), newLength = int(newDefinition.size());
    const int oldInfoLength = int(oldInfo.size()), newInfoLength = int(newInfo.size());
    // Offsets count from the start of the record, each part beginning where the one before it
    // ends. With definitions of 40 and 60 bytes and an old info of 10, newAt is kHead + 40,
    // oldInfoAt is kHead + 100 and newInfoAt is kHead + 110.
    const int newAt = regular_binding_record::kHead + oldLength;
    const int oldInfoAt = newAt + newLength;
    const int newInfoAt = oldInfoAt + oldInfoLength;
    const int end = newInfoAt + newInfoLength;
    UndoRecordWriter w;
    // The order of these 24 integers is the record's layout. Together they must fill exactly kHead
    // bytes, because the old definition follows directly and its offset is given as kHead.
    for (int v : {kBindingEdit, regular_binding_record::kHead, newAt, oldLength, newLength, oldInfoAt, newInfoAt, oldInfoLength,
                  newInfoLength, 0, 0, 0, 0, 0, 0, end, end, 0, 0, column, 0, end, 0, end})
        w.Int(v);
    w.Bytes(oldDefinition.data(), oldLength);
    w.Bytes(newDefinition.data(), newLength);
    w.Bytes(oldInfo.data(), oldInfoLength);
    w.Bytes(newInfo.data(), newInfoLength);
    GetView()->PushUndoData(w.Data(), w.Size());
}

void CRegularFormBindingUndo::PushInputList(int column, const std::vector<BYTE>& oldList,
                                            const std::vector<BYTE>& newList)
{
    if (g_bUndoReplaying || !m_form.GetView())
        return;
    const int oldLength = int(oldList.size()), newLength = int(newList.size());
    UndoRecordWriter w;
    const int head = regular_input_list_record::kHead;
    for (int v : {kInputListEdit, head, head + oldLength, oldLength, newLength, column, 0, 0})
        w.Int(v);
    w.Bytes(oldList.data(), oldLength);
    w.Bytes(newList.data(), newLength);
    m_form.GetView()->PushUndoData(w.Data(), w.Size());
}

// Creates a 1 by 1 unit when the column has none, so the result can be used without a null check.
// The column must be a valid index of m_aBindings; both replay methods test that before they call
// this.
CUnitField* CRegularForm::ColumnDefinition(int column)
{
    CUnitField* binding = GetColumnBinding(column);
    if (!binding) {
        binding = new CUnitField(1, 1);
        rd->m_aBindings[column] = binding;
        if (column == rd->m_nCurCol)
            BindUnitToColumn();
    }
    binding->SetContentType(CUnitField::kFieldDefinition);
    return binding;
}

// The same object stays: the active unit may point at it.
void CRegularFormBindingUndo::Blank(int column)
{
    if (CUnitField* binding = m_form.GetColumnBinding(column)) {
        binding->Reset();
        binding->ClearInputList();
    }
}

// The current column's binding is shown again; another column's cell in the
// current row becomes current when asked.
void CRegularFormBindingUndo::EndReplay(int column, bool activateOther)
{
    if (column == m_form.rd->m_nCurCol)
        m_form.ShowActiveUnitProperties(1);
    else if (activateOther)
        m_form.ActivateCell(m_form.rd->m_rows.Cur().row, column, 0);
}

int CRegularFormBindingUndo::ReplayBinding(const BYTE* r, bool undo)
{
    namespace field = regular_binding_record;
    const int column = RecordInt(r, field::kColumn);
    const int at = RecordInt(r, undo ? field::kOldAt : field::kNewAt);
    const int length = RecordInt(r, undo ? field::kOldLength : field::kNewLength);
    const int infoAt = RecordInt(r, undo ? field::kOldInfoAt : field::kNewInfoAt);
    const int infoLength = RecordInt(r, undo ? field::kOldInfoLength : field::kNewInfoLength);
    // A column outside the array or a range that does not fit leaves the form untouched, and the
    // result is still 1.
    if (column < 0 || column >= m_form.rd->m_aBindings.GetSize() || !m_form.ReplayFits(at, length)
        || !m_form.ReplayFits(infoAt, infoLength))
        return 1;
    const CUnitField* before = m_form.GetColumnBinding(column);
    // Copied before the load, because the binding is changed in place and its old texts would be
    // gone afterwards.
    const CString source = before ? before->Definition().textD : CString();
    const CString second = before ? before->Definition().textF : CString();
    if (length > 0)
        m_form.ColumnDefinition(column)->LoadDefinitionFromBuffer(r + at, UINT(length));
    else
        Blank(column);
    if (infoLength > 0)
        if (CFormList* list = m_form.PropertyTexts())
            list->LoadDocumentInfoFromBuffer(r + infoAt, infoLength);
    const CUnitField* after = m_form.GetColumnBinding(column);
    const CString newSource = after ? after->Definition().textD : CString();
    const CString newSecond = after ? after->Definition().textF : CString();
    // A changed textD or textF concerns more than this column, so the columns are bound to the
    // source again. Otherwise only this column is shown, and another column's cell becomes current
    // on undo but not on redo.
    if (newSource != source || newSecond != second)
        m_form.BindColumnsToSource(newSource, newSecond);
    else
        EndReplay(column, undo);
    return 1;
}

int CRegularFormBindingUndo::ReplayInputList(const BYTE* r, bool undo)
{
    namespace field = regular_input_list_record;
    const int column = RecordInt(r, field::kColumn);
    const int at = RecordInt(r, undo ? field::kOldAt : field::kNewAt);
    const int length = RecordInt(r, undo ? field::kOldLength : field::kNewLength);
    if (column < 0 || column >= m_form.rd->m_aBindings.GetSize() || !m_form.ReplayFits(at, length))
        return 1;
    // A redo may meet a column without a binding, so one is created here. The cell is activated
    // first, because ColumnDefinition binds the active unit only for the current column. An undo
    // creates nothing and then has no list to load into.
    if (!undo && !m_form.GetColumnBinding(column)) {
        if (column != m_form.rd->m_nCurCol)
            m_form.ActivateCell(m_form.rd->m_rows.Cur().row, column, 0);
        m_form.ColumnDefinition(column);
    }
    if (CUnitField* binding = m_form.GetColumnBinding(column))
        binding->LoadInputListFromBuffer(r + at, UINT(length));
    EndReplay(column, true);
    return 1;
}
