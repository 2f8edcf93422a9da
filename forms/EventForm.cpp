#include "forms/EventForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/RespondButton.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

using RespondButton::kImageCommit;
using RespondButton::kImageCommitNew;
constexpr UINT IDS_COMMIT_NEW = RespondButton::kTextCommitNew;
constexpr UINT IDS_COMMIT = RespondButton::kTextCommit;
constexpr UINT IDS_EVENT = 501;         // "事件"
constexpr UINT IDS_DELETE = 502;        // "删除"
constexpr UINT IDS_DELETE_WHERE = 727;  // "删除"
constexpr UINT IDS_UPDATE_WHERE = 728;  // "更新"
constexpr UINT IDS_NO_ADD_IN_CHANGE = 479; // "不能在更新事件中添加记录。"
constexpr UINT IDS_NO_CHANGE_IN_ADD = 480; // "不能在添加事件中更新记录。"
constexpr UINT IDS_EVENT_TYPE_MISMATCH = 554;  // "类型不匹配。"
constexpr UINT IDS_EVENT_FIELD_MISMATCH = 555; // names the field with %
constexpr int kImageDelete = 15;
constexpr int kEventHelpTopic = 684;
constexpr UINT kConditionDeleteMenu = 423;
constexpr UINT kConditionUpdateMenu = 424;
constexpr int kArrowPointer = 3;
constexpr UINT kIdsReadyHint = 113; // the hint the pointer shows over no cell

CString Utf8(const char* text) { return CString::FromUtf8(text); }

} // namespace

CEventForm::CEventForm(IFormHostView* view, CDC* dc, float zoom, const CString& kind, const CString& mode)
    : CDataViewForm(view, dc, zoom), m_strKind(kind), m_strMode(mode)
{
}

BOOL CEventForm::IsAddEvent() const { return m_strKind == Utf8("添加事件"); }

BOOL CEventForm::IsConditional() const
{
    return m_strMode == Utf8("条件更改") || m_strMode == Utf8("条件删除");
}

// Only the add event looks at the kind; the other modes name the action alike
// for change and delete events.
CString CEventForm::GetEventButtonState(int* image, BOOL* enabled) const
{
    const BOOL modified = IsDocumentModified();
    const BOOL newRow = IsOnAppendRow();
    auto answer = [&](UINT text, int picture, BOOL on) {
        *image = picture;
        *enabled = on;
        return LoadStringById(text);
    };
    if (IsAddEvent()) {
        if (m_strMode == Utf8("允许更改"))
            return newRow ? answer(IDS_COMMIT_NEW, kImageCommitNew, modified) : answer(IDS_COMMIT, kImageCommit, modified);
        return answer(IDS_COMMIT_NEW, kImageCommitNew, newRow && modified);
    }
    if (m_strMode == Utf8("浏览更改"))
        return answer(IDS_COMMIT, kImageCommit, !newRow && modified);
    if (m_strMode == Utf8("条件更改"))
        return answer(IDS_UPDATE_WHERE, kImageCommit, TRUE);
    if (m_strMode == Utf8("浏览删除"))
        return answer(IDS_DELETE, kImageDelete, !newRow);
    if (m_strMode == Utf8("条件删除"))
        return answer(IDS_DELETE_WHERE, kImageDelete, TRUE);
    *image = -1;
    return LoadStringById(IDS_EVENT);
}

int CEventForm::CanAddRecords() const { return GetRecordset() && IsAddEvent() && CDataViewForm::CanAddRecords(); }

int CEventForm::CanCommit() const
{
    if (!GetRecordset())
        return 0;
    if (IsAddEvent())
        return (IsOnAppendRow() || m_strMode == Utf8("允许更改")) && CDataViewForm::CanCommit();
    return m_strMode == Utf8("浏览更改") && CDataViewForm::CanCommit();
}

int CEventForm::CanDeleteCurrent() const
{
    return m_strKind == Utf8("删除事件") && m_strMode == Utf8("浏览删除") && CDataViewForm::CanDeleteCurrent();
}

int CEventForm::CanDeleteRecords() const
{
    return m_strKind == Utf8("删除事件") && m_strMode == Utf8("浏览删除") && CDataViewForm::CanDeleteRecords();
}

// The person may type into any unit that is not read-only of an updatable
// record set; what may not be kept is refused when the event runs.
int CEventForm::CanEditActiveUnit(int key)
{
    (void)key;
    CUnit* unit = GetActiveUnit();
    if (!unit || unit->IsReadOnly())
        return 0;
    return !GetProjectDatabase() || !GetRecordset() || GetRecordset()->CanUpdate();
}

int CEventForm::SaveRecord()
{
    if (GetRecordset() && IsDocumentModified()) {
        if (IsAddEvent() && !IsOnAppendRow() && m_strMode != Utf8("允许更改"))
            return RefuseEdit(IDS_NO_CHANGE_IN_ADD);
        if (m_strMode == Utf8("浏览更改") && IsOnAppendRow())
            return RefuseEdit(IDS_NO_ADD_IN_CHANGE);
    }
    return CDataViewForm::SaveRecord();
}

CString CEventForm::GetTriggerTableName() const
{
    const CString single = SingleTableName();
    return single.IsEmpty() ? GetTableName() : single;
}

int CEventForm::GetContextMenuId()
{
    if (m_strMode == Utf8("条件删除"))
        return int(kConditionDeleteMenu);
    if (m_strMode == Utf8("条件更改"))
        return int(kConditionUpdateMenu);
    return -1;
}

int CEventForm::GetHelpTopic(int* id) const
{
    *id = kEventHelpTopic;
    return 1;
}

int CEventForm::CheckFieldTypes(UINT, UINT)
{
    return CRegularForm::CheckFieldTypes(IDS_EVENT_TYPE_MISMATCH, IDS_EVENT_FIELD_MISMATCH);
}

int CEventForm::MoveActiveByKey(UINT key, int unused)
{
    if (GetRecordset() || !IsConditional())
        return CDataViewForm::MoveActiveByKey(key, unused);
    return MoveAlongConditions(key);
}

int CEventForm::OnKeyHook(UINT key)
{
    if (GetRecordset() || !IsConditional())
        return CDataViewForm::OnKeyHook(key);
    // A refused key is the row's too: nothing else moves the cell.
    MoveAlongConditions(key);
    return 1;
}

std::vector<int> CEventForm::ConditionColumns() const
{
    std::vector<int> columns;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (IsConditionUnit(GetColumnBinding(c)))
            columns.push_back(c);
    return columns;
}

// The cursor goes from condition unit to condition unit, over the design's
// titles, and never off the row.
int CEventForm::MoveAlongConditions(UINT key) { return MoveAlongColumns(key, ConditionColumns()); }

int CEventForm::LayoutRecordRows(int height)
{
    if (!GetRecordset())
        return CDataViewForm::LayoutRecordRows(height);
    // One line of records, the height asked for left aside.
    return CDataViewForm::LayoutRecordRows(GetRecordRowHeight() - GetRowSpacing());
}

// Every column whose unit is a condition unit, with the table its binding
// names; a unit naming none is still listed, for the run to say so.
std::vector<EventCondition> CEventForm::ReadConditions() const
{
    std::vector<EventCondition> conditions;
    for (const int c : ConditionColumns()) {
        const CUnitField* binding = GetColumnBinding(c);
        CString text;
        const_cast<CEventForm*>(this)->GetCellTextAtRow(0, c, &text);
        conditions.push_back({binding->Definition().tableName, text});
    }
    return conditions;
}

BOOL CEventForm::Confirm() const
{
    if (m_strPrompt.IsEmpty())
        return TRUE;
    return const_cast<CEventForm*>(this)->MessageBoxTextAndRepaint(m_strPrompt.GetString(), MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

BOOL CEventForm::RefuseEdit(UINT messageId)
{
    CancelRecordEdit(1);
    ClearPendingEdits();
    MessageBoxTextAndRepaint(LoadStringById(messageId).GetString(), MB_OK | MB_ICONINFORMATION);
    return TRUE;
}

BOOL CEventForm::RunConditions(BOOL deleting)
{
    CProjectDatabase* database = GetProjectDatabase();
    CZarnDoc* doc = database ? database->m_pDoc : nullptr;
    if (!doc)
        return FALSE;
    // The typed text of the unit being edited counts too.
    if (RefusesToLeaveCell())
        return FALSE;
    CEventConditionRun run(*doc, *database, m_strEventName, m_bTriggers);
    const std::vector<EventCondition> conditions = ReadConditions();
    return deleting ? run.Delete(conditions) : run.Change(conditions);
}

BOOL CEventForm::ExecuteEvent()
{
    if (!GetProjectDatabase())
        return FALSE;
    CCaretGuard caret(GetFormWnd());
    const BOOL modified = IsDocumentModified();
    if (IsAddEvent()) {
        if (!modified)
            return TRUE;
        if (IsOnAppendRow())
            return Confirm() ? SaveRecord() : TRUE;
        // Outside 允许更改 the save refuses the changed record.
        return SaveRecord();
    }
    if (m_strMode == Utf8("浏览更改")) {
        if (!modified)
            return TRUE;
        if (IsOnAppendRow())
            return SaveRecord();
        return Confirm() ? SaveRecord() : TRUE;
    }
    if (m_strMode == Utf8("浏览删除"))
        return Confirm() ? DeleteRecord() : TRUE;
    if (m_strMode == Utf8("条件删除"))
        return Confirm() ? RunConditions(TRUE) : TRUE;
    if (m_strMode == Utf8("条件更改"))
        return Confirm() ? RunConditions(FALSE) : TRUE;
    return TRUE;
}

void CEventForm::OnMouseMove(int x, int y)
{
    if (!GetRecordset() && IsPointOnScrollStrip(x, y)) {
        ClassifyKind(kArrowPointer, kIdsReadyHint);
        return;
    }
    CDataViewForm::OnMouseMove(x, y);
}

void CEventForm::RecordChanged()
{
    CDataViewForm::RecordChanged();
    if (m_strKind == Utf8("更改事件"))
        PrintSavedRecord();
}

void CEventForm::RecordAdded()
{
    CDataViewForm::RecordAdded();
    PrintSavedRecord();
}

// The view prints the form at once, without asking; its printing takes
// the form's device context, which the form keeps.
void CEventForm::PrintSavedRecord()
{
    CWnd* wnd = GetFormWnd();
    if (!m_nPrintFlag || !GetRecordset() || !wnd)
        return;
    CDC* dc = GetDC();
    wnd->SendMessage(WM_COMMAND, MAKEWPARAM(Cmd::kFilePrintDirect, WORD(m_nPrintFlag)), 0);
    SetDC(dc);
}
