/*
 * Shows one of four kinds of design definition as a list with columns, and keeps it in step with
 * the document and the project window's property page. ShowList stores the list being left,
 * rebuilds the columns and fills the rows from the document's blob; StoreList writes them back
 * when m_bModified is set. A focused row travels through OnRowFocused and ShowRowInGrid to the
 * property pane, and ApplyRow brings the edited row back after checking it for clashes. m_nKind
 * selects the entry in the per-kind tables, so work on the old kind has to come before
 * SetupColumns or ClearList changes it.
 */
#include "explorer/ZarnListView.h"

#include "db/DesignListBlob.h"
#include "db/ODBCPreConnect.h"
#include "project/DesignDefinitions.h"
#include "project/ZarnDoc.h"
#include "explorer/DlgNewName.h"
#include "explorer/ListUndoRecord.h"
#include "explorer/PropertyPane.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/ChoiceListWnd.h"
#include "forms/StatusPaneText.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "units/UndoReplaying.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CZarnListView, CView)

namespace {

constexpr UINT kListCtrlId = 1;
constexpr int kDefaultColumnWidth = 120;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_DEFINITION_CONFLICT = 420;
// Page kinds of the project window's property pane.
constexpr int kEmptyPage = 1;
// Indexed by kind - 1, like the other per-kind tables. The values must match
// CZarnDockWnd::PageKind: kPageRelation, kPageQuery, kPageTrigger1 and kPageTrigger2.
constexpr int kListPages[] = {3, 4, 6, 7};
constexpr int kHelpTopics[] = {651, 653, 652, 652};
constexpr DWORD kKeys[] = {CDesignDefinitions::RELATIONS, CDesignDefinitions::QUERIES,
                           CDesignDefinitions::TRIGGERS_FIRST, CDesignDefinitions::TRIGGERS_SECOND};

const char* const kRelationTitles[] = {"关系名称", "主表", "主键标", "外表", "外键标", "对应关系", "级联删除", "级联更新"};
const char* const kQueryTitles[] = {"查询名称", "条件", "排序", "框架", "定制条件", "位置", "图标", "提示"};
const char* const kTrigger1Titles[] = {"名称",     "类型",     "主动表",   "被动表",   "触发字段", "主动值",
                                       "被动字段", "被动结果", "自动添加", "被动保护", "报警条件", "报警文本"};
const char* const kTrigger2Titles[] = {"名称",     "类型",     "主动表",   "主动条件", "主动文本", "更新表达",
                                       "必须满足", "条件检测", "被动表",   "被动条件", "被动文本", "更新表达",
                                       "必须满足", "条件检测", "被动保护", "优先级别", "间接屏蔽"};

struct KindColumns {
    const char* const* titles;
    int count;
};
// Each count must equal the length of its title array. The constructor sizes the remembered widths
// by it, and SetupColumns reads that many titles.
constexpr KindColumns kColumns[] = {{kRelationTitles, 8}, {kQueryTitles, 8}, {kTrigger1Titles, 12}, {kTrigger2Titles, 17}};

// The columns that make two definitions the same one (none for queries).
constexpr int kRelationKeys[] = {1, 3};
constexpr int kTrigger1Keys[] = {1, 3, 2, 6};
constexpr int kTrigger2Keys[] = {1, 8, 2, 3, 9, 11, 5};

const char kSortAscending[] = "SORTASCENDING";
const char kSortDescending[] = "SORTDESCENDING";

// A local static is built on first use, so the source can be set at any point of start-up. Until
// it is set, ProjectWindow returns null and the list works without a grid.
CZarnListView::ProjectWindowSource& WindowSource()
{
    static CZarnListView::ProjectWindowSource source;
    return source;
}

BOOL IsListKind(int kind) { return kind >= CZarnListView::kRelations && kind <= CZarnListView::kTriggers2; }

// The sort keys' texts compared as unsigned bytes; the direction rides in the last key.
int CompareSortKeys(DWORD_PTR first, DWORD_PTR second, DWORD_PTR keysPointer)
{
    const auto* keys = reinterpret_cast<const CStringArray*>(keysPointer);
    const int last = int(keys->GetSize()) - 1;
    // The entry at last is the sort direction, not a row's text; an index that reaches it compares
    // as equal.
    if (int(first) >= last || int(second) >= last)
        return 0;
    const int order = std::strcmp((*keys)[int(first)].GetString(), (*keys)[int(second)].GetString());
    const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    return (*keys)[last] == kSortDescending ? -sign : sign;
}

} // namespace

// ---- the list control's events -----------------------------------------------------

void CDefinitionListCtrl::OnListItemFocused(int nItem) { m_owner.OnRowFocused(nItem); }
void CDefinitionListCtrl::OnListHeaderClick(int nCol) { m_owner.SortByColumn(nCol); }
void CDefinitionListCtrl::OnListContextMenu(CPoint screen) { m_owner.OnContextMenuAt(screen); }
void CDefinitionListCtrl::OnListFocus() { m_owner.OnListGotFocus(); }

BOOL CDefinitionListCtrl::OnListKeyDown(UINT nChar)
{
    if (nChar != VK_DELETE)
        return FALSE;
    m_owner.OnDeleteItem();
    return TRUE;
}

// ---- construction -------------------------------------------------------------------

CZarnListView::CZarnListView() : m_list(*this)
{
    // Zero means that no width is remembered yet; SetupColumns tests for it.
    for (int k = 0; k < kKindCount; ++k)
        m_widths[k].assign(size_t(kColumns[k].count), 0);
    MapListCommands();
}

CZarnListView::~CZarnListView()
{
    delete m_pSortKeys;
}

void CZarnListView::SetProjectWindowSource(ProjectWindowSource source) { WindowSource() = std::move(source); }

int CZarnListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, kListCtrlId))
        return -1;
    m_list.ShowWindow(SW_SHOW);
    return 0;
}

void CZarnListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size that arrives while the list has no window is ignored.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(CRect(0, 0, cx, cy), TRUE);
}

void CZarnListView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
}

CZarnDoc* CZarnListView::Doc() const { return dynamic_cast<CZarnDoc*>(GetDocument()); }

CZarnDockWnd* CZarnListView::ProjectWindow(BOOL show) const
{
    return WindowSource() ? WindowSource()(show) : nullptr;
}

DWORD CZarnListView::GetDefinitionKey() const { return IsListKind(m_nKind) ? kKeys[m_nKind - 1] : 0; }

BOOL CZarnListView::GetHelpTopic(int* id) const
{
    if (!IsListKind(m_nKind) || !id)
        return FALSE;
    *id = kHelpTopics[m_nKind - 1];
    return TRUE;
}

// ---- the list and the document ------------------------------------------------------

void CZarnListView::ClearList()
{
    // This discards the rows without storing them; callers that want to keep edits call StoreList
    // first.
    m_list.DeleteAllItems();
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    // With no kind set, StoreList, SaveColumnWidths and ShowRowInGrid return early, so an empty
    // list cannot overwrite a stored definition.
    m_nKind = kNone;
}

void CZarnListView::SetupColumns(int kind)
{
    ClearList();
    if (!IsListKind(kind))
        return;
    const KindColumns& columns = kColumns[kind - 1];
    const std::vector<int>& widths = m_widths[kind - 1];
    // The first width speaks for the whole set, since SaveColumnWidths records the columns
    // together. A first column dragged to zero width therefore brings back the default for all of
    // them.
    const BOOL remembered = widths[0] > 0;
    for (int i = 0; i < columns.count; ++i)
        m_list.InsertColumn(i, CString::FromUtf8(columns.titles[i]), LVCFMT_CENTER,
                            remembered ? widths[size_t(i)] : kDefaultColumnWidth);
    m_nColumns = columns.count;
    // No column is sorted yet, so the first click on a heading sorts ascending.
    m_nSortColumn = -1;
    m_nKind = kind;
    m_bSortAscending = TRUE;
}

void CZarnListView::SaveColumnWidths()
{
    if (!IsListKind(m_nKind) || m_list.GetColumnCount() == 0)
        return;
    std::vector<int>& widths = m_widths[m_nKind - 1];
    for (int i = 0; i < int(widths.size()) && i < m_list.GetColumnCount(); ++i)
        widths[size_t(i)] = m_list.GetColumnWidth(i);
}

void CZarnListView::ShowList(int kind, CZarnDoc* doc, BOOL fresh)
{
    if (!doc || !IsListKind(kind))
        return;
    if (kind != m_nKind) {
        // GetDefinitionKey follows m_nKind, so this exchange must run before SetupColumns to use
        // the key of the kind being left. A fresh list skips it.
        if (IsListKind(m_nKind) && !fresh)
            doc->ExchangeUndoLog(CString(), GetDefinitionKey(), TRUE, FALSE);
        // Widths and rows are read from the control, which SetupColumns empties; both have to be
        // saved before it.
        SaveColumnWidths();
        StoreList(doc);
        SetupColumns(kind);
        DWORD size = 0;
        // The same call now yields the new kind's key, because SetupColumns has set m_nKind.
        const void* blob = doc->FindDefinitionBlob(GetDefinitionKey(), &size);
        FillList(blob, size);
        doc->ExchangeUndoLog(CString(), GetDefinitionKey(), FALSE, FALSE);
    } else if (fresh) {
        doc->ExchangeUndoLog(CString(), GetDefinitionKey(), FALSE, FALSE);
    }
    // The grid is filled explicitly, since selecting a row that already has the focus reports
    // nothing. With an empty list SelectRow does nothing and ShowRowInGrid shows the empty page.
    SelectRow(0);
    ShowRowInGrid(FALSE);
}

BOOL CZarnListView::StoreList(CZarnDoc* doc)
{
    if (!IsListKind(m_nKind) || !doc)
        return FALSE;
    // Nothing to write counts as success; the document's blob is left as it is.
    if (!m_bModified)
        return TRUE;
    try {
        // The cells go in row after row as one flat array: two relations of 8 columns make 16
        // cells, and the second one's name is cell 8. FillList reads them back in the same order.
        CStringArray cells;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            cells.Append(RowCells(r));
        DWORD size = 0;
        void* blob = WriteStringTableBlob(m_nColumns, cells, &size);
        doc->SetDefinitionBlob(blob, size, GetDefinitionKey());
        // Cleared only once the document has the blob; after an exception the flag stays set and a
        // later call tries again.
        m_bModified = FALSE;
        return TRUE;
    } catch (CMemoryException* e) {
        // CMemoryException derives from CException, so its handler must stand first to be reached.
        // It reports the failure to the user, while other exceptions show only in the FALSE
        // result.
        e->Delete();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

void CZarnListView::StoreAndClear(CZarnDoc* doc)
{
    // ClearList must come last: it deletes the columns and rows that the two calls before it read.
    SaveColumnWidths();
    StoreList(doc);
    ClearList();
}

BOOL CZarnListView::FillList(const void* blob, DWORD size)
{
    int columns = 0;
    CStringArray cells;
    // Without a readable table the list keeps its headings and gets no rows.
    if (!ReadStringTableBlob(Doc(), blob, size, &columns, cells) || columns <= 0)
        return FALSE;
    // From here on the stored table's column count applies, not the one SetupColumns took from the
    // titles; RowCells and StoreList use it.
    m_nColumns = columns;
    // Cells that do not fill a whole row are dropped: 18 cells in 8 columns give two rows.
    const int rows = int(cells.GetSize()) / columns;
    for (int r = 0; r < rows; ++r) {
        const int row = m_list.InsertItem(r, cells[r * columns]);
        for (int c = 1; c < columns; ++c)
            m_list.SetItemText(row, c, cells[r * columns + c]);
    }
    // Filling the list is no edit, so it must not cause the document to be written.
    m_bModified = FALSE;
    return TRUE;
}

CString CZarnListView::GetCellText(int row, int column) const { return m_list.GetItemText(row, column); }

CStringArray CZarnListView::RowCells(int row) const
{
    CStringArray cells;
    for (int c = 0; c < m_nColumns; ++c)
        cells.Add(GetCellText(row, c));
    return cells;
}

void CZarnListView::SetRowTexts(int row, const CStringArray& cells)
{
    // The shorter of the two counts ends the loop; cells of the row beyond it keep their text.
    for (int c = 0; c < m_nColumns && c < cells.GetSize(); ++c)
        m_list.SetItemText(row, c, cells[c]);
}

int CZarnListView::FindRowByName(const CString& name) const
{
    // An exact comparison, letter case included, unlike the name check in ApplyRow. The first
    // match wins, and -1 means none.
    for (int r = 0; r < m_list.GetItemCount(); ++r)
        if (GetCellText(r, 0) == name)
            return r;
    return -1;
}

// ---- the current row ------------------------------------------------------------------

void CZarnListView::SelectRow(int row)
{
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    // The list may have several rows selected; the others are deselected so that one remains. Each
    // search starts after r, so clearing r does not disturb the walk.
    for (int r = m_list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_list.GetNextItem(r, LVNI_SELECTED))
        if (r != row)
            m_list.SetItemState(r, 0, LVIS_SELECTED);
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Focusing a row that had the focus already reports nothing.
    m_nCurrentRow = row;
}

void CZarnListView::OnRowFocused(int row)
{
    // A negative row means that no row has the focus; the current row is then kept.
    if (row < 0)
        return;
    m_nCurrentRow = row;
    ShowRowInGrid(FALSE);
    ShowRowStatus();
}

void CZarnListView::ShowRowStatus()
{
    CString text;
    // Rows count from 0 inside and from 1 for the user: row 0 shows as 1. An empty list clears the
    // pane text.
    if (m_list.GetItemCount() > 0)
        text.Format("%s%d", CString::FromUtf8("行：").GetString(), m_nCurrentRow + 1);
    SetStatusPaneText(text);
}

void CZarnListView::ShowRowInGrid(BOOL numberOnly)
{
    CZarnDockWnd* dock = ProjectWindow(FALSE);
    if (!dock || !dock->GetSafeHwnd() || !IsListKind(m_nKind))
        return;
    const int rows = m_list.GetItemCount();
    // The page is chosen before the row is handed over, so that the pane already shows this kind
    // when ShowListRow is called.
    dock->SelectPage(rows == 0 ? kEmptyPage : kListPages[m_nKind - 1]);
    if (rows == 0 || m_nCurrentRow < 0 || m_nCurrentRow >= rows)
        return;
    CStringArray row;
    CString number;
    number.Format("%d", m_nCurrentRow + 1);
    // The one-based row number goes in front, which moves the cells up by one: for the third
    // relation the array starts with "3", and its name is element 1.
    row.Add(number);
    row.Append(RowCells(m_nCurrentRow));
    if (IPropertyPane* pane = dock->GetPropertyPane())
        pane->ShowListRow(m_nKind, row, numberOnly);
}

// ---- applying the grid's edit -----------------------------------------------------------

BOOL CZarnListView::ConflictsWithDefinition(int kind, const CStringArray& cells, int except) const
{
    const int* keys = nullptr;
    int count = 0;
    // Two relations clash when columns 1 and 3 both agree, even under different names. Kinds
    // without keys never clash here.
    if (kind == kRelations) {
        keys = kRelationKeys;
        count = int(std::size(kRelationKeys));
    } else if (kind == kTriggers1) {
        keys = kTrigger1Keys;
        count = int(std::size(kTrigger1Keys));
    } else if (kind == kTriggers2) {
        keys = kTrigger2Keys;
        count = int(std::size(kTrigger2Keys));
    }
    if (!keys)
        return FALSE;
    for (int r = 0; r < m_list.GetItemCount(); ++r) {
        // The edited row would match its own unchanged key cells, so it is left out.
        if (r == except)
            continue;
        BOOL same = TRUE;
        // The loop ends at the first key that differs. A key column missing from cells counts as
        // different.
        for (int i = 0; i < count && same; ++i)
            same = keys[i] < cells.GetSize() && GetCellText(r, keys[i]) == cells[keys[i]];
        if (same)
            return TRUE;
    }
    return FALSE;
}

BOOL CZarnListView::ApplyRow(int kind)
{
    CZarnDockWnd* dock = ProjectWindow(FALSE);
    IPropertyPane* pane = dock ? dock->GetPropertyPane() : nullptr;
    const int row = m_nCurrentRow;
    CStringArray cells;
    // The grid is asked for row + 1, the same one-based number ShowRowInGrid gave it. Nothing is
    // applied if the kind has changed, the row is gone or the pane yields no cells.
    if (kind != m_nKind || !pane || row < 0 || row >= m_list.GetItemCount()
        || !pane->GetListRow(kind, row + 1, cells) || cells.GetSize() == 0)
        return FALSE;
    // A row wider than the grid's keeps its further cells.
    for (int c = int(cells.GetSize()); c < m_nColumns; ++c)
        cells.Add(GetCellText(row, c));
    // The name is taken by another row when it differs from its name in
    // ASCII letter case only. The refusal keeps the current row, so that
    // the grid keeps the edit it shows.
    int named = m_list.FindItem(cells[0]);
    // The first hit may be the edited row itself. No earlier row matches then, so it is enough to
    // search on after it: with "A" in row 0 and "a" in row 2, editing row 0 finds 0, then 2, and
    // is refused.
    if (named == row)
        named = m_list.FindItem(cells[0], row);
    if (named >= 0) {
        AfxMessageBox(IDS_DEFINITION_CONFLICT, MB_OK);
        return FALSE;
    }
    // A free name is not enough: the key columns must also differ from those of the other rows.
    if (ConflictsWithDefinition(kind, cells, row)) {
        AfxMessageBox(IDS_DEFINITION_CONFLICT, MB_OK);
        return FALSE;
    }
    // Recorded while the list still holds the old texts; after SetRowTexts they would be gone.
    RecordListUndo(ListUndoRecord::kRowChanged, &row, &cells);
    SetRowTexts(row, cells);
    return TRUE;
}

// ---- sorting ------------------------------------------------------------------------------

void CZarnListView::SortByColumn(int column)
{
    if (column < 0 || column >= m_nColumns)
        return;
    if (!m_pSortKeys)
        m_pSortKeys = new CStringArray;
    m_pSortKeys->RemoveAll();
    // The comparison gets item data, not texts, so each row's data is set to its index in the key
    // array. Rows "b", "a", "c" get 0, 1, 2 and end up in the order 1, 0, 2. The texts are copies,
    // so rows moving during the sort cannot mix them up.
    for (int r = 0; r < m_list.GetItemCount(); ++r) {
        m_pSortKeys->Add(GetCellText(r, column));
        m_list.SetItemData(r, DWORD_PTR(r));
    }
    // A second click on the same heading reverses the order; another heading starts ascending
    // again.
    if (column == m_nSortColumn) {
        m_bSortAscending = !m_bSortAscending;
    } else {
        m_nSortColumn = column;
        m_bSortAscending = TRUE;
    }
    // Must be added after the row texts, as CompareSortKeys takes the last element for the
    // direction.
    m_pSortKeys->Add(m_bSortAscending ? kSortAscending : kSortDescending);
    // Cells compare as text, also where they hold numbers: "10" comes before "9".
    m_list.SortItems(CompareSortKeys, reinterpret_cast<DWORD_PTR>(m_pSortKeys));
    // The current row is the focused one wherever it went; the grid's number follows.
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    // If the focused row stayed in place, its number in the grid is still right.
    if (focused >= 0 && focused != m_nCurrentRow) {
        m_nCurrentRow = focused;
        ShowRowInGrid(TRUE);
    }
}
