// The record commands of a view act on the part the cursor stands in: while
// an inner form (the sub-view or a detail form) is being edited, on its
// records, drawn on the view's device context; otherwise on the master
// records.
#include "forms/DataViewForm.h"
#include "forms/RegularFormPrivate.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ViewRequest.h"
#include "units/ContentBlock.h"
#include "units/UnitArray.h"

namespace {

// ShowRecordMenu chooses between these two by recordset type: a dynaset or snapshot gets 260, any
// other type 261.
constexpr UINT kViewMenuOverDynaset = 260;
constexpr UINT kViewMenuOverTable = 261;

} // namespace

// The form is picked anew on each call, so the same command follows the cursor from master to
// inner part. The base call must stay qualified: a plain SaveRecord() here would call this
// override again without end. The other forwarding methods are built the same way.
int CDataViewForm::SaveRecord()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::SaveRecord();
    return inner->SaveRecord();
}

int CDataViewForm::Refresh(int announce)
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::Refresh(announce);
    return inner->Refresh(announce);
}

void CDataViewForm::OnInnerFormSwitched()
{
    UpdateCellSizeIndicator();
    // With no inner form shown, the view reports its own updatable state.
    CRegularForm* inner = ShownInnerForm();
    (inner ? inner : this)->ShowUpdatableState();
}

// The four position queries pick their form through ActiveDetailPart, not ShownInnerForm. Keep all
// four on the same choice, or the "can move" and "at first/last" answers could describe different
// record sets.
int CDataViewForm::CanMoveNext() const
{
    const CRegularForm* inner = ActiveDetailPart();
    return inner ? inner->CanMoveNext() : CCombinedForm::CanMoveNext();
}

int CDataViewForm::CanMovePrev() const
{
    const CRegularForm* inner = ActiveDetailPart();
    return inner ? inner->CanMovePrev() : CCombinedForm::CanMovePrev();
}

int CDataViewForm::IsAtFirstRecord() const
{
    const CRegularForm* inner = ActiveDetailPart();
    return inner ? inner->IsAtFirstRecord() : CCombinedForm::IsAtFirstRecord();
}

int CDataViewForm::IsAtLastRecord() const
{
    const CRegularForm* inner = ActiveDetailPart();
    return inner ? inner->IsAtLastRecord() : CCombinedForm::IsAtLastRecord();
}

int CDataViewForm::AppendNewRecord()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::AppendNewRecord();
    const int moved = inner->AppendNewRecord();
    // Runs whatever the append returned, which is why the result is held in a local first. The
    // inner deletions do the same; the master path returns without it.
    NoteInnerCell();
    return moved;
}

// While an inner form is shown, only that form's undo runs; the base undo for the master row is
// not called.
void CDataViewForm::UndoRowEdits()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner) {
        CCombinedForm::UndoRowEdits();
        return;
    }
    inner->UndoRowEdits();
}

// Being const, this asks GetActiveInnerForm, as the other const queries on editing and finding do,
// while the commands go through ShownInnerForm.
int CDataViewForm::CanCommit() const
{
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->CanCommit() : CCombinedForm::CanCommit();
}

int CDataViewForm::CanSortByColumn()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->CanSortByColumn() : CCombinedForm::CanSortByColumn();
}

int CDataViewForm::CanSort()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->CanSort() : CCombinedForm::CanSort();
}

int CDataViewForm::SortAscending()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::SortAscending();
    return inner->SortAscending();
}

int CDataViewForm::SortDescending()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::SortDescending();
    return inner->SortDescending();
}

int CDataViewForm::SetSortText(const CString& sort)
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::SetSortText(sort);
    return inner->SetSortText(sort);
}

int CDataViewForm::CanFind() const
{
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->CanFind() : CCombinedForm::CanFind();
}

// FindRecord, FillFindLists and GetCurrentFieldIndex choose their form the same way, so the
// offered fields, the current field and the search concern the same records.
int CDataViewForm::FindRecord(const CString& text, LONG direction, int byColumn)
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner)
        return CCombinedForm::FindRecord(text, direction, byColumn);
    return inner->FindRecord(text, direction, byColumn);
}

int CDataViewForm::FillFindLists(CStringArray& names, std::vector<int>& kinds, CStringArray& formats)
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->FillFindLists(names, kinds, formats) : CCombinedForm::FillFindLists(names, kinds, formats);
}

int CDataViewForm::GetCurrentFieldIndex()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->GetCurrentFieldIndex() : CCombinedForm::GetCurrentFieldIndex();
}

void CDataViewForm::ClearCurrentRowMarks()
{
    CRegularForm* inner = ShownInnerForm();
    if (!inner) {
        CCombinedForm::ClearCurrentRowMarks();
        return;
    }
    inner->ClearCurrentRowMarks();
}

int CDataViewForm::CanEditActiveUnit(int key)
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->CanEditActiveUnit(key) : CCombinedForm::CanEditActiveUnit(key);
}

int CDataViewForm::CanPasteIntoCurrentCell()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->CanPasteIntoCurrentCell() : CCombinedForm::CanPasteIntoCurrentCell();
}

// Import exists only for an inner form: with the cursor on the master cells, this and
// ImportFromSource return 0 and don't ask the base class.
int CDataViewForm::CanImport()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->CanImport() : 0;
}

int CDataViewForm::ImportFromSource()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->ImportFromSource() : 0;
}

CString CDataViewForm::GetCurrentRecordCondition()
{
    CRegularForm* inner = ShownInnerForm();
    // An empty string means there is no inner record to describe.
    if (!inner || (!m_bHasSubView && !m_bHasDetailForms))
        return CString();
    return inner->GetCurrentRecordCondition();
}

int CDataViewForm::IsOleColumn() const
{
    // In a view with a sub-view, the master cells answer 0 and the base is not asked. Without one,
    // the base answers even if a detail form is being edited.
    if (!m_bHasSubView)
        return CCombinedForm::IsOleColumn();
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->IsOleColumn() : 0;
}

int CDataViewForm::IsOleCellCurrent()
{
    CRegularForm* inner = ShownInnerForm();
    return inner ? inner->IsOleCellCurrent() : CCombinedForm::IsOleCellCurrent();
}

int CDataViewForm::ShowRecordMenu(POINT screen)
{
    if (CRegularForm* inner = ShownInnerForm())
        return inner->ShowRecordMenu(screen);
    CDaoRecordset* rs = GetRecordset();
    if (!rs)
        return 0;
    const int type = rs->GetType();
    const bool dynamic = type == dbOpenDynaset || type == dbOpenSnapshot;
    return TrackRecordMenu(dynamic ? kViewMenuOverDynaset : kViewMenuOverTable, screen);
}

// The order of the tests matters: a table source gives its own name even when there is a sub-view,
// and a sub-view gives m_strTable even when the source is a view. Sources of other kinds without a
// sub-view give an empty string.
CString CDataViewForm::GetTriggerTableName() const
{
    if (m_nSourceKind == CViewRequest::SOURCE_TABLE)
        return m_strSourceName;
    if (m_bHasSubView)
        return m_strTable;
    // Statistics and events write only through a sub-view's master.
    return m_nSourceKind == CViewRequest::SOURCE_VIEW ? SingleTableName() : CString();
}

int CDataViewForm::MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const
{
    // The copy sizes the result and leaves each unmapped number standing as itself. If 4 maps to
    // column 1 and 9 maps to nothing, {4, 9} becomes {1, 9} and the method returns 0. An empty
    // list returns 1.
    columns.Copy(numbers);
    int all = 1;
    for (int i = 0; i < numbers.GetSize(); ++i) {
        // The columns' own bindings answer, one number at a time.
        CUIntArray one, found;
        // Asking for one number at a time keeps a failed one from affecting the others; found[0]
        // is read only after success.
        one.Add(numbers[i]);
        if (CRegularForm::MapUnitNumbersToColumns(one, found))
            columns[i] = found[0];
        else
            all = 0;
    }
    return all;
}

// Finds the current row's sub-view cell if it holds a recordset of its own that the sub-view form
// is not using; otherwise returns null. A missing form, row or cell carries down as null to rs, so
// the last line touches lines only when it exists.
CContentBlock* CDataViewForm::IdleSubViewCell() const
{
    const CRegularForm* lines = GetSubViewForm();
    CUnitArray* row = lines ? LocateRow(rd->m_rows.Cur().row) : nullptr;
    CContentBlock* cell = row ? row->GetCell(GetSubViewColumn()) : nullptr;
    CDaoRecordset* rs = cell ? cell->GetRecordset() : nullptr;
    // The sub-view form still bound to the cell reads through it.
    return rs && lines->GetRecordset() != rs ? cell : nullptr;
}

int CDataViewForm::BeforeSaveRecord()
{
    CContentBlock* cell = IdleSubViewCell();
    // The cell is tested first because a non-null cell implies that the sub-view form exists. Only
    // lines opened with dbDenyWrite, which bars other users from writing to the tables, are
    // renewed.
    if (!cell || !(GetSubViewForm()->GetRecordsetOptions() & dbDenyWrite))
        return 0;
    // The lines are read again once the order is written.
    cell->Renew();
    return 1;
}

// Takes the recordset away from an idle cell before the master record goes. A cell whose recordset
// the sub-view form still uses is left alone, and the result is 1 either way.
int CDataViewForm::BeforeDeleteRecord()
{
    if (CContentBlock* cell = IdleSubViewCell())
        cell->SetRecordset(nullptr);
    return 1;
}
