// Opening what the navigator lists: by double click, Enter and the open
// commands, as browse forms, record grids and trend views.
#include "explorer/NavTree.h"

#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"
#include "project/ZarnDoc.h"
#include "explorer/ItemDialogHooks.h"
#include "explorer/NavigatorRequest.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kCmdOpen = 33087;
constexpr UINT kCmdOpenUpdate = 33040;
constexpr UINT kCmdStatistics = 33035;
constexpr UINT kCmdOpenReadOnly = 33041;
constexpr UINT kCmdOpenReadOnlyQuery = 33096;
constexpr UINT kCmdOpenExclusive = 33049;
constexpr UINT kCmdOpenAppend = 33123;
constexpr UINT kCmdOpenGridReadOnly = 33046;
constexpr UINT kCmdOpenGrid = 33099;
constexpr UINT kCmdQuery = 33088;
// Bits for openOptions, with the values of DAO's dbDenyWrite and dbReadOnly.
constexpr int kOptionsDenyWrite = 1;
constexpr int kOptionsReadOnly = 4;
constexpr UINT kNoSourceNamed = 407;

// Null for categories 2 and 5 to 7, which the document does not keep as a CDesignCategory; the
// caller has to test for it.
const CDesignCategory* CategoryItems(CZarnDoc* doc, int category)
{
    switch (category) {
    case 0: return &doc->GetTables();
    case 1: return &doc->GetViews();
    case 3: return &doc->GetStatistics();
    case 4: return &doc->GetEvents();
    default: return nullptr;
    }
}

// The last step of all the open paths. It adds the project's path, so the code building a request
// need not, and answers 0 when no host is installed.
int Open(CZarnDoc* doc, NavigatorRequest& request)
{
    INavigatorHost* host = GetNavigatorHost();
    if (!host)
        return 0;
    request.databasePath = doc->GetProjectPath();
    return host->OpenRequest(doc, request);
}

} // namespace

void CNavTree::MapOpenCommands()
{
    // Several command ids share a handler, as the menus use different ids for the same action.
    // Opening itself always goes by the tree's selection, not by the id.
    MapCommand(kCmdOpen, &CNavTree::OnOpen);
    MapCommand(kCmdOpenUpdate, &CNavTree::OnOpen);
    MapCommand(kCmdStatistics, &CNavTree::OnOpen);
    MapCommand(kCmdOpenReadOnly, &CNavTree::OnOpenReadOnly);
    MapCommand(kCmdOpenReadOnlyQuery, &CNavTree::OnOpenReadOnly);
    MapCommand(kCmdOpenExclusive, &CNavTree::OnOpenExclusive);
    MapCommand(kCmdOpenAppend, &CNavTree::OnOpenForAppend);
    MapCommand(kCmdOpenGridReadOnly, &CNavTree::OnOpenGridReadOnly);
    MapCommand(kCmdOpenGrid, &CNavTree::OnOpenGrid);
    MapCommand(kCmdQuery, &CNavTree::OnQuery);
    // These commands are enabled only while the selected object may be changed. OnOpen also serves
    // kCmdOpen, which has no such update handler and stays available for objects open to reading
    // only.
    for (UINT id : {kCmdOpenUpdate, kCmdOpenExclusive, kCmdOpenAppend, kCmdOpenGrid})
        MapUpdateUI(id, &CNavTree::OnUpdateOpenForUpdate);
}

void CNavTree::OnOpen() { OpenItem(0, 0); }
void CNavTree::OnOpenReadOnly() { OpenItem(kOptionsReadOnly, 0); }
void CNavTree::OnOpenExclusive() { OpenItem(kOptionsDenyWrite, 0); }
void CNavTree::OnOpenForAppend() { OpenItem(0, 1); }
void CNavTree::OnOpenGridReadOnly() { OpenInGrid(kOptionsReadOnly); }

void CNavTree::OnOpenGrid()
{
    // Tested again here, so that the command does nothing for an object without full rights even
    // when it arrives without its update handler having run.
    if (CanOpenForUpdate())
        OpenInGrid(0);
}

// Lets the query asker build the condition, then opens the result as a record grid or a browse
// form. It does nothing unless an asker is installed and a table or view is selected; FALSE from
// the asker ends it without opening anything.
void CNavTree::OnQuery()
{
    HTREEITEM item = GetSelectedItem();
    CZarnDoc* doc = GetDocument();
    const QueryAsker& ask = GetQueryAsker();
    if (!doc || !ask || !item || LOWORD(GetItemData(item)) != kObject || !GetParentItem(item))
        return;
    const int category = GetItemCategory(item);
    if (category != 0 && category != 1)
        return;
    const CString name = GetItemText(item);
    QueryAnswer answer;
    if (!ask(doc, name, category == 0, CanOpenForUpdate(), answer, this))
        return;
    NavigatorRequest request;
    request.sql = answer.sql;
    request.sourceName = name;
    request.sourceKind = category == 0 ? NavigatorRequest::kSourceTable : NavigatorRequest::kSourceView;
    request.openOptions = answer.readOnly ? kOptionsReadOnly : 0;
    request.databaseSetPath = doc->GetSetPath();
    // A record list takes the finished statement as listSql. Otherwise the condition travels on
    // its own with applyCondition set, and for a view that uses its own condition the statement is
    // emptied.
    if (answer.recordList) {
        request.view = NavigatorRequest::kRecordGrid;
        request.listSql = answer.sql;
    } else {
        if (answer.viewOwnCondition)
            request.sql.Empty();
        request.condition = answer.condition;
        request.applyCondition = 1;
    }
    Open(doc, request);
}

void CNavTree::OnUpdateOpenForUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(CanOpenForUpdate()); }

// TRUE only for a table, view or statistics item that the document still lists and for which the
// user's right is exactly 0. The tree hides only right 8, so an object with another right is
// listed but cannot be opened for changes.
BOOL CNavTree::CanOpenForUpdate()
{
    HTREEITEM item = GetSelectedItem();
    const int category = GetItemCategory(item);
    CZarnDoc* doc = GetDocument();
    // The category is settled before GetItemText is called: with no selection it is -1, items
    // stays null and the null item is never asked for its text.
    const CDesignCategory* items = doc && (category == 0 || category == 1 || category == 3)
        ? CategoryItems(doc, category)
        : nullptr;
    const int index = items ? items->Find(GetItemText(item)) : -1;
    return index >= 0 && doc->GetObjectRight(items->m_names[index], items->m_kinds[index], 0) == 0;
}

// Turns the selection into a request according to its category. Folders and the root answer 0, as
// does a missing document.
int CNavTree::OpenItem(int openOptions, int append)
{
    HTREEITEM item = GetSelectedItem();
    CZarnDoc* doc = GetDocument();
    if (!doc || !item || LOWORD(GetItemData(item)) != kObject || !GetParentItem(item))
        return 0;
    const int category = GetItemCategory(item);
    const CString name = GetItemText(item);
    NavigatorRequest request;
    request.openOptions = openOptions;
    request.append = append;
    switch (category) {
    // Trend charts, record lists and saved queries are named by their full path, because the leaf
    // alone may occur in several folders. These cases answer 1 whatever the host returned, unlike
    // the table and view path at the end.
    case 5:
        request.view = NavigatorRequest::kTrendView;
        request.objectPath = GetItemPath(item);
        Open(doc, request);
        return 1;
    case 6:
    case 7: {
        CMsgBatch batch;
        request.view = category == 6 ? NavigatorRequest::kRecordGrid : NavigatorRequest::kBrowseForm;
        request.sourceKind = NavigatorRequest::kSourceQuery;
        request.objectPath = GetItemPath(item);
        Open(doc, request);
        return 1;
    }
    // Design queries build their own request, so the one begun above is dropped; append is passed
    // as 0, even from a double click.
    case 2: return OpenDesignQuery(name, openOptions, 0);
    default: break;
    }
    request.sourceName = name;
    if (category == 0) {
        request.sourceKind = NavigatorRequest::kSourceTable;
        // Only a table gets its statement here; for the other sources the name and sourceKind have
        // to be enough for the host.
        request.sql = SelectAllFrom(name);
    } else if (category == 1) {
        request.sourceKind = NavigatorRequest::kSourceView;
    } else if (category == 3) {
        // The program asks for the extra condition of one with condition fields.
        request.sourceKind = NavigatorRequest::kSourceStatistics;
    } else {
        request.sourceKind = NavigatorRequest::kSourceEvent;
    }
    return Open(doc, request) ? 1 : 0;
}

void CNavTree::OpenInGrid(int openOptions)
{
    HTREEITEM item = GetSelectedItem();
    CZarnDoc* doc = GetDocument();
    if (!doc || !item || LOWORD(GetItemData(item)) != kObject || !GetParentItem(item))
        return;
    const int category = GetItemCategory(item);
    // Only tables and views can be shown as a plain grid; other objects are ignored without a
    // message.
    if (category != 0 && category != 1)
        return;
    NavigatorRequest request;
    request.view = NavigatorRequest::kRecordGrid;
    request.sourceName = GetItemText(item);
    request.sourceKind = category == 0 ? NavigatorRequest::kSourceTable : NavigatorRequest::kSourceView;
    request.openOptions = openOptions;
    Open(doc, request);
}

// Finds the query's row, asks for a custom condition if the row has one, and then goes by the
// frame. A frame ending in the table or view marker names a source, and other text is a statement.
// An unknown name or an empty frame ends with message 407 and the answer 0.
int CNavTree::OpenDesignQuery(const CString& name, int openOptions, int append)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    NavigatorRequest request;
    request.titleName = name;
    CMsgBatch batch;
    const CStringArray& rows = doc->GetQueryRows();
    int at = 0;
    // Steps from row to row. Without a match, at ends where no whole row is left, which the test
    // after the loop takes as not found.
    while (at + QueryRow::Width <= rows.GetSize() && rows[at + QueryRow::Name] != name)
        at += QueryRow::Width;
    if (at + QueryRow::Width <= rows.GetSize()) {
        DesignQueryAnswer asked;
        const DesignQueryAsker& ask = GetDesignQueryAsker();
        // The asker runs only for a row with a custom condition, and its refusal cancels the
        // opening. Without an asker, asked stays empty and the query opens with its own condition
        // alone.
        if (!rows[at + QueryRow::CustomCondition].IsEmpty() && ask && !ask(doc, name, asked, this))
            return 0;
        const CString& frame = rows[at + QueryRow::Frame];
        const CString& queryCondition = rows[at + QueryRow::Condition];
        // The marker is everything from the last bracket on, so it has to end the frame exactly.
        // "orders[表]" gives the source "orders", while "SELECT [qty] FROM stock" gives "[qty] FROM
        // stock", no marker, and counts as a statement.
        const int bracket = frame.ReverseFind('[');
        const CString marker = bracket < 0 ? CString() : frame.Mid(bracket);
        CString statement = frame;
        statement.Trim();
        if (marker != CString::FromUtf8("[表]") && marker != CString::FromUtf8("[视图]") && !statement.IsEmpty()) {
            // The frame is a statement: a stored query of that name first, else the record grid.
            BOOL found = FALSE;
            const int stored = OpenStoredQuery(name, &found, 0);
            // Goes by found and not by the result: a stored query that exists but did not open
            // must not be replaced by the statement.
            if (found)
                return stored;
            return OpenStatementQuery(doc, name, frame, queryCondition, asked, openOptions, append);
        }
        if (bracket >= 0) {
            request.sourceName = frame.Left(bracket);
            // With one side empty, joining the texts gives the other unchanged. With both, each
            // gets parentheses so that an OR inside stays within its own part: "a=1 OR a=2" and
            // "b>1" give "(a=1 OR a=2) AND (b>1)".
            request.condition = asked.condition.IsEmpty() || queryCondition.IsEmpty()
                                    ? asked.condition + queryCondition
                                    : "(" + asked.condition + ") AND (" + queryCondition + ")";
            // Frames that are statements have returned above, so the else branch is the view
            // marker. A table gets the condition written into its SQL; a view gets it separately,
            // with applyCondition telling the host to apply it.
            if (marker == CString::FromUtf8("[表]")) {
                request.sql = SelectAllFrom(request.sourceName);
                if (!request.condition.IsEmpty())
                    request.sql += " WHERE " + request.condition;
                if (!rows[at + QueryRow::Order].IsEmpty())
                    request.sql += " ORDER BY " + rows[at + QueryRow::Order];
                request.sourceKind = NavigatorRequest::kSourceTable;
            } else {
                request.sourceKind = NavigatorRequest::kSourceView;
                request.applyCondition = 1;
            }
        }
    }
    if (request.sourceName.IsEmpty()) {
        CMsgBatch::AddStringId(kNoSourceNamed);
        return 0;
    }
    request.append = append;
    request.openOptions = openOptions;
    request.designQueryName = name;
    request.designQuery = 1;
    return Open(doc, request);
}

// Looks the name up among the database's own query definitions. found and the result say different
// things: found tells that the name exists, the result whether the host opened it. Without an open
// database found stays FALSE.
int CNavTree::OpenStoredQuery(const CString& name, BOOL* found, int openOptions)
{
    *found = FALSE;
    CZarnDoc* doc = GetDocument();
    IProjectDatabase* database = doc && doc->HasOpenProjectDatabase() ? doc->GetDatabase() : nullptr;
    if (!database)
        return 0;
    CDaoDatabase& dao = database->GetDaoDatabase();
    const int count = dao.GetQueryDefCount();
    for (int i = 0; i < count; ++i) {
        CDaoQueryDefInfo info;
        dao.GetQueryDefInfo(i, info);
        if (info.m_strName != name)
            continue;
        *found = TRUE;
        NavigatorRequest request;
        // Collects the names and types of the parameters for the host. A failure here does not
        // stop the opening; the request goes on with the parameters read so far, perhaps none. The
        // query object is gone before Open runs.
        try {
            CDaoQueryDef query(&dao);
            query.Open(name);
            for (const CDaoParameterInfo& param : query.Parameters()) {
                request.paramNames.push_back(param.m_strName);
                request.paramTypes.push_back(param.m_nType);
            }
        } catch (CException* e) {
            e->Delete(); // the list's own opening reports what is wrong with it
        }
        request.view = NavigatorRequest::kRecordGrid;
        request.storedQueryName = request.sourceName = request.titleName = name;
        request.openOptions = openOptions;
        request.sourceKind = NavigatorRequest::kSourceQuery;
        return Open(doc, request);
    }
    return 0;
}

// A design query whose frame is a statement: its own WHERE and GROUP BY taken
// apart and the typed and the query's conditions joined in front. The text
// keeps its case: upper-cased, its literals would look for other values.
int CNavTree::OpenStatementQuery(CZarnDoc* doc, const CString& name, const CString& frame,
                                 const CString& queryCondition, const DesignQueryAnswer& asked, int openOptions,
                                 int append)
{
    CString statement = frame;
    CString where;
    CString order;
    SplitSqlClauses(statement, where, order);
    // GROUP BY stands at the end of the WHERE text if there is one, else still in the statement.
    // The reference makes the cut below act on whichever text holds it: "b>1 GROUP BY a" leaves
    // "b>1" in where and "a" in groups.
    CString& scanned = where.IsEmpty() ? statement : where;
    CString groups;
    int span = 0;
    // The upper-cased copy serves only the search; the position found in it is applied to scanned,
    // whose own case is kept.
    CString upper = scanned;
    upper.MakeUpper();
    const int groupAt = FindTopLevelKeywordPair(upper, "GROUP", "BY", 0, &span);
    if (groupAt >= 0) {
        groups = scanned.Mid(groupAt + span);
        scanned = scanned.Left(groupAt);
    }
    CString condition;
    // Each part is a copy, so trimming leaves the sources alone. Empty parts are skipped and the
    // rest parenthesised: "x=1", "" and "b>1" give "(x=1) AND (b>1)".
    for (CString part : {asked.condition, queryCondition, where}) {
        part.Trim();
        if (part.IsEmpty())
            continue;
        condition += (condition.IsEmpty() ? "(" : " AND (") + part + ")";
    }
    statement.TrimRight();
    NavigatorRequest request;
    request.view = NavigatorRequest::kRecordGrid;
    request.append = append;
    request.openOptions = openOptions;
    // The clauses are put back in the order SQL demands: WHERE, GROUP BY, ORDER BY. The added
    // condition thus filters rows before they are grouped.
    request.listSql = statement;
    if (!condition.IsEmpty())
        request.listSql += " WHERE " + condition;
    if (!groups.IsEmpty())
        request.listSql += " GROUP BY " + groups;
    if (!order.IsEmpty())
        request.listSql += " ORDER BY " + order;
    request.sourceName = name;
    request.titleName = name;
    request.sourceKind = NavigatorRequest::kSourceQuery;
    // The asked condition may refer to parameters, so their names and values travel with the
    // statement.
    request.paramNames = asked.paramNames;
    request.paramValues = asked.paramValues;
    return Open(doc, request);
}

// The menu of the selected object, by its category; none for folders and the root.
void CNavTree::OnTreeContextMenu(CPoint screen, BOOL fromKeyboard)
{
    HTREEITEM item = GetSelectedItem();
    CZarnDoc* doc = GetDocument();
    const int category = GetItemCategory(item);
    if (!doc || category < 0)
        return;
    // The default stays for categories 4 to 7, which share one menu.
    UINT menuId = 396;
    switch (category) {
    // Tables of a database with a connect string get a different menu from those of one without.
    case 0: menuId = doc->GetDatabaseConnect().IsEmpty() ? 345 : 428; break;
    // For a view of an ODBC database the menu also depends on how it was called up: the mouse
    // brings 434, the keyboard 346.
    case 1: menuId = doc->IsOdbcDatabase() && !fromKeyboard ? 434 : 346; break;
    case 2: menuId = 409; break;
    case 3: menuId = 343; break;
    default: break;
    }
    // A menu opened by key has no click position, so its point comes from KeyboardMenuPoint.
    const CPoint at = fromKeyboard ? KeyboardMenuPoint() : screen;
    CMenu menu;
    // The popup is the first submenu of the loaded bar. Its owner is the main window, so the
    // chosen command goes there first and not straight to the tree.
    if (menu.LoadMenu(menuId))
        menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, AfxGetMainWnd());
}
