// Typing into the record list and committing its current row: the typed
// texts are kept per column until the row is left or the respond button is
// pressed, then written as one new or changed record through the project's
// data triggers. A row the database or a trigger refuses keeps every typed
// text until the person drops them in dialog 375.
#include "recview/CurrentRecordKept.h"
#include "recview/RecordListHost.h"
#include "recview/RecordsetView_p.h"

#include "analysis/DlgCancelRowChanges.h"
#include "calc/MsgBatch.h"
#include "forms/RespondButton.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiConstants.h"
#include "project/Trigger.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "units/RecordFingerprint.h"
#include "units/TextToVariant.h"

namespace {

constexpr UINT IDS_EDIT_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr LONG kDaoRecordDeleted = 3167;
constexpr short kDaoText = 10;
constexpr short kDaoMemo = 12;

LONG DaoErrorCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

bool IsTextType(short type) { return type == kDaoText || type == kDaoMemo; }

// The joined texts of the batch, or `fallback` when it holds none.
CString BatchTextsOr(const CString& fallback)
{
    CString texts;
    CMsgBatch::JoinTexts(texts);
    return texts.IsEmpty() ? fallback : texts;
}

} // namespace

BOOL CRecordsetView::IsColumnEditable(int column)
{
    const int field = FieldOfColumn(column);
    if (field < 0 || column >= GetColumnCount() || !GetEditUnit(column))
        return FALSE;
    return IsOnNewRow() ? CanAddRecords() : CanChangeRecords();
}

BOOL CRecordsetView::IsColumnEdited(int column) const
{
    return column >= 0 && column < m_arrEdited.GetSize() && m_arrEdited[column];
}

CString CRecordsetView::GetEditText(int column) const
{
    return IsColumnEdited(column) ? m_arrEditTexts[column] : CString();
}

BOOL CRecordsetView::AcceptEditedCell(int column)
{
    if (!IsColumnEdited(column) || FieldOfColumn(column) < 0)
        return TRUE;
    const CString why =
        RefusalOfText(m_arrEditTexts[column], short(m_arrDaoTypes[column]), UnitFormat(column), FieldScale(column));
    if (why.IsEmpty())
        return TRUE;
    AfxMessageBox(NameFieldInRefusal(m_arrFieldNames[column], why), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// Typing goes to the current column's unit, which takes only what its field
// can hold.
void CRecordsetView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_pRecordset || !IsColumnEditable(m_nCurCol) || nChar == '\t' || nChar == '\r' || nChar == 0x1B) {
        CScrollView::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // A field that takes only its list's values drops the list instead.
    if (IsChoiceOnly(m_nCurCol)) {
        ShowDropButton(TRUE);
        return;
    }
    TypeIntoUnit(*GetEditUnit(m_nCurCol), nChar);
    m_cellUnit->ShowUnitCaret();
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::SizeEditArrays()
{
    if (m_arrEdited.GetSize() != GetColumnCount()) {
        m_arrEdited.SetSize(GetColumnCount());
        m_arrEditTexts.SetSize(GetColumnCount());
    }
}

BOOL CRecordsetView::HasPendingEdits()
{
    if (!m_rowObjects.empty())
        return TRUE;
    for (int c = 0; c < m_arrEdited.GetSize(); ++c)
        if (m_arrEdited[c])
            return TRUE;
    return FALSE;
}

void CRecordsetView::ClearRowEdits()
{
    m_cellUnit->CloseEditUnit(m_nCurCol);
    m_arrEdited.RemoveAll();
    m_arrEditTexts.RemoveAll();
    m_rowObjects.clear();
}

void CRecordsetView::CancelRowEdits()
{
    ClearRowEdits();
    PrefillNewRow();
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CRecordsetView::CommitRow() { return IsOnNewRow() ? AddRecord() : ChangeRecord(); }

BOOL CRecordsetView::SettlePendingRow() { return !HasPendingEdits() || CommitRow() || !HasPendingEdits(); }

// Writes the edited columns into the record being added or changed; FALSE
// with the refusal in the batch when a text is no value of its field.
BOOL CRecordsetView::WriteEditedFields(BOOL adding)
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = FieldOfColumn(c);
        if (field < 0)
            continue;
        if (const COleVariant* object = RowObject(c)) {
            m_pRecordset->SetFieldValue(field, *object);
            continue;
        }
        const short type = short(m_arrDaoTypes[c]);
        const CString format = UnitFormat(c);
        const CString text = GetEditText(c);
        COleVariant value;
        // An empty cell of a new record leaves the field to the database's
        // default, typed or not; a required date without one takes now.
        if (adding && text.IsEmpty() && !IsTextType(type)) {
            if (TakesNowWhenEmpty(c) && TextToVariant(text, value, type, CString(), format, TRUE, TRUE))
                m_pRecordset->SetFieldValue(field, value);
            continue;
        }
        if (!IsColumnEdited(c))
            continue;
        const int scale = FieldScale(c);
        const CString why = RefusalOfText(text, type, format, scale);
        if (!why.IsEmpty()) {
            CMsgBatch::AddText(NameFieldInRefusal(m_arrFieldNames[c], why));
            return FALSE;
        }
        // An emptied cell of a stored record takes the field's default, or none.
        if (!TextToVariant(text, value, type, adding ? CString() : FieldDefaultText(c), format, FALSE, FALSE, scale))
            return FALSE;
        if (value.vt == VT_NULL)
            m_pRecordset->SetFieldValueNull(field);
        else if (value.vt != VT_EMPTY)
            m_pRecordset->SetFieldValue(field, value);
    }
    WriteUserName();
    return TRUE;
}

// The places a column's decimal field keeps; -1 when not known.
int CRecordsetView::FieldScale(int column) const
{
    const int field = FieldOfColumn(column);
    if (field < 0 || m_arrDaoTypes[column] != dbDecimal)
        return -1;
    CDaoFieldInfo info;
    m_pRecordset->GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
    return info.m_nScale;
}

// The default a column's field is given in the database when it is a value
// of the field's type; empty for none, and for an expression (Now()) only
// the database computes.
CString CRecordsetView::FieldDefaultText(int column) const
{
    CString text = m_pRecordset->GetFieldDefaultValue(FieldOfColumn(column));
    text.Trim();
    const short type = short(m_arrDaoTypes[column]);
    return RefusalOfText(text, type, CString()).IsEmpty() ? text : CString();
}

BOOL CRecordsetView::TakesNowWhenEmpty(int column)
{
    return m_arrDaoTypes[column] == dbDate && m_arrRequired[column] && GetEditUnit(column)
           && m_pRecordset->GetFieldDefaultValue(FieldOfColumn(column)).IsEmpty();
}

BOOL CRecordsetView::AddRecord() { return WriteRow(TRUE); }

BOOL CRecordsetView::ChangeRecord()
{
    if (IsOnNewRow())
        return AddRecord();
    if (!m_pRecordset || !CanChangeRecords())
        return TRUE;
    return WriteRow(FALSE);
}

BOOL CRecordsetView::WriteRow(BOOL adding)
{
    if (!m_pRecordset || !HasPendingEdits())
        return TRUE;
    CMsgBatch batch;
    const BOOL hadRecords = HasRecords();
    // The triggers read the old values of the record the set stands on: the edited one.
    if (!adding && !MoveToCurrentRow())
        return FALSE;
    CTriggerCheck check(1);
    if (!m_bExternalSql
        && !check.PrepareChecked(m_strBaseTable, GetOwnerDoc(), m_pRecordset.get(),
                                 adding ? kTriggerAdd : kTriggerChange, nullptr, FALSE, nullptr, nullptr)) {
        const CString texts = BatchTextsOr(adding ? CString() : CString::FromUtf8("\"触发准备\"失败。"));
        CMsgBatch::Clear();
        ShowRowFailure(texts, CString());
        return FALSE;
    }
    COleVariant kept;
    bool marked = false;
    BOOL written = FALSE;
    try {
        if (!adding) {
            kept = m_pRecordset->GetBookmark();
            marked = true;
            m_pRecordset->Edit();
            if (!ShowsStoredRecord()) {
                CancelPendingUpdate();
                check.Reset(TRUE, TRUE);
                CMsgBatch::Clear();
                RefuseChangedElsewhere();
                return FALSE;
            }
        } else {
            if (hadRecords) {
                kept = m_pRecordset->GetBookmark();
                marked = true;
            }
            m_pRecordset->AddNew();
        }
        if (WriteEditedFields(adding)) {
            UpdateAddingPassiveRecords(*m_pRecordset, adding ? &check : check.GetAddPart());
            written = TRUE;
        }
    } catch (CDaoException* e) {
        const LONG code = DaoErrorCode(e);
        if (code != kDaoRecordDeleted)
            CMsgBatch::AddDaoError(e);
        e->Delete();
        if (code == kDaoRecordDeleted) {
            CancelPendingUpdate();
            check.Reset(TRUE, TRUE);
            CMsgBatch::Clear();
            return FALSE;
        }
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_EDIT_OUT_OF_MEMORY);
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
    }
    if (!written) {
        CancelPendingUpdate();
        check.Reset(TRUE, TRUE);
        const CString details = CMsgBatch::GetDetailsText();
        const CString texts = BatchTextsOr(CString());
        CMsgBatch::Clear();
        ShowRowFailure(details.IsEmpty() ? texts : details, texts);
        return FALSE;
    }
    try {
        m_pRecordset->SetBookmark(m_pRecordset->GetLastModifiedBookmark());
    } catch (CException* e) {
        e->Delete();
    }
    if (!check.Execute(TRUE)) {
        if (marked)
            ReturnToRecord(kept);
        const CString details = CMsgBatch::GetDetailsText();
        const CString texts = BatchTextsOr(LoadStringById(kTriggerFailedText));
        CMsgBatch::Clear();
        ShowRowFailure(details.IsEmpty() ? texts : details, texts);
        return FALSE;
    }
    if (adding) {
        ++m_nRecordCount;
        if (!hadRecords)
            m_varFirst = m_pRecordset->GetBookmark();
    }
    ClearRowEdits();
    KeepShownRecord();
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

void CRecordsetView::KeepShownRecord()
{
    if (!m_pRecordset || HasPendingEdits())
        return;
    try {
        m_shownBookmark = m_pRecordset->GetBookmark();
        m_shownRecord = CurrentRecordFingerprint(*m_pRecordset);
    } catch (CException* e) {
        e->Delete();
        m_shownRecord = 0;
    }
}

void CRecordsetView::KeepCurrentRowShown()
{
    if (!m_pRecordset || HasPendingEdits())
        return;
    CurrentRecordKept kept(*m_pRecordset);
    if (MoveToCurrentRow())
        KeepShownRecord();
}

BOOL CRecordsetView::ShowsStoredRecord()
{
    if (!m_shownRecord || !(m_shownBookmark == m_pRecordset->GetBookmark()))
        return TRUE;
    return CurrentRecordFingerprint(*m_pRecordset) == m_shownRecord;
}

void CRecordsetView::RefuseChangedElsewhere()
{
    ClearRowEdits();
    KeepShownRecord();
    if (GetSafeHwnd())
        Invalidate();
    AfxMessageBox(CString::FromUtf8(kRecordChangedElsewhere).GetString(), MB_OK | MB_ICONEXCLAMATION);
}

void CRecordsetView::CancelPendingUpdate()
{
    try {
        if (m_pRecordset && m_pRecordset->GetEditMode() != dbEditNone)
            m_pRecordset->CancelUpdate();
    } catch (CException* e) {
        e->Delete();
    }
}

void CRecordsetView::ReturnToRecord(const COleVariant& bookmark)
{
    try {
        m_pRecordset->SetBookmark(bookmark);
    } catch (CException* e) {
        e->Delete();
    }
}

// 是 drops the row's edits (TRUE); 否 keeps them for correcting. Whatever
// goes wrong in the dialog keeps them too: typed values are never lost
// without asking.
BOOL CRecordsetView::ShowRowFailure(const CString& detail, const CString& message)
{
    try {
        CDlgCancelRowChanges dialog(m_strBaseTable, detail, message, this);
        if (dialog.DoModal() != IDOK)
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    CancelRowEdits();
    return TRUE;
}

// 32993: commits the current row where it is.
void CRecordsetView::OnCommitRow()
{
    if (CommitRow() && GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::OnUpdateCommitRow(CCmdUI* pCmdUI)
{
    const auto& setButton = GetRecordListHost().setRespondButton;
    if (!CanEditRecords()) {
        if (setButton)
            setButton(LoadStringById(RespondButton::kTextBrowse), RespondButton::kImageBrowse);
        pCmdUI->Enable(FALSE);
        return;
    }
    const bool onNewRow = IsOnNewRow();
    if (setButton)
        setButton(LoadStringById(onNewRow ? RespondButton::kTextCommitNew : RespondButton::kTextCommit),
                  onNewRow ? RespondButton::kImageCommitNew : RespondButton::kImageCommit);
    pCmdUI->Enable(HasPendingEdits());
}
