// Saved record lists: the layouts kept in the project's .rcl file, opened
// from the navigator and the query history, and saved under a name.
#include "recview/RecordsetView.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/UserInfo.h"
#include "db/ZarnRecordset.h"
#include "dialogs/DlgNameReclist.h"
#include "project/RecordListFile.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "explorer/NavTree.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/WaitCursor.h"
#include "recview/RecordListHost.h"
#include "units/TextToVariant.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Finds stored layouts, opens record lists from them and writes changed ones back. Opening goes in
// two steps: the image is loaded into the view, which yields columns, statement, query name and
// parameter texts, and OpenListRecordset then opens and attaches the records. Since a load
// replaces the view's layout, the opening methods first save the one still shown. Saving depends
// on m_bLayoutChanged and replaces an entry by removing the old one and appending a new image. An
// entry is found by the list's name or, for an unnamed list, by its request.
constexpr UINT IDS_LIST_OUT_OF_MEMORY = 235;
constexpr DWORD kSavedListKind = 0xA000;
constexpr int kReadOnlyOption = 4;

// LayoutToMemory hands out blocks that belong to std::free, so the default delete of unique_ptr
// would not match them.
struct FreeBlock {
    void operator()(BYTE* block) const { std::free(block); }
};
using LayoutBlock = std::unique_ptr<BYTE, FreeBlock>;
// The navigator's category of saved record lists.
constexpr int kListCategory = 6;

} // namespace

// The image goes to the current history entry just when that entry holds the statement shown;
// otherwise another entry would get this view's columns.
void CRecordsetView::StoreLayoutInHistory()
{
    CZarnDoc* doc = GetOwnerDoc();
    CViewRequest* entry = doc ? doc->GetCurrentViewRequest() : nullptr;
    if (!entry || entry->m_strSql != m_strSql)
        return;
    int size = 0;
    // The block is passed on to SetBlob and is not freed here, unlike the one in
    // AppendRecordListEntry.
    if (BYTE* image = LayoutToMemory(size))
        entry->SetBlob(image, size);
}

void CRecordsetView::OnDestroy()
{
    {
        // The inner block ends the batch, with whatever the save reported, before the base class
        // handles the destruction.
        CMsgBatch batch;
        SaveRecordListIfModified();
    }
    CScrollView::OnDestroy();
}

// Returns 0 when there is no document, no project path or no image. A named list is stored under
// its name, and the request is then left out as a key.
int CRecordsetView::AppendRecordListEntry(const CViewRequest* request)
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!doc || doc->GetProjectPath().IsEmpty())
        return 0;
    int size = 0;
    LayoutBlock image(LayoutToMemory(size));
    if (!image)
        return 0;
    return AppendRecordListImage(doc->GetProjectPath(), m_strListName, m_strListName.IsEmpty() ? request : nullptr,
                                 image.get(), size);
}

int CRecordsetView::RecordListNameExists(const CString& name)
{
    CZarnDoc* doc = GetOwnerDoc();
    return doc ? RecordListNameInFile(doc->GetProjectPath(), name) : 0;
}

// When no entry matches, the result is 0 and the view keeps its layout. An entry that is found but
// cannot be read leaves the view reset, because LayoutFromMemory has started by then.
int CRecordsetView::LoadRecordList(const CString& name, const CViewRequest* request, CStringArray* paramTexts,
                                   CString* queryName)
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!doc || doc->GetProjectPath().IsEmpty())
        return 0;
    std::vector<BYTE> image;
    try {
        if (!FindRecordListEntry(doc->GetProjectPath(), name, name.IsEmpty() ? request : nullptr, image))
            return 0;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_LIST_OUT_OF_MEMORY);
        return 0;
    }
    return LayoutFromMemory(image.data(), int(image.size()), paramTexts, queryName);
}

// The opened request's layout is looked up; the record set is already open
// with the request's own options and parameter values.
BOOL CRecordsetView::LoadRequestLayout(const CViewRequest& request)
{
    CStringArray values;
    // Loading overwrites m_nOpenOptions with the stored number and resets the view, while the open
    // record set depends on the request's own settings. Both are copied here and put back whether
    // or not a layout was found.
    values.Copy(m_arrParamValues);
    const int options = m_nOpenOptions;
    const BOOL loaded = LoadRecordList(CString(), &request, nullptr, nullptr);
    m_arrParamValues.Copy(values);
    m_nOpenOptions = options;
    return loaded;
}

// Returns 0 when there was nothing to save or nothing was written. The changed flag is cleared in
// both cases once a save was tried, so the result is what tells them apart.
int CRecordsetView::SaveRecordListIfModified()
{
    if (!m_bLayoutChanged || !m_pRecordset)
        return 0;
    // The history comes first, so a typed statement, which gets no entry in the file, still keeps
    // its columns there.
    StoreLayoutInHistory();
    CZarnDoc* doc = GetOwnerDoc();
    const CString path = doc ? doc->GetProjectPath() : CString();
    CViewRequest* request = GetViewRequest();
    if (!m_strListName.IsEmpty()) {
        // The old entry goes before the new one is appended, so that the file does not gather
        // several layouts for one name.
        RemoveRecordListEntry(path, m_strListName, nullptr);
    } else if (request) {
        // A typed statement has no source to find its layout by.
        if (request->m_strSource.IsEmpty()) {
            m_bLayoutChanged = 0;
            return 0;
        }
        RemoveRecordListEntry(path, CString(), request);
    }
    const int written = AppendRecordListEntry(m_strListName.IsEmpty() ? request : nullptr);
    m_bLayoutChanged = 0;
    return written;
}

// Texts that are no value of their parameter's type leave it unset.
CDaoRecordset* CRecordsetView::OpenWithStoredTexts(CDaoQueryDef& query, const CStringArray& paramTexts)
{
    // Texts and parameters are matched by position up to the shorter of the two: three texts for a
    // query with two parameters set the first two.
    for (int i = 0; i < paramTexts.GetSize() && i < query.GetParameterCount(); ++i) {
        COleVariant value;
        if (TextToVariant(paramTexts[i], value, query.Parameters()[i].m_nType, CString(), CString(), TRUE, FALSE))
            query.SetParamValue(i, value);
    }
    // The texts are kept because SerializeParams stores the bound values when this array is not
    // empty.
    m_arrParamValues.Copy(paramTexts);
    // The pointer owns the record set until Open has succeeded, so an exception from Open deletes
    // it. After release it belongs to the caller.
    auto opened = std::make_unique<CZarnRecordset>(query.m_pDatabase);
    opened->Open(&query, dbOpenDynaset, m_nOpenOptions);
    return opened.release();
}

// Opens the records for a layout already loaded, in one of three ways: by the saved query's name,
// by the statement with stored values, or by the statement alone. An exception is reported and
// leaves records null, which empties the view.
BOOL CRecordsetView::OpenListRecordset(const CString& queryName, const CStringArray& paramTexts,
                                       CViewRequest* request, BOOL reportEmpty)
{
    CZarnDoc* doc = GetOwnerDoc();
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    if (!database || database->IsClosed())
        return FALSE;
    CDaoRecordset* records = nullptr;
    // A saved list binds its values by position.
    m_arrParamNames.RemoveAll();
    try {
        CDaoDatabase& db = database->GetDaoDatabase();
        if (!queryName.IsEmpty()) {
            CDaoQueryDef query(&db);
            query.Open(queryName);
            records = OpenWithStoredTexts(query, paramTexts);
        } else if (paramTexts.GetSize() > 0) {
            // A statement opened with values: they were stored in its order.
            if (request)
                request->m_strSql = m_strListSql;
            CDaoQueryDef query(&db);
            // A null name makes a temporary query that is not saved in the database. It is there
            // to take the values and to tell the parameter names.
            query.Create(nullptr, m_strListSql);
            for (int p = 0; p < query.GetParameterCount(); ++p)
                m_arrParamNames.Add(query.Parameters()[p].m_strName);
            records = OpenWithStoredTexts(query, paramTexts);
        } else {
            if (request)
                request->m_strSql = m_strListSql;
            records = database->OpenRecordset(dbOpenDynaset, m_strListSql, m_nOpenOptions, nullptr, nullptr);
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_LIST_OUT_OF_MEMORY);
    }
    if (!records) {
        EmptyView();
        return FALSE;
    }
    // The loaded columns stay; the attach drops them when they no longer fit.
    if (!AttachRecordset(records, FALSE, reportEmpty, nullptr, FALSE))
        return FALSE;
    // A list based on a saved query leaves m_strSql as the caller set it; the other two ways take
    // over the loaded statement.
    if (!queryName.IsEmpty())
        return TRUE;
    m_strSql = m_strListSql;
    return TRUE;
}

BOOL CRecordsetView::OpenRecordList(const CString& name, BOOL addToHistory)
{
    CWaitCursor wait;
    CMsgBatch batch;
    // An edited row has to be settled while its record set is still attached. If that is refused,
    // the list on show stays as it is.
    if (!SettlePendingRow())
        return FALSE;
    // The layout of the list on show is written now, since the load below replaces it.
    SaveRecordListIfModified();
    CZarnDoc* doc = GetOwnerDoc();
    if (!doc)
        return FALSE;
    // A list the user may not see opens nothing, whoever offered its name.
    if (doc->GetObjectRight(name, kSavedListKind, 0) == CUserInfo::RIGHT_NO_ACCESS) {
        ReportNoRight(name);
        EmptyView();
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    CStringArray texts;
    CString queryName;
    const int loaded = LoadRecordList(name, nullptr, &texts, &queryName);
    BOOL opened = FALSE;
    // Records need a source: a layout with neither a statement nor a query name counts as not
    // opened and ends with an empty view.
    if ((loaded && !m_strListSql.IsEmpty()) || !queryName.IsEmpty()) {
        m_strSql = m_strListSql;
        // This comes after the load, which sets m_nOpenOptions from the image and would wipe an
        // earlier change. Adding the option with | keeps the others: 0 becomes 4, and 4 stays 4.
        if (doc->GetObjectRight(name, kSavedListKind, 0) == CUserInfo::RIGHT_READ_ONLY)
            m_nOpenOptions |= kReadOnlyOption;
        opened = loaded && OpenListRecordset(queryName, texts, nullptr, TRUE);
    }
    if (!opened) {
        EmptyView();
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    if (addToHistory) {
        CViewRequest request;
        request.m_nKind = CViewRequest::KIND_RECORD_LIST;
        request.m_nOpenOptions = m_nOpenOptions;
        request.m_strProjectPath = doc->GetDatabaseProjectPath();
        request.m_strExtra = doc->GetSetPath();
        request.m_strSql = m_strSql;
        request.m_strQueryName = queryName;
        request.m_strTitle = m_strListName;
        // The entry gets an image of the list as opened, so that ReopenHistoryEntry can later
        // restore it without looking in the file.
        if (CViewRequest* entry = doc->AddQueryHistory(request)) {
            int size = 0;
            if (BYTE* image = LayoutToMemory(size))
                entry->SetBlob(image, size);
        }
    }
    ApplyPrintSettings();
    doc->SetMainWindowTitle(m_pRecordset ? m_strListName : CString());
    return TRUE;
}

// Without an image the request is opened the ordinary way. With one, the image supplies the
// columns and the source of the records, and the request supplies the open options.
BOOL CRecordsetView::OpenRequestLayout(CViewRequest& request, const BYTE* image, int size, BOOL reportEmpty)
{
    SaveRecordListIfModified();
    if (!image || size <= 0)
        return OpenRequest(request, reportEmpty, FALSE, FALSE, nullptr, nullptr);
    if (!SettlePendingRow())
        return FALSE;
    CZarnDoc* doc = GetOwnerDoc();
    if (!doc)
        return FALSE;
    CStringArray texts;
    CString queryName;
    if (!LayoutFromMemory(image, size, &texts, &queryName)) {
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    m_nFirstCol = 0;
    // The request's options replace those just read from the image, so this line has to follow
    // LayoutFromMemory. The user's right to a named list can then still add read-only.
    m_nOpenOptions = request.m_nOpenOptions;
    if (!m_strListName.IsEmpty()
        && doc->GetObjectRight(m_strListName, kSavedListKind, 0) == CUserInfo::RIGHT_READ_ONLY)
        m_nOpenOptions |= kReadOnlyOption;
    if (!OpenListRecordset(queryName, texts, &request, reportEmpty)) {
        doc->SetMainWindowTitle(CString());
        return FALSE;
    }
    ApplyPrintSettings();
    doc->SetMainWindowTitle(m_strListName.IsEmpty() ? request.m_strTitle : m_strListName);
    return TRUE;
}

BOOL CRecordsetView::ReopenHistoryEntry(CViewRequest& request)
{
    const BOOL opened = OpenRequestLayout(request, request.m_pBlob, request.m_nBlobSize, TRUE);
    // The list was deleted or renamed since: the layout stays, unnamed.
    CNavTree* tree = ShownNavigatorTree();
    // The name is dropped just when a navigator tree is there to ask; without one it stays. Once
    // unnamed, the list is saved under its request and not under the old name.
    if (opened && !m_strListName.IsEmpty() && tree && !tree->HasItemAtPath(m_strListName, kListCategory))
        m_strListName.Empty();
    return opened;
}

void CRecordsetView::SaveRecordListAs()
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!m_pRecordset || !doc)
        return;
    CMsgBatch batch;
    CDlgNameReclist dialog(m_strListName, m_strListTip, doc, this);
    dialog.m_nIcon = m_nListIcon;
    if (dialog.DoModal() != IDOK || dialog.m_strName.IsEmpty())
        return;
    const CString newName = dialog.m_strName;
    // Keeping the present name is no clash, so a new tip or icon can be saved without renaming the
    // list.
    if (newName != m_strListName && RecordListNameExists(newName)) {
        AfxMessageBox(RecordListExistsText(newName), MB_OK);
        return;
    }
    const WORD newIcon = WORD(dialog.m_nIcon);
    if (newName == m_strListName && dialog.m_strTip == m_strListTip && newIcon == m_nListIcon)
        return;
    // Name and icon are copied before the members change, because the old entry and the navigator
    // item are found by them.
    const CString oldName = m_strListName;
    const WORD oldIcon = m_nListIcon;
    // SaveRecordListIfModified removes an entry by the new name, so after a renaming the old one
    // has to be removed here.
    if (!oldName.IsEmpty())
        RemoveRecordListEntry(doc->GetProjectPath(), oldName, nullptr);
    m_strListName = newName;
    m_strListTip = dialog.m_strTip;
    m_nListIcon = newIcon;
    // A new name, tip or icon does not set the flag by itself, and without it the save below would
    // return at once.
    m_bLayoutChanged = 1;
    if (!SaveRecordListIfModified())
        return;
    // The navigator, the document's list of names and the window title follow once an entry has
    // been written.
    UpdateNavigatorAfterSave(oldName, oldIcon);
    doc->RemoveRecordListName(oldName);
    doc->AddRecordListName(m_strListName, m_strListTip);
    doc->SetMainWindowTitle(m_strListName);
}

// Passes the old name and icon along with the new ones, and does nothing when no navigator tree is
// shown.
void CRecordsetView::UpdateNavigatorAfterSave(const CString& oldName, WORD oldIcon)
{
    if (CNavTree* tree = ShownNavigatorTree())
        tree->ShowSavedObject(CNavTree::kRecordList, oldName, oldIcon, m_strListName, m_nListIcon);
}
