/*
 * Builds a list of the project's objects with the user's right on each, and turns the edited list
 * back into the user's entries. FillObjects walks the document's categories and the project's
 * stored lists; AddRow looks up each right and extends m_kinds and m_keys in step with the rows. A
 * choice changes only the text in the right column, and CollectRights later derives the codes from
 * those texts. SetDocument has to come before FillObjects, and rows must keep their insertion
 * order or the parallel arrays no longer match.
 */
#include "dialogs/AccessListCtrl.h"

#include "db/UserInfo.h"
#include "project/DesignDefinitions.h"
#include "project/RecordListFile.h"
#include "project/SavedQueryFile.h"
#include "project/TrendConditionFile.h"
#include "project/ZarnDoc.h"
#include "db/DesignListBlob.h"
#include "platform/core/StringTable.h"

namespace {

constexpr UINT IDS_READ_WRITE = 561;
constexpr UINT IDS_READ_ONLY = 562;
constexpr UINT IDS_NO_ACCESS = 563;
constexpr UINT IDS_TABLE = 466;
constexpr UINT IDS_VIEW = 467;
constexpr UINT IDS_STATISTICS = 468;
constexpr UINT IDS_EVENT = 469;
constexpr UINT IDS_TREND = 495;
constexpr UINT IDS_RECORD_LIST = 514;
constexpr UINT IDS_SAVED_QUERY = 696;
constexpr char kDetailView[] = "(从视图)";
constexpr char kPredefinedQuery[] = "预定义查询";
constexpr const char* kMiddleRights[] = {"只能添加", "只能更改", "只能删除", "添加更改", "添加删除", "更改删除"};
constexpr DWORD kAccessQueryKind = 0x5000;
constexpr DWORD kAccessTrendKind = 0x9000;
constexpr DWORD kAccessRecordListKind = 0xA000;
constexpr DWORD kAccessSavedQueryKind = 0xB000;
constexpr int kQueryCells = 8;
constexpr DWORD kCategoryMask = 0xF000;

CString AccessUtf(const char* s) { return CString::FromUtf8(s); }

} // namespace

// A text's position in m_rightTexts is its right code: 0 read-write, 1 read-only, 2 to 7 the
// middle rights, 8 no access. Reordering the texts would change the meaning of codes already
// stored.
CAccessListCtrl::CAccessListCtrl()
{
    m_rightTexts.Add(LoadStringById(IDS_READ_WRITE));
    m_rightTexts.Add(LoadStringById(IDS_READ_ONLY));
    for (const char* text : kMiddleRights)
        m_rightTexts.Add(AccessUtf(text));
    m_rightTexts.Add(LoadStringById(IDS_NO_ACCESS));
}

// Kinds are compared by category bits only, so 0x1200 and 0x1000 both count as 0x1000. The key
// then separates two rows that share name and category, as the two rows of a master-detail view
// do.
WORD CAccessListCtrl::GetEntryRight(const CString& name, DWORD kind, WORD key) const
{
    if (!m_pUser)
        return 0;
    for (int i = 0; i < m_pUser->m_objectNames.GetSize(); ++i)
        if (m_pUser->m_objectNames[i] == name && (m_pUser->m_objectKinds[i] & kCategoryMask) == (kind & kCategoryMask)
            && m_pUser->m_objectKeys[i] == key)
            return m_pUser->m_objectRights[i];
    return 0;
}

void CAccessListCtrl::AddRow(const CString& name, const CString& category, DWORD kind, WORD key)
{
    const int row = InsertItem(GetItemCount(), name);
    SetItemText(row, 1, category);
    WORD right = GetEntryRight(name, kind, key);
    // Codes past the last text, 9 and up, are shown as code 0, which keeps the index inside
    // m_rightTexts.
    if (right >= m_rightTexts.GetSize())
        right = 0;
    SetItemText(row, kRightColumn, m_rightTexts[right]);
    m_kinds.Add(kind);
    m_keys.Add(key);
}

void CAccessListCtrl::FillObjects()
{
    // Rows and both arrays are emptied together, because CollectRights indexes the arrays by row
    // number.
    DeleteAllItems();
    m_kinds.RemoveAll();
    m_keys.RemoveAll();
    if (!m_pDoc)
        return;
    // Columns are inserted once, so refilling does not add them again. A client 600 wide gives
    // each column 200, which puts the untitled fourth just past the right edge.
    if (!m_bColumns) {
        CRect client;
        GetClientRect(&client);
        const int third = client.Width() / 3;
        const char* titles[] = {"对象名称", "对象类别", "访问权限", ""};
        for (int c = 0; c < 4; ++c)
            InsertColumn(c, AccessUtf(titles[c]), LVCFMT_LEFT, third);
        m_bColumns = TRUE;
    }
    const CDesignCategory& tables = m_pDoc->GetTables();
    for (int i = 0; i < tables.GetCount(); ++i)
        AddRow(tables.m_names[i], LoadStringById(IDS_TABLE), tables.m_kinds[i], 0);
    const CDesignCategory& views = m_pDoc->GetViews();
    for (int i = 0; i < views.GetCount(); ++i) {
        AddRow(views.m_names[i], LoadStringById(IDS_VIEW), views.m_kinds[i], 0);
        // A master-detail view takes two rows under one name, key 0 for the view and key 1 for the
        // marked row, so each holds its own right.
        if (views.m_kinds[i] == kMasterDetailView)
            AddRow(views.m_names[i], LoadStringById(IDS_VIEW) + AccessUtf(kDetailView), kMasterDetailView, 1);
    }
    const CDesignCategory& statistics = m_pDoc->GetStatistics();
    for (int i = 0; i < statistics.GetCount(); ++i)
        AddRow(statistics.m_names[i], LoadStringById(IDS_STATISTICS), statistics.m_kinds[i], 0);
    const CDesignCategory& events = m_pDoc->GetEvents();
    for (int i = 0; i < events.GetCount(); ++i)
        AddRow(events.m_names[i], LoadStringById(IDS_EVENT), events.m_kinds[i], 0);
    DWORD size = 0;
    const void* blob = m_pDoc->GetDefinitions().FindKind(CDesignDefinitions::QUERIES, &size);
    CStringArray cells;
    // Each query takes eight cells with its name first. With 20 cells, rows come from cells 0 and
    // 8, and the incomplete group at 16 is ignored.
    if (blob && ReadQueryList(blob, size, cells))
        for (int i = 0; i + kQueryCells <= cells.GetSize(); i += kQueryCells)
            AddRow(cells[i], AccessUtf(kPredefinedQuery), kAccessQueryKind, 0);
    const CString project = m_pDoc->GetProjectPath();
    CStringArray names;
    if (ReadTrendNames(project, names, nullptr, nullptr, nullptr, FALSE) > 0)
        for (int i = 0; i < names.GetSize(); ++i)
            AddRow(names[i], LoadStringById(IDS_TREND), kAccessTrendKind, 0);
    // Emptied before reuse, so that trend names cannot be listed again as record lists.
    names.RemoveAll();
    if (ReadRecordListNames(project, names, nullptr, nullptr, nullptr, FALSE) > 0)
        for (int i = 0; i < names.GetSize(); ++i)
            AddRow(names[i], LoadStringById(IDS_RECORD_LIST), kAccessRecordListKind, 0);
    names.RemoveAll();
    if (ReadSavedQueryList(project, names, nullptr, nullptr, nullptr, FALSE))
        for (int i = 0; i < names.GetSize(); ++i)
            AddRow(names[i], LoadStringById(IDS_SAVED_QUERY), kAccessSavedQueryKind, 0);
}

// Finds the code by comparing texts, so the nine texts must differ from each other: of two equal
// ones the lower code would win.
int CAccessListCtrl::GetRowRight(int row) const
{
    const CString text = GetItemText(row, kRightColumn);
    for (int i = 0; i < m_rightTexts.GetSize(); ++i)
        if (m_rightTexts[i] == text)
            return i;
    return 0;
}

void CAccessListCtrl::SetRowRight(int row, int right)
{
    if (row >= 0 && row < GetItemCount() && right >= 0 && right < m_rightTexts.GetSize())
        SetItemText(row, kRightColumn, m_rightTexts[right]);
}

void CAccessListCtrl::CollectRights()
{
    if (!m_pUser)
        return;
    // Clearing first lets the four arrays grow together from the start, so that one index
    // describes one object in all of them, as GetEntryRight expects.
    m_pUser->ClearEntries();
    for (int row = 0; row < GetItemCount(); ++row) {
        m_pUser->m_objectNames.Add(GetItemText(row, 0));
        m_pUser->m_objectKinds.Add(m_kinds[row]);
        m_pUser->m_objectKeys.Add(m_keys[row]);
        m_pUser->m_objectRights.Add(WORD(GetRowRight(row)));
    }
}

void CAccessListCtrl::ShowRightChoices(int row) { ShowDropButton(row, kRightColumn, m_rightTexts); }

// The chosen index is the right code itself, because ShowRightChoices offers m_rightTexts
// unchanged.
void CAccessListCtrl::OnCellChoice(int row, int index, const CString&) { SetRowRight(row, index); }
