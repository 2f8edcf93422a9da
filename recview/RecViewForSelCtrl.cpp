/*
 * Opens the records of a hint, moves to the one matching the typed value and reads its fields for
 * the pick. OpenForHint keeps the current records when nothing changed; otherwise it stores the
 * old layout under the old asker before taking over the new one. Layouts gather in m_settings
 * through StoreLayout and reach the disk in SaveSettings, when the database changes or the window
 * goes. m_nCurKind, m_strCurSource and m_strCurSql name the asker whose layout is on show, so they
 * must change only after StoreLayout has run.
 */
#include "recview/RecViewForSelCtrl.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/JetLiteral.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiConstants.h"
#include "recview/RecSelCtrl.h"
#include "res/ResourceIds.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CRecViewForSelCtrl, CRecordsetView)

namespace {

constexpr DWORD kHintGridEdge = 0x00020000;
constexpr UINT kIdsHintNoMemory = 235;
constexpr UINT kIdsHintUnexpected = 154;

// Gives an empty path when there is no document, no database or a closed one.
CString HintDatabasePath(CZarnDoc* doc)
{
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    return database && !database->IsClosed() ? database->GetDaoDatabase().GetName() : CString();
}

// A text value matches as a prefix: its closing quote and trailing blanks
// give way to "*"; other values match from their own on.
CString HintPrefixCondition(const CString& field, const CString& literal)
{
    // The literal "Ab  " loses its closing quote, then its blanks, and ends as LIKE "Ab*". The
    // quote has to go first, or TrimRight would find no trailing blanks.
    CString prefix = literal.Left(literal.GetLength() - 1);
    prefix.TrimRight(' ');
    return jet::BracketName(field) + " LIKE " + prefix + "*\"";
}

CString HintAtLeastCondition(const CString& field, const CString& literal)
{
    return jet::BracketName(field) + " >= " + literal;
}

// Compares names without regard to case and returns -1 when no field matches.
int HintFieldIndex(CDaoRecordset& records, const CString& name)
{
    for (int i = 0; i < records.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        records.GetFieldInfo(i, info);
        if (info.m_strName.CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

} // namespace

CRecViewForSelCtrl::CRecViewForSelCtrl() = default;

BOOL CRecViewForSelCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= kHintGridEdge;
    cs.style &= ~WS_BORDER;
    return CRecordsetView::PreCreateWindow(cs);
}

void CRecViewForSelCtrl::OnLButtonDblClk(UINT, CPoint)
{
    // The pick comes before the hiding, because HidePopup closes the recordset the values are read
    // from and forgets the owner list.
    auto* popup = dynamic_cast<CRecSelCtrl*>(GetParent());
    if (!popup || !HasRecords())
        return;
    popup->PickRecord(0);
    popup->HidePopup();
}

// No request and no saved-layout lookup: the popup's layouts live in the
// .pmt file, never in the project's record lists.
CDaoRecordset* CRecViewForSelCtrl::AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty,
                                                   CViewRequest*, BOOL)
{
    return CRecordsetView::AttachRecordset(recordset, rebuild, reportEmpty, nullptr, TRUE);
}

CString CRecViewForSelCtrl::GetScrollTipText(int row)
{
    CString text = CRecordsetView::GetScrollTipText(row);
    if (!GetBaseTable().IsEmpty())
        text += CString::FromUtf8("<<提示数据源自“") + GetBaseTable() + CString::FromUtf8("”>>");
    return text;
}

// The popup has a document of its own, so the asker's document is preferred whenever one was set.
CZarnDoc* CRecViewForSelCtrl::GetRightsDoc() { return m_pRightsDoc ? m_pRightsDoc : CRecordsetView::GetRightsDoc(); }

void CRecViewForSelCtrl::OnContextMenu(CWnd*, CPoint point)
{
    if (!GetRecordset())
        return;
    CMenu menu;
    if (!menu.LoadMenu(ResId::kHintGridMenu) || !menu.GetSubMenu(0))
        return;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CRecViewForSelCtrl::OnDestroy()
{
    // StoreLayout sets the changed flag that SaveSettings tests, and it needs the recordset, so
    // both run before the base class takes the window down.
    StoreLayout();
    SaveSettings();
    CRecordsetView::OnDestroy();
}

void CRecViewForSelCtrl::LoadSettings(const CString& databasePath)
{
    // The SQL shown belonged to the previous database; emptying it keeps the same text from
    // passing as already open.
    m_strCurSql.Empty();
    m_bPmtChanged = 0;
    m_strPmtPath = CHintLayoutFile::PathFor(databasePath);
    m_settings.Load(m_strPmtPath);
}

BOOL CRecViewForSelCtrl::SaveSettings()
{
    if (!m_bPmtChanged || m_settings.Entries().empty() || m_strPmtPath.IsEmpty())
        return FALSE;
    CMsgBatch batch;
    // A failed write leaves the changed flag set, so a later call tries again.
    if (!m_settings.Save(m_strPmtPath))
        return FALSE;
    m_bPmtChanged = 0;
    return TRUE;
}

void CRecViewForSelCtrl::ClearSettings()
{
    m_settings.Clear();
    m_bPmtChanged = 0;
}

// Needs an open recordset and a changed layout. The entry is filed under the current kind, source
// and SQL, so a caller about to switch hints has to call it first.
void CRecViewForSelCtrl::StoreLayout()
{
    if (!IsLayoutChanged() || !GetRecordset())
        return;
    int size = 0;
    BYTE* image = LayoutToMemory(size);
    if (image) {
        m_settings.Store(m_nCurKind, m_strCurSource, m_strCurSql, image, size);
        // The image buffer belongs to the caller of LayoutToMemory and is released once Store has
        // returned.
        free(image);
        m_bPmtChanged = 1;
    }
    m_bLayoutChanged = 0;
}

BOOL CRecViewForSelCtrl::OpenForHint(CViewRequest& request, int kind, const CString& source)
{
    const CString database = HintDatabasePath(GetOwnerDoc());
    // The settings are per database, so a new path saves the old entries first; loading replaces
    // them.
    if (database != m_strPmtDatabase) {
        SaveSettings(); // the entries of the database left behind
        LoadSettings(database);
        m_strPmtDatabase = database;
    }
    // The SQL alone is not enough: after HidePopup the text still matches, but the reopen mark is
    // set and the recordset is gone.
    if (!m_bMustReopen && m_strCurSql == request.m_strSql && GetRecordset())
        return TRUE;
    StoreLayout(); // the layout of the hint shown so far stays its own
    m_bMustReopen = 0;
    m_strCurSql = request.m_strSql;
    m_nCurKind = kind;
    m_strCurSource = source;
    HintLayoutEntry* entry = m_settings.Find(kind, source);
    // An entry is found by asker, yet its image is used only for the same SQL, since other SQL may
    // bring other columns. An entry found damaged earlier is passed over without another report.
    if (entry && !entry->damaged && entry->sql == request.m_strSql)
        return OpenWithEntry(request, *entry);
    // The flags mean no report for an empty result, no history entry and no lookup of a saved
    // layout.
    return OpenRequest(request, FALSE, FALSE, TRUE);
}

// The first load only tests the image; OpenRequestLayout applies it again with the records. When
// the test fails, the message batch is rebuilt: texts from before the trial return, texts added by
// the trial are dropped, its details stay, and one text naming the layout file is added.
BOOL CRecViewForSelCtrl::OpenWithEntry(CViewRequest& request, HintLayoutEntry& entry)
{
    // The image is tried alone first, so that a damaged one says so once and
    // the hint still opens with plain columns.
    const CStringArray before = [] {
        CStringArray texts;
        texts.Copy(CMsgBatch::GetTexts());
        return texts;
    }();
    CStringArray params;
    CString query;
    if (!LayoutFromMemory(entry.image.data(), int(entry.image.size()), &params, &query)) {
        // Marked before anything else, so OpenForHint does not try this image again while the
        // entry stays loaded.
        entry.damaged = true;
        CStringArray details;
        details.Copy(CMsgBatch::GetDetails());
        CMsgBatch::Clear();
        for (int i = 0; i < before.GetSize(); ++i)
            CMsgBatch::AddText(before[i]);
        for (int i = 0; i < details.GetSize(); ++i)
            CMsgBatch::AddDetail(details[i]);
        CMsgBatch::AddText(CHintLayoutFile::DamagedText(m_strPmtPath), TRUE);
        return OpenRequest(request, FALSE, FALSE, TRUE);
    }
    return OpenRequestLayout(request, entry.image.data(), int(entry.image.size()), FALSE);
}

// Tries a prefix match for text first, then the first record at or above the value. Typing "Ab"
// stops at "Abel" if there is one, otherwise at a later value such as "Ac". With neither, the last
// record becomes current and the result is still TRUE.
BOOL CRecViewForSelCtrl::PositionOnValue(const CString& field, const COleVariant& value)
{
    CDaoRecordset* records = GetRecordset();
    if (!records || !HasRecords())
        return FALSE;
    try {
        const CString literal = VariantToText(value, nullptr, nullptr, 1);
        // VariantToText puts text in quotes here, so a leading quote tells text from numbers and
        // other values.
        const bool text = literal.GetLength() >= 2 && literal[0] == '"';
        BOOL found = FALSE;
        if (text)
            found = records->FindFirst(HintPrefixCondition(field, literal));
        if (!found)
            found = records->FindFirst(HintAtLeastCondition(field, literal));
        long row = 0;
        if (found) {
            row = records->GetAbsolutePosition();
            // The position counts from zero, so a match at 41 means at least 42 records; the grid
            // has to know of that many before GoToRow.
            KnowRecords(row + 1);
        } else {
            // The last row is known only after the count is complete.
            FinishCount();
            row = GetRecordCount() - 1;
        }
        GoToRow(int(row));
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete(); // positioning is a convenience: it fails silently
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsHintNoMemory, MB_OK);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kIdsHintUnexpected, MB_OK);
    }
    return FALSE;
}

// Gives one value per name in the same order, so the caller can pair them with its target columns
// by index.
BOOL CRecViewForSelCtrl::GetCurrentValues(const CStringArray& names, std::vector<COleVariant>& values)
{
    values.clear();
    CDaoRecordset* records = GetRecordset();
    if (!records || IsOnNewRow() || !HasRecords())
        return FALSE;
    try {
        // Reading moves the recordset to the grid's current row, so its position is kept here and
        // restored after the loop.
        const COleVariant kept = records->GetBookmark();
        if (!MoveToCurrentRow())
            return FALSE;
        for (int i = 0; i < names.GetSize(); ++i) {
            COleVariant value;
            const int field = HintFieldIndex(*records, names[i]);
            if (field >= 0)
                records->GetFieldValue(field, value);
            // Pushed even when the field is missing; skipping it would shift the later values into
            // the wrong columns.
            values.push_back(value);
        }
        records->SetBookmark(kept);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    }
    // A failure midway leaves no partial list behind.
    values.clear();
    return FALSE;
}
