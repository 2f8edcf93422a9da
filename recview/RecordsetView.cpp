/*
 * Opens a request's records, counts them, moves among them and draws them. OpenRequest makes the
 * record set through OpenRequestRecordset and hands it to AttachRecordset, which checks table
 * rights, reads the count and sets up the columns. Rows are not copied: m_varFirst is the bookmark
 * of row m_nTopRow, and other rows are reached by relative moves from it, so the two must change
 * together. m_nRecordCount includes the m_nNewRows blank row, which has no record. The count may
 * start partial, and KnowRecords raises it as rows are needed.
 */
#include "recview/RecordsetView_p.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/RecordsetBookmark.h"
#include "db/UserInfo.h"
#include "db/ZarnRecordset.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/StatusPaneText.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/KeyboardLayout.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "recview/CurrentRecordKept.h"
#include "recview/ExternalSqlSource.h"
#include "res/ResourceIds.h"
#include "units/DefaultFieldFormat.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"

#include <algorithm>
#include <limits>
#include <set>

IMPLEMENT_DYNCREATE(CRecordsetView, CScrollView)

namespace {

constexpr UINT IDS_NO_RECORDS = 523;   // "本次查询没有返回任何记录。"
constexpr UINT IDS_NO_RIGHT_TO = 543;  // "你无权访问“%”。"
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_READ_ONLY = 486;    // "只读"
constexpr UINT IDS_UPDATABLE = 487;    // "更新"
constexpr DWORD kRecordListKind = 0xA000;
constexpr int kEditStatePane = 2;
constexpr short kDaoLongBinary = 11;
constexpr short kDaoGuid = 15;
constexpr UINT kColumnAlignLeft = 0;
constexpr UINT kColumnAlignMiddle = 4;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kTitleBack = RGB(224, 224, 224);
// Small sets are counted at once: this many records are known at opening.
constexpr LONG kRecordsKnownAtOpen = 100;
constexpr LONG kAllRecords = std::numeric_limits<LONG>::max();
// Records one idle step reads on while the count is pending.
constexpr LONG kCountStepRecords = 32768;

CString Bracketed(CString name)
{
    // A closing bracket inside the name is doubled so that it does not end the name early: a]b
    // becomes [a]]b].
    name.Replace("]", "]]");
    return "[" + name + "]";
}

// A table's request without a statement reads the table's designed fields
// in their order, or all of them when the project designs none.
CString TableStatement(CZarnDoc& doc, const CString& table)
{
    CStringArray names;
    doc.GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
    CString list;
    for (int i = 0; i < names.GetSize(); ++i)
        list += (i ? "," : "") + Bracketed(names[i]);
    return "SELECT " + (list.IsEmpty() ? CString("*") : list) + " FROM " + Bracketed(table);
}

// A parameter named in a request matches the statement's with or without
// its brackets, as Jet compares names.
bool SameParameterName(CString a, CString b)
{
    // Blanks go first, since a bracket is trimmed only when it is the outermost character. "
    // [Year] " and "year" therefore match.
    a.Trim();
    b.Trim();
    a.TrimLeft('[');
    a.TrimRight(']');
    b.TrimLeft('[');
    b.TrimRight(']');
    return a.CompareNoCase(b) == 0;
}

// Rights are compared as whole values, not as bits, so a combined right has to be listed in every
// test it satisfies; RIGHT_ADD_CHANGE, for one, stands here and in RightAllowsChange. A new right
// must be added to each test it should pass.
bool RightAllowsAdd(WORD right)
{
    return right == CUserInfo::RIGHT_READ_WRITE || right == CUserInfo::RIGHT_ADD_ONLY
           || right == CUserInfo::RIGHT_ADD_CHANGE || right == CUserInfo::RIGHT_ADD_DELETE;
}

bool RightAllowsChange(WORD right)
{
    return right == CUserInfo::RIGHT_READ_WRITE || right == CUserInfo::RIGHT_CHANGE_ONLY
           || right == CUserInfo::RIGHT_ADD_CHANGE || right == CUserInfo::RIGHT_CHANGE_DELETE;
}

bool RightAllowsDelete(WORD right)
{
    return right == CUserInfo::RIGHT_READ_WRITE || right == CUserInfo::RIGHT_DELETE_ONLY
           || right == CUserInfo::RIGHT_ADD_DELETE || right == CUserInfo::RIGHT_CHANGE_DELETE;
}

} // namespace

// Binds commands to member functions at run time. m_drag and m_cellUnit receive this view before
// its constructor body has run.
CRecordsetView::CRecordsetView()
    : m_design(std::make_unique<RecordsetDesignFields>()), m_drag(std::make_unique<CColumnWidthDrag>(*this)),
      m_cellUnit(std::make_unique<CActiveCellUnit>(*this))
{
    MapCommand(Cmd::kFilePrint, &CRecordsetView::OnFilePrint);
    MapCommand(Cmd::kPrintFromPreview, &CRecordsetView::OnPrintFromPreview);
    MapCommand(Cmd::kFilePrintPreview, &CRecordsetView::OnFilePrintPreview);
    MapCommand(Cmd::kAddTo, &CRecordsetView::OnAddTo);
    MapUpdateUI(Cmd::kAddTo, &CRecordsetView::OnUpdateAddTo);
    MapCommand(Cmd::kSave, &CRecordsetView::SaveRecordListAs);
    MapUpdateUI(Cmd::kSave, &CRecordsetView::OnUpdateRecordsetOpen);
    MapExportCommands();
    MapCommand(Cmd::kRespond, &CRecordsetView::OnCommitRow);
    MapRecordCommands();
    MapDeleteCommands();
    MapLongBinaryCommands();
    MapLookCommands();
    MapUpdateUI(Cmd::kRespond, &CRecordsetView::OnUpdateCommitRow);
    MapListCommands();
    MapAppearanceCommands();
}

// Defaulted here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
CRecordsetView::~CRecordsetView() = default;

// ---- the operations subclasses replace ----

CViewRequest* CRecordsetView::GetViewRequest()
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!doc)
        return nullptr;
    // The request is the document's history entry at the cursor, not a copy; the const is cast
    // away so that a caller can change the entry in place.
    return const_cast<CViewRequest*>(doc->GetQueryHistoryEntry(doc->GetQueryHistoryCursor()));
}

CZarnDoc* CRecordsetView::GetOwnerDoc() { return dynamic_cast<CZarnDoc*>(GetDocument()); }

// The same document as GetOwnerDoc gives; being a separate operation, it lets a subclass take the
// rights from another document than the records.
CZarnDoc* CRecordsetView::GetRightsDoc() { return dynamic_cast<CZarnDoc*>(GetDocument()); }

// The bottom is the last record's: a count still pending is finished first,
// so that the thumb's end and the rows shown agree.
void CRecordsetView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // A scroll bar pointer means that the message comes from a bar control and not from the
    // window's own bar, so the record logic is passed over.
    if (pScrollBar) {
        CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    if (nSBCode == SB_BOTTOM)
        FinishCount();
    if (IsLargeRecordset())
        OnLargeVScroll(nSBCode, nPos);
    else
        CScrollView::OnVScroll(nSBCode, nPos, nullptr);
}

void CRecordsetView::ShowEditState()
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    // Pane indexes start at 0, so index 2 needs a bar of at least three panes; a smaller bar is
    // left alone.
    if (bar && bar->GetPaneCount() > kEditStatePane)
        bar->SetPaneText(kEditStatePane, LoadStringById(CanEditRecords() ? IDS_UPDATABLE : IDS_READ_ONLY));
}

WORD CRecordsetView::RightOnTable(const CString& table)
{
    CZarnDoc* doc = GetRightsDoc();
    // A computed field has no source table, and without a document there is nobody to ask; both
    // count as full rights.
    if (!doc || table.IsEmpty())
        return CUserInfo::RIGHT_READ_WRITE;
    const int index = doc->GetTables().Find(table);
    const DWORD kind = index >= 0 ? doc->GetTables().m_kinds[index] : 0;
    return doc->GetObjectRight(table, kind, 0);
}

BOOL CRecordsetView::CanAccessTable(const CString& table)
{
    return RightOnTable(table) != CUserInfo::RIGHT_NO_ACCESS;
}

void CRecordsetView::SetCurrentCell(int row, int column)
{
    if (!m_pRecordset || m_nRecordCount <= 0 || GetColumnCount() <= 0)
        return;
    // Clamped before the comparisons below, so that a target past the end while the last row is
    // current does not count as leaving the row.
    row = std::clamp(row, 0, m_nRecordCount - 1);
    // A typed value its field cannot hold is refused as the cell is left.
    if ((row != m_nCurRow || column != m_nCurCol) && !AcceptEditedCell(m_nCurCol))
        return;
    // Leaving a row commits it; a refused row keeps the cell where it is.
    if (row != m_nCurRow && !CommitRow())
        return;
    if (row != m_nCurRow)
        ClearRowEdits();
    column = std::clamp(column, 0, GetColumnCount() - 1);
    if (row != m_nCurRow || column != m_nCurCol) {
        HideDropButtons();
        // Closing needs the column being left, so it comes before m_nCurCol takes the new one.
        m_cellUnit->CloseEditUnit(m_nCurCol);
    }
    // The cell changes only after the typed value was accepted and the row committed; an earlier
    // return leaves both numbers at the old cell. The calls below read the new position.
    m_nCurRow = row;
    m_nCurCol = column;
    KeepCurrentRowShown();
    SwitchColumnKeyboard();
    ShowCellPosition();
}

void CRecordsetView::SwitchColumnKeyboard()
{
    // A list that cannot be written takes no typing.
    if ((m_pRecordset && !m_pRecordset->CanUpdate()) || m_nCurCol < 0)
        return;
    // With row numbers shown, column 0 is the number band and the fields start at 1: column 3 is
    // field 2, and the band itself gives -1. m_nKeyboardCol remembers the field last switched for,
    // so moving within a column switches nothing.
    const int field = m_bRowNumbers ? m_nCurCol - 1 : m_nCurCol;
    if (field != m_nKeyboardCol)
        m_nKeyboardCol = SwitchColumnLayout(m_arrKeyboards, m_nKeyboardCol, field);
}

// Only shown columns are selected; a changed selection is drawn again.
void CRecordsetView::SelectColumnRange(int from, int to)
{
    if (from > to)
        std::swap(from, to);
    BOOL changed = FALSE;
    // The range replaces the former selection: columns outside it are cleared in the same pass.
    // From 5 to 2 is first turned into 2 to 5, and a hidden column 3 in between stays unselected.
    for (int c = 0; c < m_arrSelected.GetSize(); ++c) {
        const UINT selected = c >= from && c <= to && IsColumnShown(c) ? 1 : 0;
        changed |= m_arrSelected[c] != selected;
        m_arrSelected[c] = selected;
    }
    if (changed && GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::ToggleColumnSelection(int column)
{
    if (!IsColumnShown(column) || column >= m_arrSelected.GetSize())
        return;
    // Unlike SelectColumnRange this keeps the other columns' selection, so just this one needs
    // repainting.
    m_arrSelected[column] = m_arrSelected[column] ? 0 : 1;
    InvalidateColumn(column);
}

void CRecordsetView::ShowCellPosition()
{
    // Positions are shown from 1: row 0, column 2 reads 行1,列3. The strings are cast to pointers
    // because Format takes variable arguments.
    CString text;
    text.Format("%s%d%s%d", LPCSTR(CString::FromUtf8("行")), m_nCurRow + 1, LPCSTR(CString::FromUtf8(",列")),
                m_nCurCol + 1);
    SetStatusPaneText(text);
}

void CRecordsetView::HideCellMark()
{
    // Stops at 0, and ShowCellMark sets 1 instead of adding, so repeated calls do not pile up: one
    // show undoes any number of hides.
    m_nCellMarkShown = std::max(0, m_nCellMarkShown - 1);
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::ShowCellMark()
{
    m_nCellMarkShown = 1;
    if (GetSafeHwnd())
        Invalidate();
}

// ---- opening ----

BOOL CRecordsetView::OpenRequest(CViewRequest& request, BOOL reportEmpty, BOOL addToHistory, BOOL skipSavedLayout,
                                 const CStringArray* paramNames, const CStringArray* paramValues)
{
    CWaitCursor wait;
    // Typed values are committed before other records replace them; a
    // refused row stays unless the person dropped it in dialog 375.
    if (!SettlePendingRow())
        return FALSE;
    CMsgBatch batch;
    CZarnDoc* doc = GetOwnerDoc();
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    if (!database || database->IsClosed()) {
        AfxMessageBox(CString::FromUtf8("数据库尚未打开，不能查询。"), MB_OK);
        if (doc)
            doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    // Stays null when opening throws, so both handlers lead to the common failure branch below.
    // The exceptions are MFC objects caught by pointer and have to be deleted.
    CDaoRecordset* records = nullptr;
    try {
        records = OpenRequestRecordset(*doc, request, paramNames, paramValues);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    // AttachRecordset owns the record set from the call on, even when it fails, so nothing is
    // deleted here. It also empties the view on its own failures; the view is emptied here only
    // when no record set was made.
    if (!records || !AttachRecordset(records, TRUE, reportEmpty, &request, skipSavedLayout)) {
        if (!records)
            EmptyView();
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    // An order is looked up only for a saved query opened with its layout; an empty one leaves the
    // records as they were opened.
    if (!skipSavedLayout && !request.m_strQueryName.IsEmpty())
        if (const CString kept = KeptQueryOrder(); !kept.IsEmpty())
            ReopenWithOrder(kept);
    // The request is completed before it goes into the history. A project path or extra text it
    // already carries is kept; empty ones are filled from the document.
    if (addToHistory) {
        request.m_nKind = CViewRequest::KIND_RECORD_LIST;
        if (request.m_strProjectPath.IsEmpty())
            request.m_strProjectPath = doc->GetDatabaseProjectPath();
        if (request.m_strExtra.IsEmpty())
            request.m_strExtra = doc->GetSetPath();
        CViewRequest* entry = doc->AddQueryHistory(request);
        // The column layout goes into the history entry and not into the caller's request. Without
        // an entry no layout image is made.
        int size = 0;
        BYTE* image = entry ? LayoutToMemory(size) : nullptr;
        if (image)
            entry->SetBlob(image, size);
        // A list without a title of its own is named by its source, as a browse form is.
        doc->SetMainWindowTitle(request.m_strTitle.IsEmpty() ? request.m_strSource : request.m_strTitle);
    }
    return TRUE;
}

CDaoRecordset* CRecordsetView::OpenRequestRecordset(CZarnDoc& doc, CViewRequest& request,
                                                    const CStringArray* paramNames, const CStringArray* paramValues)
{
    // Cleared before anything can fail, so that values of the former request do not outlive a
    // refused one. They are filled again only after binding has succeeded.
    m_arrParamValues.RemoveAll();
    m_arrParamNames.RemoveAll();
    m_nSourceKind = request.m_nSourceKind;
    m_strSourceView = m_nSourceKind == CViewRequest::SOURCE_VIEW ? request.m_strSource : CString();
    m_nOpenOptions = request.m_nOpenOptions;
    // A read-only right adds dbReadOnly to the request's own options. CanUpdate then keeps the
    // add, change and delete tests from passing.
    if (doc.GetObjectRight(request.m_strTitle, kRecordListKind, 0) == CUserInfo::RIGHT_READ_ONLY)
        m_nOpenOptions |= dbReadOnly;

    CDaoDatabase& db = doc.GetDatabase()->GetDaoDatabase();
    const bool hasValues = paramValues && paramValues->GetSize() > 0;
    CDaoQueryDef query(&db);
    if (!request.m_strQueryName.IsEmpty()) {
        query.Open(request.m_strQueryName);
        // The number of values is compared only when some were given; a saved query without values
        // goes on and is opened unbound.
        if (hasValues && paramValues->GetSize() != query.GetParameterCount()) {
            AfxMessageBox(CString::FromUtf8("没有提供足够的参数!"), MB_OK);
            return nullptr;
        }
    } else {
        // The generated statement is written into the request itself, because AttachRecordset
        // takes the list's SQL from there and the history keeps the request.
        if (request.m_strSql.IsEmpty() && request.m_nSourceKind == CViewRequest::SOURCE_TABLE
            && !request.m_strSource.IsEmpty())
            request.m_strSql = TableStatement(doc, request.m_strSource);
        // Without both names and values there is nothing to bind by name, so the statement is
        // opened directly and the query definition is not used.
        if (!(hasValues && paramNames && paramNames->GetSize() > 0))
            return doc.GetDatabase()->OpenRecordset(dbOpenDynaset, request.m_strSql, m_nOpenOptions, nullptr,
                                                    nullptr);
        // The values go to the statement as parameters: a value is never
        // part of the SQL text.
        query.Create(nullptr, request.m_strSql);
    }
    // A refused value ends the opening with null, before the members that remember the parameters
    // are filled.
    if (hasValues && !BindQueryParameters(query, paramNames, *paramValues))
        return nullptr;
    if (hasValues)
        m_arrParamValues.Copy(*paramValues);
    if (hasValues && paramNames)
        m_arrParamNames.Copy(*paramNames);
    // Held by a unique_ptr while Open may throw, so a failed opening frees the object. After
    // release the caller owns it.
    auto records = std::make_unique<CZarnRecordset>(&db);
    records->Open(&query, dbOpenDynaset, m_nOpenOptions);
    return records.release();
}

// By position for a saved query; by name for a typed request, where a name
// the statement does not use binds nothing. A value that is no value of its
// parameter's type is refused with its message.
BOOL CRecordsetView::BindQueryParameters(CDaoQueryDef& query, const CStringArray* paramNames,
                                         const CStringArray& values)
{
    for (int i = 0; i < values.GetSize(); ++i) {
        int index = i;
        if (paramNames) {
            // -1 means no match yet. For a statement with the parameters [From], [To] and the
            // names To, From, value 0 goes to index 1 and value 1 to index 0. When a name is given
            // twice, the later value overwrites the earlier.
            index = -1;
            for (int p = 0; p < query.GetParameterCount() && index < 0; ++p)
                if (i < paramNames->GetSize() && SameParameterName(query.Parameters()[p].m_strName, (*paramNames)[i]))
                    index = p;
        }
        // Also skips a value whose position lies beyond the last parameter.
        if (index < 0 || index >= query.GetParameterCount())
            continue;
        // The text is converted to the parameter's declared type. FALSE may come after earlier
        // values were set, so the query must not be run then.
        COleVariant value;
        if (!TextToVariant(values[i], value, query.Parameters()[index].m_nType, CString(), CString(), TRUE, FALSE))
            return FALSE;
        query.SetParamValue(index, value);
    }
    return TRUE;
}

// One text per parameter of the statement, in its order, so that loading
// binds them by position: a saved query's values already are; a typed
// statement's go by name.
void CRecordsetView::BoundParameterTexts(CDaoDatabase& db, const CString& queryName, CStringArray& texts)
{
    // The texts already stand in position order for a saved query, and without names there is no
    // other order to find.
    if (!queryName.IsEmpty() || m_arrParamNames.GetSize() == 0) {
        texts.Copy(m_arrParamValues);
        return;
    }
    try {
        CDaoQueryDef query(&db);
        query.Create(nullptr, m_strSql);
        // An unmatched parameter still adds an empty text, so later ones keep their positions:
        // with parameters A, B, C and values for A and C the result has three texts, the second
        // empty. The inner loop does not stop at a match, so the last value of a repeated name
        // wins, as in BindQueryParameters.
        for (int p = 0; p < query.GetParameterCount(); ++p) {
            CString text;
            for (int i = 0; i < m_arrParamNames.GetSize() && i < m_arrParamValues.GetSize(); ++i)
                if (SameParameterName(query.Parameters()[p].m_strName, m_arrParamNames[i]))
                    text = m_arrParamValues[i];
            texts.Add(text);
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
}

CDaoRecordset* CRecordsetView::AttachRecordset(CDaoRecordset* recordset, BOOL rebuild, BOOL reportEmpty,
                                               CViewRequest* request, BOOL skipSavedLayout)
{
    // Takes ownership at once, so that the early returns below free the record set.
    std::unique_ptr<CDaoRecordset> owned(recordset);
    BOOL layoutLoaded = FALSE;
    if (rebuild) {
        // ResetContents clears the parameter values, which belong to the record set being
        // attached, so they are carried across it.
        CStringArray values;
        values.Copy(m_arrParamValues);
        ResetContents();
        m_arrParamValues.Copy(values);
        if (request && !skipSavedLayout)
            layoutLoaded = LoadRequestLayout(*request);
    }
    if (!owned) {
        UpdateScrollSizes();
        return nullptr;
    }
    m_pRecordset = std::move(owned);
    // The request's statement is preferred; without one the record set is asked for the SQL it was
    // opened with.
    m_strSql = request && !request->m_strSql.IsEmpty() ? request->m_strSql : m_pRecordset->GetSQL();
    m_bExternalSql = 0;
    if (m_nSourceKind == CViewRequest::SOURCE_TYPED_SQL) {
        bool named = false;
        const CString path = ExternalSqlDatabase(m_strSql, named);
        // The project's own file named after IN is no other database.
        m_bExternalSql = named && path.CompareNoCase(m_pRecordset->m_pDatabase->GetName()) != 0;
    }
    // Comes before ReadRows, because whether a blank row is added depends on the base table and
    // the right found here.
    if (!CheckTableAccess()) {
        EmptyView();
        return nullptr;
    }
    if (!ReadRows(reportEmpty))
        return nullptr;
    // Two cases can bring columns that do not fit: a layout loaded for the request, and the
    // present columns kept when rebuild is FALSE. Default columns are built from the record set
    // itself and need no check.
    if ((layoutLoaded || (!rebuild && GetColumnCount() > 0)) && !LayoutFitsRecordset()) {
        // A stored layout of other fields: the records stay, with default columns.
        CDaoRecordset* records = m_pRecordset.release();
        // The record set was released first, as ResetContents would destroy it. The second pass
        // rebuilds and skips the saved layout, so the fit test cannot be entered again and the
        // recursion ends after one step.
        CStringArray values;
        values.Copy(m_arrParamValues);
        ResetContents();
        m_arrParamValues.Copy(values);
        return AttachRecordset(records, TRUE, reportEmpty, request, TRUE);
    }
    if (rebuild && !layoutLoaded)
        BuildDefaultColumns();
    // Needs the final columns, whether loaded, kept or built by default, and so follows all three.
    MatchDesignFields(rebuild);
    CreateEditUnits();
    CZarnDoc* rightsDoc = GetRightsDoc();
    const WORD rights = rightsDoc ? rightsDoc->GetUserRights() : 0;
    // The same rights go into the low and the high half: 3 gives 3 + 3 * 65536 = 196611.
    m_nCreatorRights = int(rights) | int(rights) << 16;
    // Steps over hidden columns to the right: flags 0,0,1 move the cell from column 0 to 2. It
    // stops at the last column even when that one is hidden, and an empty list leaves it
    // unchanged.
    while (m_nCurCol < GetColumnCount() - 1 && !m_arrVisible[m_nCurCol])
        ++m_nCurCol;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate();
    ShowCellMark();
    ShowCellPosition();
    ShowEditState();
    SwitchColumnKeyboard();
    return m_pRecordset.get();
}

// The records of the set as rows, with the blank row when records may be
// added; FALSE when there is nothing to show and the view was emptied.
BOOL CRecordsetView::ReadRows(BOOL reportEmpty)
{
    // The blank row is taken out of the count while the records are read and added afterwards.
    // With 40 records and the right to add, m_nRecordCount ends at 41.
    BOOL hasRecords = FALSE;
    m_nNewRows = 0;
    try {
        hasRecords = ReadRecordCount();
        if (!hasRecords && reportEmpty)
            CMsgBatch::AddStringId(IDS_NO_RECORDS);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
    // Asked even when there are no records, since an empty table that accepts new ones is shown
    // with its blank row alone.
    m_nNewRows = CanAddRecords() ? 1 : 0;
    if (!hasRecords) {
        if (!m_nNewRows) {
            EmptyView();
            return FALSE;
        }
        // An empty table that takes records is no failed query.
        CMsgBatch::Clear();
    }
    m_nRecordCount += m_nNewRows;
    return TRUE;
}

BOOL CRecordsetView::ReadRecordCount()
{
    m_nRecordCount = m_nNewRows;
    m_bCountPending = FALSE;
    m_varFirst = COleVariant();
    // Both ends at once means an empty set, on which MoveFirst would throw.
    if (m_pRecordset->IsBOF() && m_pRecordset->IsEOF())
        return FALSE;
    m_pRecordset->MoveFirst();
    // This bookmark is the origin of every later relative move and stands for row 0 here, so
    // m_nTopRow has to be 0 as well.
    m_varFirst = m_pRecordset->GetBookmark();
    // A table-type record set knows its exact count without reading; other types count only the
    // records reached so far.
    if (m_pRecordset->GetType() == dbOpenTable) {
        m_nRecordCount = int(m_pRecordset->GetRecordCount()) + m_nNewRows;
        return m_nRecordCount > m_nNewRows;
    }
    // The person does not wait for the count of a large set: the first
    // records are known now, the others as they come into sight.
    m_bCountPending = TRUE;
    KnowRecords(kRecordsKnownAtOpen);
    return m_nRecordCount > m_nNewRows;
}

void CRecordsetView::KnowRecords(long records)
{
    // Nothing is read when the count is final or already covers the request, so callers may ask
    // before each access.
    if (!m_bCountPending || !m_pRecordset || records <= m_nRecordCount - m_nNewRows)
        return;
    try {
        const LONG known = m_pRecordset->GetKnownRecordCount(LONG(std::min<long>(records, kAllRecords)));
        // One below the largest LONG leaves room for the blank row: 2147483646 + 1 still fits an
        // int.
        m_nRecordCount = int(std::min<LONG>(known, kAllRecords - 1)) + m_nNewRows;
        if (m_pRecordset->IsRecordCountFinal())
            m_bCountPending = FALSE;
    } catch (CDaoException* e) {
        // The records read so far stay the count.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        // Gives up the rest of the count; left pending, each later call would run into the failure
        // again.
        m_bCountPending = FALSE;
    }
    // The scroll range depends on the count, so it follows every step that reads on.
    UpdateScrollSizes();
}

void CRecordsetView::FinishCount() { KnowRecords(kAllRecords); }

BOOL CRecordsetView::CountRecordsStep()
{
    if (!m_bCountPending)
        return FALSE;
    // Asks for a fixed number beyond what is known: after 100 records the first step wants 32868.
    // The result is TRUE while another step is needed.
    KnowRecords(long(m_nRecordCount - m_nNewRows) + kCountStepRecords);
    return m_bCountPending;
}

void CRecordsetView::ReportNoRight(const CString& name)
{
    CString text = LoadStringById(IDS_NO_RIGHT_TO);
    text.Replace("%", name);
    CMsgBatch::AddText(text);
}

BOOL CRecordsetView::CheckTableAccess()
{
    // The base table is the one that all fields come from. Fields from A, A, B leave it empty, and
    // so does a single computed field, whose source table is empty. Once empty it stays so,
    // because later names differ from it or are empty too. Without a base table records can be
    // neither added, changed nor deleted.
    m_strBaseTable.Empty();
    m_nBaseRight = CUserInfo::RIGHT_READ_WRITE;
    std::set<CString> checked;
    const int fields = m_pRecordset->GetFieldCount();
    for (int i = 0; i < fields; ++i) {
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
        const CString& table = info.m_strSourceTable;
        if (i == 0)
            m_strBaseTable = table;
        else if (table.CompareNoCase(m_strBaseTable) != 0)
            m_strBaseTable.Empty();
        // insert reports whether the table is new to the set, so its right is asked once however
        // many fields it supplies. For a list from another database the project's rights on
        // equally named tables are not applied.
        if (m_bExternalSql || table.IsEmpty() || !checked.insert(table).second)
            continue;
        if (!CanAccessTable(table)) {
            ReportNoRight(table);
            return FALSE;
        }
    }
    if (!m_strBaseTable.IsEmpty() && !m_bExternalSql)
        m_nBaseRight = RightOnTable(m_strBaseTable);
    return TRUE;
}

void CRecordsetView::BuildDefaultColumns()
{
    m_nRowHeight = kDefaultRowHeight;
    m_nTitleHeight = kDefaultRowHeight;
    m_bLayoutChanged = 0;
    // The column data lies in parallel arrays with one entry per column, so every pass must add to
    // all of them. The arrays have to be empty beforehand, as ResetContents leaves them; otherwise
    // the columns would be doubled.
    const int fields = m_pRecordset->GetFieldCount();
    for (int i = 0; i < fields; ++i) {
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
        m_arrFieldNames.Add(info.m_strName);
        m_arrTitles.Add(info.m_strName);
        // Long binary and GUID fields start with their text hidden, the others with it shown.
        m_arrShowText.Add(info.m_nType == kDaoLongBinary || info.m_nType == kDaoGuid ? 0 : 1);
        m_arrRequired.Add(info.m_bRequired ? 1 : 0);
        m_arrSizes.Add(DWORD(info.m_lSize));
        m_arrDaoTypes.Add(WORD(info.m_nType));
        m_arrWidths.Add(kDefaultColumnWidth);
        m_arrSelected.Add(0);
        m_arrTextColors.Add(0);
        m_arrTitleColors.Add(0);
        m_arrBackColors.Add(kWhite);
        m_arrVisible.Add(1);
        m_arrHAlign.Add(kColumnAlignLeft);
        m_arrVAlign.Add(kColumnAlignMiddle);
        m_arrFormats.Add(GetDefaultFormatForDaoType(info.m_nType));
        m_arrFonts.push_back(DefaultListFont());
        m_arrTitleFonts.push_back(DefaultListFont());
    }
    m_fontRowNum = DefaultListFont();
    // Works on finished columns, so it follows the loop.
    WidenDateColumns();
}

// ---- the record set ----

void CRecordsetView::CloseRecordset() { m_pRecordset.reset(); }

void CRecordsetView::EmptyView()
{
    ResetContents();
    UpdateScrollSizes();
}

BOOL CRecordsetView::MoveToCurrentRow()
{
    // The blank row has no record to move to, nor does a row past the known records.
    if (!m_pRecordset || IsOnNewRow() || m_nCurRow >= m_nRecordCount - m_nNewRows)
        return FALSE;
    try {
        m_pRecordset->SetBookmark(m_varFirst);
        // The move is relative to the bookmarked row: current row 12 with top row 10 moves by 2,
        // and a current row above the top moves backwards.
        if (m_nCurRow != m_nTopRow)
            m_pRecordset->Move(m_nCurRow - m_nTopRow);
        // A move past either end does not throw by itself, so the position is tested before the
        // record is called current.
        return !m_pRecordset->IsEOF() && !m_pRecordset->IsBOF();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL CRecordsetView::CanEditRecords() { return CanAddRecords() || CanChangeRecords(); }

BOOL CRecordsetView::CanAddRecords()
{
    // All must hold: an updatable record set, a single source table and a right on it that
    // includes adding.
    return m_pRecordset && m_pRecordset->CanUpdate() && !m_strBaseTable.IsEmpty() && RightAllowsAdd(m_nBaseRight);
}

BOOL CRecordsetView::CanChangeRecords()
{
    return m_pRecordset && m_pRecordset->CanUpdate() && !m_strBaseTable.IsEmpty()
           && RightAllowsChange(m_nBaseRight);
}

BOOL CRecordsetView::CanDeleteRecords()
{
    return m_pRecordset && m_pRecordset->CanUpdate() && !m_strBaseTable.IsEmpty()
           && RightAllowsDelete(m_nBaseRight);
}

BOOL CRecordsetView::SetFieldTitles(const CStringArray& names, const CStringArray& titles)
{
    if (!m_pRecordset)
        return FALSE;
    // Names are matched case-sensitively and may title several columns; names without a
    // counterpart in titles are ignored. The row number column has no field and keeps its title.
    // TRUE means that a list was open, not that a name was found.
    for (int i = 0; i < names.GetSize() && i < titles.GetSize(); ++i)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (FieldOfColumn(c) >= 0 && m_arrFieldNames[c] == names[i])
                m_arrTitles[c] = titles[i];
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

void CRecordsetView::ResetContents()
{
    // Goes first, so that no record set is left while the columns describing it are removed.
    // Callers that want to keep it must release it beforehand, as AttachRecordset does.
    m_pRecordset.reset();
    m_strSql.Empty();
    m_strReopenedOrder.Empty();
    m_strBaseTable.Empty();
    m_nBaseRight = CUserInfo::RIGHT_READ_WRITE;
    m_varFirst = COleVariant();
    m_arrWidths.RemoveAll();
    m_arrTextColors.RemoveAll();
    m_arrBackColors.RemoveAll();
    m_arrTitleColors.RemoveAll();
    m_arrVisible.RemoveAll();
    m_arrFieldNames.RemoveAll();
    m_arrTitles.RemoveAll();
    m_arrShowText.RemoveAll();
    m_arrHAlign.RemoveAll();
    m_arrVAlign.RemoveAll();
    m_arrFormats.RemoveAll();
    m_arrDaoTypes.RemoveAll();
    m_arrRequired.RemoveAll();
    m_arrSizes.RemoveAll();
    m_arrSelected.RemoveAll();
    // The values go but m_arrParamNames stays, so a caller that keeps its records has only the
    // values to carry across.
    m_arrParamValues.RemoveAll();
    ResetLayoutState();
    ClearRowEdits();
    HideDropButtons();
    DeleteEditUnits();
    ClearDesignFields();
    m_nRecordCount = 0;
    m_nNewRows = 0;
    // Row and column positions return to 0 together, which also makes the next first record's
    // bookmark match the top row.
    m_nTopRow = m_nCurRow = m_nCurCol = m_nFirstCol = 0;
    m_bExternalSql = 0;
    m_bLayoutChanged = 0;
    m_nRowNumWidth = 0;
    if (GetSafeHwnd())
        Invalidate();
}

// ---- what the list shows ----

CString CRecordsetView::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_arrTitles[column] : CString();
}

CString CRecordsetView::GetColumnFormat(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_arrFormats[column] : CString();
}

void CRecordsetView::SetColumnFormat(int column, const CString& format)
{
    // An unchanged format returns early, so the layout is not marked as changed without cause.
    if (column < 0 || column >= GetColumnCount() || m_arrFormats[column] == format)
        return;
    m_arrFormats[column] = format;
    m_bLayoutChanged = 1;
    if (GetSafeHwnd())
        Invalidate();
}

int CRecordsetView::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? int(m_arrWidths[column]) : 0;
}

CString CRecordsetView::GetCellText(long row, int column) const
{
    // Text being typed takes precedence over the stored value, and a value held for the current
    // row over the record, so the caller sees the row as edited. Both are tested before the range
    // check, as they can belong to the blank row.
    if (row == m_nCurRow && IsColumnEdited(column))
        return m_arrEditTexts[column];
    if (const COleVariant* object = row == m_nCurRow ? RowObject(column) : nullptr)
        return ValueText(column, *object);
    // A getter may still have to count on: row 250 needs 251 known records. The const is cast away
    // because this raises the count and adjusts the scroll range.
    const_cast<CRecordsetView*>(this)->KnowRecords(row + 1);
    if (!m_pRecordset || row < 0 || row >= m_nRecordCount - m_nNewRows || column < 0 || column >= GetColumnCount())
        return CString();
    // A row number comes from the position alone and is answered without touching the record set.
    if (FieldOfColumn(column) < 0) {
        CString number;
        number.Format("%ld", row + 1);
        return number;
    }
    CurrentRecordKept kept(*m_pRecordset);
    try {
        m_pRecordset->SetBookmark(m_varFirst);
        if (row != m_nTopRow)
            m_pRecordset->Move(LONG(row - m_nTopRow));
        ++m_nRecordReads;
        return ValueText(column, m_pRecordset->GetFieldValue(FieldOfColumn(column)));
    } catch (CException* e) {
        e->Delete();
        // A record that cannot be read shows as an empty cell instead of failing the caller.
        return CString();
    }
}

// A value shows through its column's format, on the screen, on paper and in
// a text file alike; a yes/no value as the words its column's unit switches
// between. A single or double without a format takes its type's, not the
// exponent form that runs far past a column's width.
CString CRecordsetView::ValueText(int column, const COleVariant& value) const
{
    // The raw bytes are turned into a description instead of going through a format; a value
    // without bytes gives an empty text.
    if (IsDescribedColumn(column))
        return value.GetByteData() ? DescribeLongBinary(value.GetByteData(), value.GetByteCount()) : CString();
    return VariantToCellText(value, ShownFormat(column));
}

CString CRecordsetView::ShownFormat(int column) const
{
    const CString format = UnitFormat(column);
    const DWORD type = m_arrDaoTypes[column];
    if (format.IsEmpty() && (type == dbSingle || type == dbDouble))
        return GetDefaultFormatForDaoType(int(type));
    return format;
}

// ---- drawing ----

int CRecordsetView::ColumnLeft(int column) const
{
    // Hidden columns take no width. With a band of 26, a shown column of 80 and a hidden one,
    // column 2 starts at 106. A column equal to the count gives the right edge of the list, which
    // TotalWidth uses.
    int left = m_nRowNumWidth;
    for (int c = 0; c < column && c < GetColumnCount(); ++c)
        left += m_arrVisible[c] ? int(m_arrWidths[c]) : 0;
    return left;
}

int CRecordsetView::TotalWidth() const { return ColumnLeft(GetColumnCount()); }

void CRecordsetView::UpdateScrollSizes()
{
    if (!GetSafeHwnd())
        return;
    // Without records the range is set to zero, which removes the scroll bars of the former list.
    if (!m_pRecordset) {
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        return;
    }
    // Beyond what a window's coordinates hold the last rows cannot be reached.
    const long long height = std::min<long long>(std::numeric_limits<int>::max(),
                                                 m_nTitleHeight + (long long)m_nRecordCount * m_nRowHeight);
    // The last size is the line step, so an arrow click scrolls by exactly one row; the page step
    // is left to the default.
    SetScrollSizes(MM_TEXT, CSize(std::max(1, TotalWidth()), int(height)), sizeDefault,
                   CSize(kDefaultColumnWidth, m_nRowHeight));
}

// The title row stays at the top while the rows scroll under it, so a
// scroll repaints the whole window rather than moving its pixels.
BOOL CRecordsetView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const BOOL moved = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    // With bDoScroll FALSE the call only asks whether scrolling is possible, and nothing on the
    // screen may change.
    if (moved && bDoScroll) {
        // The cell's button would stay beside another cell.
        HideDropButtons();
        Invalidate();
    }
    return moved;
}

void CRecordsetView::OnDraw(CDC* pDC)
{
    CRect area;
    pDC->GetClipBox(&area);
    pDC->FillSolidRect(&area, GetSysColor(COLOR_WINDOW));
    if (!m_pRecordset)
        return;
    // The band's width decides where every column starts, so it is settled before drawing. On a
    // change this pass draws out to the full width, and the invalidation brings a complete
    // repaint.
    if (CalcRowNumberWidth()) {
        // Every column moves with the band.
        Invalidate();
        area = CRect(area.left, area.top, std::max(area.right, TotalWidth()), area.bottom);
    }
    const CPoint scroll = GetDeviceScrollPosition();
    // Counts on before the row range is computed: down to the bottom of the area and one page
    // more. Bottom 620, title 20, rows of 20 and a page of 30 ask for 30 + 30 + 1 = 61 records.
    KnowRecords((area.bottom - m_nTitleHeight) / std::max(1, m_nRowHeight) + PageRows() + 1);
    // Rows sit below the title row.
    const long first = std::max(0L, long(scroll.y / m_nRowHeight));
    // Rounded up so that a partly visible row is drawn: bottom 610, title 20 and rows of 20 give
    // (590 + 19) / 20 = 30, the row after the last one drawn.
    const long last = std::min(long(m_nRecordCount),
                               long((area.bottom - m_nTitleHeight + m_nRowHeight - 1) / m_nRowHeight));
    pDC->SetBkMode(TRANSPARENT);
    // The order is the stacking: titles cover rows that have scrolled under them, the selection
    // inverts rows and titles alike, and the cell mark lies on top.
    DrawRows(pDC, area, first, last);
    DrawRowNumbers(pDC, area, scroll);
    m_cellUnit->DrawActiveUnit(pDC);
    DrawTitles(pDC, CRect(area.left, scroll.y, area.right, scroll.y + m_nTitleHeight));
    DrawColumnSelection(pDC, area);
    DrawCellMark(pDC);
}

// A selected column shows inverted from its left edge to its right over the
// whole height.
void CRecordsetView::DrawColumnSelection(CDC* pDC, const CRect& area)
{
    // Inverting works on pixels already painted and a second inversion would undo it, so each
    // selected column is inverted once per pass.
    for (int c = 0; c < m_arrSelected.GetSize() && c < GetColumnCount(); ++c) {
        if (!m_arrSelected[c] || !m_arrVisible[c])
            continue;
        const int left = ColumnLeft(c);
        CRect column(left, area.top, left + int(m_arrWidths[c]), area.bottom);
        column.IntersectRect(&column, &area);
        if (!column.IsRectEmpty())
            pDC->InvertRect(&column);
    }
}

void CRecordsetView::DrawTitles(CDC* pDC, const CRect& area)
{
    pDC->FillSolidRect(&area, kTitleBack);
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen* old = pDC->SelectObject(&pen);
    CFont* listFont = pDC->GetCurrentFont();
    for (int c = 0, left = m_nRowNumWidth; c < GetColumnCount(); ++c) {
        if (!m_arrVisible[c])
            continue;
        CRect cell(left, area.top, left + int(m_arrWidths[c]), area.bottom);
        left = cell.right;
        CRect text(cell.left + kTextInset, cell.top, cell.right - kTextInset, cell.bottom);
        CFont titleFont;
        const LOGFONTA lf = GetColumnTitleFont(c);
        // An empty face name or a font that cannot be created falls back to the list's font.
        pDC->SelectObject(lf.lfFaceName[0] && titleFont.CreateFontIndirect(&lf) ? &titleFont : listFont);
        pDC->SetTextColor(m_arrTitleColors[c]);
        pDC->DrawText(m_arrTitles[c], &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | m_arrHAlign[c]);
        // titleFont is destroyed at the end of this pass and must not be selected in the device
        // context by then.
        pDC->SelectObject(listFont);
        pDC->MoveTo(cell.right - 1, cell.top);
        pDC->LineTo(cell.right - 1, cell.bottom);
    }
    pDC->MoveTo(area.left, area.bottom - 1);
    pDC->LineTo(area.right, area.bottom - 1);
    pDC->SelectObject(old);
}

// Only the rows in sight are read: the first one through the top row's
// bookmark, the others one move each.
void CRecordsetView::DrawRows(CDC* pDC, const CRect& area, long first, long last)
{
    // The pen lives as long as this call, so the former one is kept and selected again at the end.
    CPen pen(PS_SOLID, 1, kGridLine);
    CPen* old = pDC->SelectObject(&pen);
    CurrentRecordKept kept(*m_pRecordset);
    const long records = m_nRecordCount - m_nNewRows;
    // A column with a content font of its own draws in it.
    std::vector<std::unique_ptr<CFont>> fonts(static_cast<size_t>(GetColumnCount()));
    // Fonts are made once per column instead of once per cell. They outlive the row loop, and the
    // list font is selected again before they are destroyed. A font that cannot be created leaves
    // its slot empty and the column uses the list's.
    for (int c = 0; c < GetColumnCount(); ++c) {
        const LOGFONTA lf = GetColumnFont(c);
        if (lf.lfFaceName[0] && m_arrVisible[c]) {
            fonts[size_t(c)] = std::make_unique<CFont>();
            if (!fonts[size_t(c)]->CreateFontIndirect(&lf))
                fonts[size_t(c)].reset();
        }
    }
    CFont* listFont = pDC->GetCurrentFont();
    // The cell being typed into is drawn by its unit.
    const int unitColumn = m_cellUnit->ActiveEditUnit() ? m_nCurCol : -1;
    try {
        // With only the blank row in sight there is no record to position on, and the move is left
        // out.
        if (first < std::min(last, records)) {
            m_pRecordset->SetBookmark(m_varFirst);
            if (first != m_nTopRow)
                m_pRecordset->Move(LONG(first - m_nTopRow));
        }
        for (long row = first; row < last; ++row) {
            // False for the blank row, and for rows after the set has ended earlier than the count
            // said; those get just their grid and any typed text.
            const bool record = row < records && !m_pRecordset->IsEOF();
            if (record)
                ++m_nRecordReads;
            if (record && row == m_nCurRow)
                KeepShownRecord();
            const int top = m_nTitleHeight + int(row) * m_nRowHeight;
            for (int c = 0, left = m_nRowNumWidth; c < GetColumnCount(); ++c) {
                if (!m_arrVisible[c])
                    continue;
                CRect cell(left, top, left + int(m_arrWidths[c]), top + m_nRowHeight);
                // Advanced before the test below, so that columns outside the area still shift the
                // ones after them.
                left = cell.right;
                if (cell.left > area.right || cell.right < area.left)
                    continue;
                // White is the default and is not filled; the window colour laid by OnDraw shows
                // there.
                if (m_arrBackColors[c] != kWhite)
                    pDC->FillSolidRect(&cell, m_arrBackColors[c]);
                // Typed text is drawn even without a record, which is how a new record's values
                // appear in the blank row.
                const bool typed = row == m_nCurRow && IsColumnEdited(c);
                if ((record || typed) && ShowsCellText(c) && !(typed && c == unitColumn)) {
                    const int field = FieldOfColumn(c);
                    CString shown;
                    if (typed)
                        shown = m_arrEditTexts[c];
                    else if (field < 0)
                        shown.Format("%ld", row + 1);
                    else
                        shown = ValueText(c, m_pRecordset->GetFieldValue(field));
                    CRect text(cell.left + kTextInset, cell.top, cell.right - kTextInset, cell.bottom);
                    // Chosen anew for each cell, since the previous cell may have left another
                    // column's font selected.
                    if (CFont* font = fonts[size_t(c)] ? fonts[size_t(c)].get() : listFont)
                        pDC->SelectObject(font);
                    pDC->SetTextColor(m_arrTextColors[c]);
                    pDC->DrawText(shown, &text, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | GetColumnAlignment(c));
                }
                pDC->MoveTo(cell.right - 1, cell.top);
                pDC->LineTo(cell.right - 1, cell.bottom);
            }
            pDC->MoveTo(area.left, top + m_nRowHeight - 1);
            pDC->LineTo(area.right, top + m_nRowHeight - 1);
            // One step per drawn record keeps the record set in line with the row number; no step
            // is made from the blank row.
            if (record)
                m_pRecordset->MoveNext();
        }
    } catch (CException* e) {
        // A failed read ends the drawing of the remaining rows, but the font and pen are still
        // restored below.
        e->Delete();
    }
    if (listFont)
        pDC->SelectObject(listFont);
    pDC->SelectObject(old);
}
