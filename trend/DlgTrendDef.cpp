/*
 * Runs a three-page dialog that collects the definition of a trend chart: table, x axis, y fields,
 * period, condition and lines. Choosing a table loads its fields and keys and resets what depends
 * on them; choosing an x entry decides on date mode and, for a date key among several keys, lists
 * the master tables whose records can become lines. Enabled states are recomputed on idle
 * messages, so most handlers change data and leave the buttons alone. OnOK checks the input and
 * moves it into the result members, with BuildPeriod adding the date condition and the comparison
 * clues.
 */
#include "trend/DlgTrendDef.h"

#include "analysis/ReadableTables.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WaitCursor.h"
#include "recview/RecViewForDlg.h"
#include "units/FieldType.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT IDS_TREND_LIST_SEPARATOR = 421; // ";"
constexpr UINT IDS_TOO_MANY_TREND_LINES = 569; // "走势线个数不能大于%。"
constexpr RECT kTrendTabRect{8, 8, 632, 34};
constexpr int kTrendTextLimit = 500;
constexpr int kTrendTitleLimit = 500;
// Two Chinese characters of two bytes each and one blank make 5, so "累计 Sum" cut at 5 leaves
// "Sum". A new entry needs a word of the same length.
constexpr int kTrendStatisticWordBytes = 5; // the Chinese word and its blank
// Longest periods, in days, for the fine granularities. Seconds and minutes include their limit,
// hours do not: 365 days still allow hours, 366 do not.
constexpr int kTrendSecondsDays = 10, kTrendMinutesDays = 30, kTrendHoursDays = 366;
constexpr int kTrendCompareYearsMax = 5;

const char* const kTrendTabs[] = {"基本参数", "条件参数", "线索参数"};
// The order matters: SetDateMode preselects the first entry, and OnOK treats the last one as "no
// aggregate". New statistics belong between them.
const char* const kTrendStatistics[] = {"累计 Sum",  "均值 Avg",    "个数 Count", "最小 Min",   "最大 Max",
                                        "偏差 StDev", "偏差 StDevP", "方差 Var",   "方差 VarP", "纵坐标指定"};
const char kTrendDefaultTitle[] = "走势图";

// The controls of each page; the period's pickers and blanks show by their own rule.
const int kTrendPage0[] = {1341, CDlgTrendDef::IDC_TABLE, 1558, CDlgTrendDef::IDC_X_AXIS, CDlgTrendDef::IDC_PERIOD,
                           CDlgTrendDef::IDC_COMPARE, 1560, CDlgTrendDef::IDC_Y_CANDIDATES, 1561,
                           CDlgTrendDef::IDC_Y_TEXT, 1493, CDlgTrendDef::IDC_TITLE, CDlgTrendDef::IDC_DAY,
                           CDlgTrendDef::IDC_MONTH, CDlgTrendDef::IDC_QUARTER, CDlgTrendDef::IDC_YEAR,
                           CDlgTrendDef::IDC_WEEK, CDlgTrendDef::IDC_HOUR, CDlgTrendDef::IDC_MINUTE,
                           CDlgTrendDef::IDC_SECOND, CDlgTrendDef::IDC_STATISTIC, CDlgTrendDef::IDC_STATISTIC_LABEL,
                           1566, 1567};
const int kTrendPage1[] = {1344, CGeneralQueryForm::kControlId, 1570, CDlgTrendDef::IDC_CONDITION_TEXT};
const int kTrendPage2[] = {1562, CDlgTrendDef::IDC_MASTER, 1563, CDlgTrendDef::IDC_RECORDS,
                           CDlgTrendDef::IDC_ADD_LINE, CDlgTrendDef::IDC_REMOVE_LINE, 1564, CDlgTrendDef::IDC_LINES};

// Granularities by their radio, in radio order.
enum TrendGranularity { kTrendDay, kTrendMonth, kTrendQuarter, kTrendYear, kTrendWeek, kTrendHour, kTrendMinute,
                        kTrendSecond };

CString TrendSeparator() { return LoadStringById(IDS_TREND_LIST_SEPARATOR); }

// Empty pieces are kept, so "a;;b" gives "a", "" and "b", and an empty text gives one empty piece
// rather than no pieces. ListMasterTables depends on this when it counts fields.
std::vector<CString> SplitTrendList(const CString& text, char separator)
{
    std::vector<CString> parts;
    int start = 0;
    for (;;) {
        const int at = text.Find(separator, start);
        if (at < 0) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

CString JoinTrendList(const CStringArray& names, const CString& separator)
{
    CString joined;
    for (int i = 0; i < names.GetSize(); ++i)
        joined += (i ? separator : CString()) + names[i];
    return joined;
}

// The same conversion that AddTrendLine uses for key values, so dates are written alike in the
// period and in the line conditions.
CString TrendSqlDate(const COleDateTime& date) { return VariantToText(COleVariant(date), nullptr, nullptr, 1); }

} // namespace

// Only the routing is set up here. The controls are bound in OnInitDialog, once the dialog's
// window exists.
CDlgTrendDef::CDlgTrendDef(CZarnDoc* doc, CWnd* pParent) : CDialog(IDD, pParent), m_pDoc(doc)
{
    SetHelpTopic("::/Web/dlg_trend_def.txt");
    MapNotify(CBN_SELCHANGE, IDC_TABLE, &CDlgTrendDef::OnTableChosen);
    MapNotify(CBN_SELCHANGE, IDC_X_AXIS, &CDlgTrendDef::OnXChosen);
    MapNotify(CBN_EDITCHANGE, IDC_X_AXIS, &CDlgTrendDef::OnXTyped);
    MapNotify(CBN_SELCHANGE, IDC_MASTER, &CDlgTrendDef::OnMasterChosen);
    MapNotify(BN_CLICKED, IDC_PERIOD, &CDlgTrendDef::OnPeriodClicked);
    MapNotify(BN_CLICKED, IDC_ADD_LINE, &CDlgTrendDef::AddTrendLine);
    MapNotify(BN_CLICKED, IDC_REMOVE_LINE, &CDlgTrendDef::RemoveTrendLine);
    MapNotifyHdr(TCN_SELCHANGE, IDC_TABS, &CDlgTrendDef::OnTabChanged);
    MapNotifyHdr(CGeneralQueryForm::kChangedCode, CGeneralQueryForm::kControlId, &CDlgTrendDef::OnGridChanged);
    MapNotifyHdr(CRecViewForDlg::kNotifyDoubleClick, IDC_RECORDS, &CDlgTrendDef::OnRecordsNotify);
    m_lines.owner = this;
}

CDlgTrendDef::~CDlgTrendDef() = default;

BOOL CDlgTrendDef::OnInitDialog()
{
    m_tables.SubclassDlgItem(IDC_TABLE, this);
    m_xAxis.SubclassDlgItem(IDC_X_AXIS, this);
    m_masters.SubclassDlgItem(IDC_MASTER, this);
    m_statistics.SubclassDlgItem(IDC_STATISTIC, this);
    m_yCandidates.SubclassDlgItem(IDC_Y_CANDIDATES, this);
    m_start.SubclassDlgItem(IDC_START, this);
    m_end.SubclassDlgItem(IDC_END, this);
    m_lines.SubclassDlgItem(IDC_LINES, this);
    m_lines.SetLabelsEditable(TRUE);
    CDialog::OnInitDialog();
    m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, kTrendTabRect, this, IDC_TABS);
    for (int i = 0; i < 3; ++i)
        m_tabs.InsertItem(i, CString::FromUtf8(kTrendTabs[i]));
    for (const char* s : kTrendStatistics)
        m_statistics.AddString(CString::FromUtf8(s));
    // The record view is created visible, so it and the grid must exist before ShowPage(0) below,
    // which hides them until their page is chosen.
    CreateRecordView();
    ListTables();
    SetDateMode(FALSE);
    m_bDateMode = FALSE;
    SetDlgItemText(IDC_TITLE, CString::FromUtf8(kTrendDefaultTitle));
    m_grid.PlaceOver(this, IDC_GRID_PLACE);
    ShowPage(0);
    EnableControl(IDC_Y_TEXT, FALSE);
    return TRUE;
}

// The record view over its placeholder, in a scratch document that borrows
// the project's database.
void CDlgTrendDef::CreateRecordView()
{
    // Without a placeholder or a document there is no record view: m_pRecords stays null, and the
    // methods that use it test for that.
    CWnd* place = GetDlgItem(IDC_RECORDS_PLACE);
    if (!place || !m_pDoc)
        return;
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
    m_pScratchDoc = new CZarnDoc;
    // The database is lent, not handed over. It has to be detached again before the scratch
    // document is deleted, both when creation fails and in OnDestroy.
    m_pScratchDoc->SetDatabase(m_pDoc->GetDatabase());
    m_pScratchDoc->m_bAutoDelete = TRUE;
    auto* view = new CRecViewForDlg;
    CCreateContext context;
    context.m_pCurrentDoc = m_pScratchDoc;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP,
                      rect, this, IDC_RECORDS, &context)) {
        delete view;
        m_pScratchDoc->DetachDatabase();
        delete m_pScratchDoc;
        m_pScratchDoc = nullptr;
        return;
    }
    m_pRecords = view;
}

void CDlgTrendDef::OnDestroy()
{
    if (m_pRecords)
        m_pRecords->CloseRecordset();
    // The scratch document goes with its view; the database stays the project's.
    // The view's window goes after ours and takes the scratch document with it.
    if (m_pScratchDoc)
        m_pScratchDoc->DetachDatabase();
    // Both objects live on for a while, but messages can still reach WindowProc, so the pointers
    // are cleared to keep UpdateControls and the other handlers away from them.
    m_pRecords = nullptr;
    m_pScratchDoc = nullptr;
    CDialog::OnDestroy();
}

void CDlgTrendDef::ListTables()
{
    AddReadableTables(m_pDoc, m_tables);
    // Nothing is preselected; UpdateControls keeps the x axis disabled until the user picks a
    // table.
    m_tables.SetCurSel(-1);
}

// Hides the controls of the other pages and shows those of the given one, counted from 0. Ids
// without a window are skipped.
void CDlgTrendDef::ShowPage(int page)
{
    auto show = [this](const int* ids, size_t count, BOOL visible) {
        for (size_t i = 0; i < count; ++i)
            if (CWnd* w = GetDlgItem(ids[i]))
                w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(kTrendPage0, std::size(kTrendPage0), page == 0);
    show(kTrendPage1, std::size(kTrendPage1), page == 1);
    show(kTrendPage2, std::size(kTrendPage2), page == 2);
    if (m_grid.GetSafeHwnd())
        m_grid.ShowWindow(page == 1 ? SW_SHOW : SW_HIDE);
    if (m_pRecords)
        m_pRecords->ShowWindow(page == 2 ? SW_SHOW : SW_HIDE);
    if (page == 0) {
        ShowPeriodPickers();
    } else {
        for (int id : {IDC_START, IDC_END, IDC_START_BLANK, IDC_END_BLANK})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    }
    // Brings the tab into step when the page is set from code; after a click on a tab the two
    // already agree.
    if (m_tabs.GetSafeHwnd() && m_tabs.GetCurSel() != page)
        m_tabs.SetCurSel(page);
}

void CDlgTrendDef::OnTabChanged(NMHDR*, intptr_t*) { ShowPage(m_tabs.GetCurSel()); }

// The pickers show while 时间段 is checked and enabled, the blanks otherwise.
void CDlgTrendDef::ShowPeriodPickers()
{
    CWnd* period = GetDlgItem(IDC_PERIOD);
    const BOOL on = period && period->IsWindowEnabled() && IsDlgButtonChecked(IDC_PERIOD);
    for (int id : {IDC_START, IDC_END})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_START_BLANK, IDC_END_BLANK})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_HIDE : SW_SHOW);
}

void CDlgTrendDef::OnPeriodClicked() { ShowPeriodPickers(); }

// Resets the whole period group, whatever the mode was before: the user's granularity, period
// check and statistic are lost on each call. Turning it on starts with month and the first
// statistic.
void CDlgTrendDef::SetDateMode(BOOL on)
{
    // Relies on the radio ids being consecutive from IDC_DAY to IDC_SECOND.
    for (int id = IDC_DAY; id <= IDC_SECOND; ++id) {
        EnableControl(id, on);
        CheckDlgButton(id, 0);
    }
    if (on)
        CheckDlgButton(IDC_MONTH, 1);
    CheckDlgButton(IDC_PERIOD, 0);
    for (int id : {IDC_PERIOD, IDC_STATISTIC, IDC_STATISTIC_LABEL})
        EnableControl(id, on);
    // Has to follow the lines above, since it reads both the check and the enabled state of
    // IDC_PERIOD.
    ShowPeriodPickers();
    // With no selection OnOK leaves the aggregate empty.
    m_statistics.SetCurSel(on ? 0 : -1);
    m_bDateMode = on;
}

void CDlgTrendDef::EnableControl(int id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable);
}

CString CDlgTrendDef::ControlText(int id) const
{
    CString text;
    GetDlgItemText(id, text);
    return text;
}

// Gives the position of the first field with exactly this name, or -1. The same position serves
// m_fieldKinds and m_fieldFormats.
int CDlgTrendDef::FieldIndex(const CString& name) const
{
    for (int i = 0; i < m_fieldNames.GetSize(); ++i)
        if (m_fieldNames[i] == name)
            return i;
    return -1;
}

// An unknown field, or one beyond the end of the format list, gets an empty format.
CString CDlgTrendDef::FieldFormat(const CString& name) const
{
    const int i = FieldIndex(name);
    return i >= 0 && i < m_fieldFormats.GetSize() ? m_fieldFormats[i] : CString();
}

// Clears the master list together with its keys, the shown records and the lines, because line
// conditions name fields of the relation they were made from. The index returns to -1 so that
// choosing entry 0 again counts as a change in OnMasterChosen.
void CDlgTrendDef::ForgetMaster()
{
    m_masters.ResetContent();
    m_nMasterIndex = -1;
    m_masterKeys.clear();
    if (m_pRecords)
        m_pRecords->AttachRecordset(nullptr, TRUE, FALSE, nullptr, TRUE);
    m_lines.DeleteAllItems();
}

void CDlgTrendDef::OnTableChosen()
{
    const int sel = m_tables.GetCurSel();
    // Picking the same table again must not wipe what has been entered for it.
    if (sel == m_nTableIndex)
        return;
    m_nTableIndex = sel;
    CString table;
    if (sel >= 0)
        m_tables.GetLBText(sel, table);
    m_fieldNames.RemoveAll();
    m_fieldKinds.RemoveAll();
    m_fieldFormats.RemoveAll();
    m_keyNames.RemoveAll();
    m_keyTypes.RemoveAll();
    CWordArray editable, keyMarks;
    CPtrArray valueLists;
    // The arrays run parallel to m_fieldNames but may be shorter, so the loops below test each
    // index first. The lists in valueLists belong to this method, which deletes them while filling
    // the grid.
    if (m_pDoc && sel >= 0)
        m_pDoc->GetTableFieldDefs(table, &m_fieldNames, &m_keyNames, &m_keyTypes, nullptr, nullptr, &m_fieldKinds,
                                  nullptr, &m_fieldFormats, nullptr, &valueLists, &editable, &keyMarks, nullptr);
    // Numbers that are no key, bytes left out, are the values offered.
    m_yCandidates.ResetContent();
    // Emptied along with the y text below: SyncYText compares against it and would otherwise take
    // the old table's choice for the current one.
    m_strCheckedY.Empty();
    for (int i = 0; i < m_fieldNames.GetSize(); ++i) {
        const int dao = FieldKindToDaoType(i < m_fieldKinds.GetSize() ? m_fieldKinds[i] : 0);
        const BOOL key = i < keyMarks.GetSize() && keyMarks[i];
        if (!key && IsNumericDaoType(dao) && dao != dbByte)
            m_yCandidates.AddString(m_fieldNames[i]);
    }
    SetDlgItemText(IDC_Y_TEXT, CString());
    // The date keys, then all keys together when they are more than one date.
    m_xAxis.ResetContent();
    // Keys Day (a date) and Well give the entries "Day" and "Day;Well"; a single date key gives
    // just itself, and a single key of another type comes in through the joined entry. OnXChosen
    // counts on the joined entry being last.
    int dateKeys = 0;
    for (int i = 0; i < m_keyNames.GetSize(); ++i)
        if (i < m_keyTypes.GetSize() && m_keyTypes[i] == dbDate) {
            m_xAxis.AddString(m_keyNames[i]);
            ++dateKeys;
        }
    if (m_keyNames.GetSize() > 1 || (m_keyNames.GetSize() == 1 && dateKeys == 0))
        m_xAxis.AddString(JoinTrendList(m_keyNames, TrendSeparator()));
    m_xAxis.SetCurSel(-1);
    ForgetMaster();
    SetDateMode(FALSE);
    m_nXIndex = -2; // the list is new: any selection counts as a change
    // The selection was just cleared, so this run takes the first branch there: it empties the x
    // text and sets the index to -1.
    OnXChosen();
    // The condition grid takes every field but the long binary ones.
    CStringArray names, formats;
    std::vector<int> kinds, freeEntry;
    std::vector<std::vector<CString>> lists;
    for (int i = 0; i < m_fieldNames.GetSize(); ++i) {
        const int kind = i < m_fieldKinds.GetSize() ? m_fieldKinds[i] : 0;
        auto* list = static_cast<CStringList*>(i < valueLists.GetSize() ? valueLists[i] : nullptr);
        std::vector<CString> values;
        if (list)
            for (POSITION pos = list->GetHeadPosition(); pos;)
                values.push_back(list->GetNext(pos));
        // Deleted before the check below, since a field that the grid leaves out may have a value
        // list too.
        delete list;
        if (kind >= kFieldFormattedText && kind <= kFieldDocument)
            continue;
        names.Add(m_fieldNames[i]);
        kinds.push_back(kind);
        formats.Add(i < m_fieldFormats.GetSize() ? m_fieldFormats[i] : CString());
        lists.push_back(values);
        // A field without a mark of its own counts as 1.
        freeEntry.push_back(i < editable.GetSize() ? editable[i] : 1);
    }
    if (m_grid.GetSafeHwnd())
        m_grid.SetFields(names, kinds, formats, &lists, &freeEntry, nullptr, 1, 1);
}

// Decides by position in the list what the chosen entry means. A cleared selection just forgets
// the x text and leaves date mode and masters as they are.
void CDlgTrendDef::OnXChosen()
{
    const int sel = m_xAxis.GetCurSel();
    if (sel < 0) {
        m_strXText.Empty();
        m_nXIndex = -1;
        return;
    }
    if (sel == m_nXIndex)
        return;
    m_nXIndex = sel;
    m_xAxis.GetLBText(sel, m_strXText);
    // Must come before ListMasterTables, which appends to the lists emptied here.
    ForgetMaster();
    const int count = m_xAxis.GetCount();
    // With more than one entry the last is the joined key list, and those before it are date keys.
    // For "Day" and "Day;Well", entry 0 lists masters and turns date mode on, while entry 1 goes
    // on to the code below and turns it off.
    if (count > 1 && sel < count - 1) {
        ListMasterTables(m_strXText);
        SetDateMode(TRUE);
        return;
    }
    BOOL dateKey = FALSE;
    for (int i = 0; i < m_keyTypes.GetSize(); ++i)
        dateKey = dateKey || m_keyTypes[i] == dbDate;
    // A lone date key still gets date mode, but no masters: there is no other key left to tell
    // lines apart.
    SetDateMode(sel == 0 && dateKey && count == 1);
}

// The relations whose detail is this table and whose detail fields are the
// other keys: their master tables give the trend lines.
void CDlgTrendDef::ListMasterTables(const CString& dateField)
{
    if (!m_pDoc)
        return;
    CStringArray pairs, mainKeys, foreignKeys;
    m_pDoc->GetRelationDefs(pairs, &mainKeys, nullptr, &foreignKeys);
    CString table;
    m_tables.GetLBText(m_tables.GetCurSel(), table);
    // Names come in twos, master first and detail second, while the key arrays hold one entry per
    // relation; hence r / 2.
    for (int r = 0; r + 1 < pairs.GetSize(); r += 2) {
        const int i = r / 2;
        if (pairs[r + 1] != table || i >= foreignKeys.GetSize() || i >= mainKeys.GetSize())
            continue;
        const std::vector<CString> detail = SplitTrendList(foreignKeys[i], ';');
        // The date key is the one left out. With keys Day, Well and Layer the relation needs two
        // detail fields, as in "Well;Layer".
        if (int(detail.size()) != m_keyNames.GetSize() - 1)
            continue;
        BOOL accepted = TRUE;
        for (const CString& field : detail) {
            BOOL isKey = FALSE;
            for (int k = 0; k < m_keyNames.GetSize(); ++k)
                isKey = isKey || m_keyNames[k] == field;
            accepted = accepted && isKey && field != dateField;
        }
        if (!accepted)
            continue;
        m_masters.AddString(pairs[r]);
        // Added in step with m_masters, so that one index finds both the table and its key fields.
        m_masterKeys.emplace_back(mainKeys[i], foreignKeys[i]);
    }
    if (m_masters.GetCount() > 0) {
        m_masters.SetCurSel(0);
        // Selecting from code sends no CBN_SELCHANGE, so the handler is called directly.
        OnMasterChosen();
    }
}

void CDlgTrendDef::OnXTyped()
{
    const CString text = m_xAxis.GetEditText();
    const int match = m_xAxis.FindStringExact(-1, text);
    if (match >= 0) {
        CString entry;
        m_xAxis.GetLBText(match, entry);
        // FindStringExact ignores case, so the text is compared once more. Only an exact match is
        // treated as a choice from the list.
        if (entry == text) {
            m_xAxis.SetCurSel(match);
            m_xAxis.SetEditText(text);
            OnXChosen();
            return;
        }
    }
    m_strXText = text;
    // No entry is chosen now, so picking one later is always handled as a change.
    m_nXIndex = -1;
    ForgetMaster();
    const int field = FieldIndex(text);
    const BOOL date = field >= 0 && field < m_fieldKinds.GetSize() && m_fieldKinds[field] == kFieldDate;
    // SetDateMode resets the period group, so it runs only when the mode really changes; otherwise
    // each keystroke would undo the user's settings.
    if (date != m_bDateMode)
        SetDateMode(date);
}

void CDlgTrendDef::OnMasterChosen()
{
    const int sel = m_masters.GetCurSel();
    if (sel < 0 || sel == m_nMasterIndex || size_t(sel) >= m_masterKeys.size())
        return;
    m_nMasterIndex = sel;
    CWaitCursor wait;
    // The old lines go first, with their column. If no records can be opened below, the list stays
    // without a column.
    m_lines.DeleteAllItems();
    while (m_lines.GetColumnCount() > 0)
        m_lines.DeleteColumn(0);
    CString master;
    m_masters.GetLBText(sel, master);
    const std::vector<CString> fields = SplitTrendList(m_masterKeys[size_t(sel)].first, ';');
    CString list;
    // Key fields "A;B" become "A],[B" here, and the query adds the outer brackets: SELECT [A],[B].
    // Their order matters, as AddTrendLine pairs values with detail fields by position.
    for (size_t i = 0; i < fields.size(); ++i)
        list += CString(i ? "],[" : "") + fields[i];
    const CString sql = "SELECT [" + list + "] FROM [" + master + "]";
    IProjectDatabase* database = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!database || !m_pRecords)
        return;
    CDaoRecordset* records = nullptr;
    try {
        records = database->OpenRecordset(dbOpenDynaset, sql, dbReadOnly, nullptr, nullptr);
    } catch (CException* e) {
        // A failed query is handled like a missing recordset: the method ends and no message is
        // shown here.
        e->Delete();
        records = nullptr;
    }
    if (!records || !m_pRecords->AttachRecordset(records, TRUE, FALSE, nullptr, TRUE))
        return;
    CRect client;
    m_lines.GetClientRect(&client);
    m_lines.InsertColumn(0, CString::FromUtf8("走势线"), LVCFMT_LEFT, client.Width() - 3);
}

void CDlgTrendDef::OnRecordsNotify(NMHDR*, intptr_t*) { AddTrendLine(); }

// Turns the current master record into a condition on the detail table and appends it to the
// lines. It serves both the button and a double click, so it tests its own preconditions instead
// of relying on the button's state.
void CDlgTrendDef::AddTrendLine()
{
    CDaoRecordset* records = m_pRecords ? m_pRecords->GetRecordset() : nullptr;
    const int sel = m_nMasterIndex;
    if (!records || m_pRecords->GetRecordCount() <= 0 || sel < 0 || size_t(sel) >= m_masterKeys.size())
        return;
    // Field values are read from the recordset's position, which must first be moved to the row
    // marked in the view.
    if (!m_pRecords->MoveToCurrentRow())
        return;
    const std::vector<CString> detail = SplitTrendList(m_masterKeys[size_t(sel)].second, ';');
    CString condition = "(";
    try {
        for (size_t i = 0; i < detail.size(); ++i) {
            COleVariant value;
            records->GetFieldValue(int(i), value);
            // The value comes from the master's column and the name from the detail side. For
            // "Well;Layer" the finished text is ([Well]=v1 AND [Layer]=v2), with v1 and v2 read
            // from the record.
            condition += (i ? " AND [" : "[") + detail[i] + "]=" + VariantToText(value, nullptr, nullptr, 1);
        }
    } catch (CException* e) {
        // One unreadable value drops the whole line, as a condition with a key missing would match
        // too many records.
        e->Delete();
        return;
    }
    condition += ")";
    // Tested before the limit, so adding a line twice is ignored quietly even when the list is
    // full.
    for (int i = 0; i < m_lines.GetItemCount(); ++i)
        if (m_lines.GetItemText(i, 0) == condition)
            return;
    if (m_lines.GetItemCount() >= kMaxLines) {
        CString message = LoadStringById(IDS_TOO_MANY_TREND_LINES);
        CString limit;
        limit.Format("%d", kMaxLines);
        // The text from the string table carries a plain "%" where the number goes.
        message.Replace("%", limit);
        AfxMessageBox(message, MB_OK);
        return;
    }
    m_lines.InsertItem(m_lines.GetItemCount(), condition);
}

void CDlgTrendDef::RemoveTrendLine()
{
    const int item = m_lines.GetNextItem(-1, LVNI_FOCUSED);
    if (item >= 0)
        m_lines.DeleteItem(item);
}

void CDlgTrendDef::OnGridChanged(NMHDR*, intptr_t*)
{
    // Replaces the whole text, so anything typed into it by hand lasts until the next change in
    // the grid.
    SetDlgItemText(IDC_CONDITION_TEXT, m_grid.BuildWhere());
}

// The y text follows the checked candidates, changed only when they differ.
void CDlgTrendDef::SyncYText()
{
    CStringArray checked;
    for (int i = 0; i < m_yCandidates.GetCount(); ++i)
        if (m_yCandidates.GetCheck(i)) {
            CString name;
            m_yCandidates.GetText(i, name);
            checked.Add(name);
        }
    const CString text = JoinTrendList(checked, TrendSeparator());
    // Compared with the last joined names, not with the control, because this runs on idle: text
    // typed by hand stays until a check mark changes.
    if (text == m_strCheckedY)
        return;
    m_strCheckedY = text;
    SetDlgItemText(IDC_Y_TEXT, text);
}

// Tells whether a comparison is possible for the current period and granularity. On the way it
// also enables or disables the second, minute and hour radios to suit the length of the period.
BOOL CDlgTrendDef::ApplyComparisonRule()
{
    const int fine[] = {IDC_SECOND, IDC_MINUTE, IDC_HOUR};
    // Only takes a choice away. If the disabled radio was the checked one, month takes over so
    // that a granularity stays selected.
    auto limit = [this](int id, BOOL allowed) {
        if (allowed)
            return;
        const BOOL was = IsDlgButtonChecked(id);
        CheckDlgButton(id, 0);
        EnableControl(id, FALSE);
        if (was)
            CheckDlgButton(IDC_MONTH, 1);
    };
    if (!IsDlgButtonChecked(IDC_PERIOD)) {
        for (int id : fine)
            limit(id, FALSE);
        return FALSE;
    }
    COleDateTime start, end;
    m_start.GetTime(start);
    m_end.GetTime(end);
    if (start > end)
        std::swap(start, end);
    // Both end days count: from the 1st to the 10th at the same time of day is 9 + 1 = 10 days,
    // which still allows seconds.
    const int days = int((end - start).GetTotalDays()) + 1;
    if (m_bDateMode) {
        // Enabled again before the limits apply, so that shortening the period brings back what a
        // longer one had ruled out.
        for (int id : fine)
            EnableControl(id, TRUE);
    }
    limit(IDC_SECOND, days <= kTrendSecondsDays);
    limit(IDC_MINUTE, days <= kTrendMinutesDays);
    limit(IDC_HOUR, days < kTrendHoursDays);
    // Read after the limits, which may have moved the check to month.
    const int granularity = GetCheckedRadioButton(IDC_DAY, IDC_SECOND) - IDC_DAY;
    const int years = end.GetYear() - start.GetYear();
    // Calendar years are compared, not elapsed time: December 2019 to January 2020 is a difference
    // of 1 and qualifies. A difference of 5 gives six clues in BuildPeriod.
    const BOOL byYear = years >= 1 && years <= kTrendCompareYearsMax &&
                        (granularity == kTrendMonth || granularity == kTrendQuarter || granularity == kTrendWeek);
    // Comparing days needs a period of at most ten days and hours or minutes as granularity.
    const BOOL byDay = days >= 1 && days <= kTrendSecondsDays &&
                       (granularity == kTrendHour || granularity == kTrendMinute);
    return byYear || byDay;
}

void CDlgTrendDef::UpdateControls()
{
    const BOOL records = m_pRecords && m_pRecords->GetRecordset() && m_pRecords->GetRecordCount() > 0;
    EnableControl(IDC_ADD_LINE, records);
    EnableControl(IDC_REMOVE_LINE, m_lines.GetNextItem(-1, LVNI_SELECTED) >= 0);
    EnableControl(IDC_X_AXIS, m_tables.GetCurSel() >= 0);
    const BOOL candidates = m_yCandidates.GetCount() > 0;
    EnableControl(IDC_Y_CANDIDATES, candidates);
    EnableControl(IDC_Y_TEXT, candidates);
    EnableControl(IDC_CONDITION_TEXT, m_grid.GetSafeHwnd() && m_grid.GetRowCount() > 0);
    const BOOL masters = m_masters.GetCount() > 0;
    EnableControl(IDC_MASTER, masters);
    EnableControl(IDC_LINES, masters);
    // Runs before the test for IDOK, which reads the y text that this may change.
    SyncYText();
    CString x = m_xAxis.GetEditText();
    EnableControl(IDOK, !ControlText(IDC_Y_TEXT).IsEmpty() && !x.IsEmpty());
    const BOOL compare = ApplyComparisonRule();
    // A comparison that is no longer possible is also unchecked, so OnOK does not pass it to
    // BuildPeriod.
    if (!compare)
        CheckDlgButton(IDC_COMPARE, 0);
    EnableControl(IDC_COMPARE, compare);
}

LRESULT CDlgTrendDef::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog's modal loop sends this when its queue is empty, which keeps the controls up to
    // date without calls from each handler.
    if (message == WM_KICKIDLE)
        UpdateControls();
    if (m_grid.GetSafeHwnd())
        m_grid.OnHostMessage(message);
    return CDialog::WindowProc(message, wParam, lParam);
}

// Cut at ";" while one remains, then at ",": the pieces stay as typed.
BOOL CDlgTrendDef::TakeTypedXList(const CString& text)
{
    const CString semicolon = TrendSeparator();
    CString rest = text;
    for (;;) {
        int at = rest.Find(semicolon);
        // "a,b;c" is cut at ";" first and gives "a,b" and "c", while "a;b,c" gives "a", "b" and
        // "c", since no ";" is left by the second cut.
        if (at < 0)
            at = rest.Find(',');
        if (at < 0)
            break;
        m_saXFields.Add(rest.Left(at));
        // Skips what was cut at: the separator with its own length, or a single comma.
        rest = rest.Mid(at + (rest.Find(semicolon) == at ? semicolon.GetLength() : 1));
    }
    m_saXFields.Add(rest);
    m_saXNames.Copy(m_saXFields);
    for (int i = 0; i < m_saXFields.GetSize(); ++i) {
        if (FieldIndex(m_saXFields[i]) < 0) {
            AfxMessageBox(CString::FromUtf8("指定的横坐标字段不存在!"), MB_OK);
            // Names and formats go with the fields, so a rejected list leaves no half-filled
            // arrays behind.
            m_saXFields.RemoveAll();
            m_saXNames.RemoveAll();
            m_saXFormats.RemoveAll();
            return FALSE;
        }
        m_saXFormats.Add(FieldFormat(m_saXFields[i]));
    }
    m_bGroupByX = 1;
    return TRUE;
}

// Pieces lose their outer blanks, unlike the typed x list: "a; b" gives "a" and "b". Names are not
// checked against the table here; an unknown one gets an empty format in OnOK.
void CDlgTrendDef::TakeYFields(const CString& text)
{
    CString rest = text;
    int at;
    while ((at = rest.Find(';')) > 0) {
        CString piece = rest.Left(at);
        piece.Trim();
        // A blank between two separators is no value to plot.
        if (!piece.IsEmpty())
            m_saYFields.Add(piece);
        rest = rest.Mid(at + 1);
    }
    rest.Trim();
    if (!rest.IsEmpty())
        m_saYFields.Add(rest);
}

// Checks and stores in one pass. A missing choice shows a message and returns without EndDialog,
// so the dialog stays open and the members may be partly filled; hence the clearing at the start
// of a new attempt.
void CDlgTrendDef::OnOK()
{
    m_saYFields.RemoveAll();
    if (m_tables.GetCurSel() < 0) {
        AfxMessageBox(CString::FromUtf8("请选择数据表。"), MB_OK);
        return;
    }
    m_tables.GetLBText(m_tables.GetCurSel(), m_strTable);
    m_saXFields.RemoveAll();
    m_saXNames.RemoveAll();
    const CString x = m_xAxis.GetEditText();
    if (x.IsEmpty()) {
        AfxMessageBox(CString::FromUtf8("请指定横坐标。"), MB_OK);
        return;
    }
    m_saReserved.RemoveAll();
    m_aReserved.RemoveAll();
    m_saLines.RemoveAll();
    m_saXFormats.RemoveAll();
    m_saYFormats.RemoveAll();
    if (m_bDateMode) {
        m_strDateField = x;
        m_saXFormats.Add(FieldFormat(x));
        // Lines are stored flat, row after row, with at least one text per row even if the list
        // has no column.
        for (int i = 0; i < m_lines.GetItemCount(); ++i)
            for (int c = 0; c < std::max(1, m_lines.GetColumnCount()); ++c)
                m_saLines.Add(m_lines.GetItemText(i, c));
        m_bDateAxis = 1;
    } else {
        m_bDateAxis = 0;
        m_bGroupByX = 0;
        // Text that matches a list entry stands for the table's keys, taken from m_keyNames
        // without cutting the text up. Other text goes through TakeTypedXList, which also sets
        // m_bGroupByX.
        if (m_xAxis.FindStringExact(-1, x) >= 0) {
            m_saXFields.Copy(m_keyNames);
            m_saXNames.Copy(m_keyNames);
            for (int i = 0; i < m_keyNames.GetSize(); ++i)
                m_saXFormats.Add(FieldFormat(m_keyNames[i]));
        } else if (!TakeTypedXList(x)) {
            return;
        }
    }
    TakeYFields(ControlText(IDC_Y_TEXT));
    if (m_saYFields.GetSize() == 0) {
        AfxMessageBox(CString::FromUtf8("请选择纵坐标。"), MB_OK);
        return;
    }
    for (int i = 0; i < m_saYFields.GetSize(); ++i)
        m_saYFormats.Add(FieldFormat(m_saYFields[i]));
    m_strAggregate.Empty();
    const int statistic = m_statistics.GetCurSel();
    // The last entry and an empty selection both leave the aggregate empty.
    if (statistic >= 0 && statistic < m_statistics.GetCount() - 1) {
        CString entry;
        m_statistics.GetLBText(statistic, entry);
        m_strAggregate = entry.Mid(kTrendStatisticWordBytes);
    }
    COleDateTime start, end;
    m_start.GetTime(start);
    m_end.GetTime(end);
    // The pickers' time of day is dropped so that both end days count in full.
    start.SetDateTime(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    end.SetDateTime(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59, 59);
    // The radio ids follow TrendGranularity, so the distance from IDC_DAY is the value itself.
    // With no radio checked the result is negative and becomes -1.
    m_nGranularity = GetCheckedRadioButton(IDC_DAY, IDC_SECOND) - IDC_DAY;
    if (m_nGranularity < 0)
        m_nGranularity = -1;
    m_strTitle = ControlText(IDC_TITLE).Left(kTrendTitleLimit);
    m_strCondDescription = ControlText(IDC_CONDITION_TEXT).Left(kTrendTextLimit);
    if (IsDlgButtonChecked(IDC_PERIOD))
        BuildPeriod(start, end, m_nGranularity, IsDlgButtonChecked(IDC_COMPARE));
    EndDialog(IDOK);
}

void CDlgTrendDef::BuildPeriod(COleDateTime start, COleDateTime end, int granularity, BOOL compare)
{
    // Swapping alone would keep the wrong times, because OnOK has already set them. A start of 10
    // March 00:00:00 and an end of 1 March 23:59:59 become 1 March 00:00:00 and 10 March 23:59:59.
    if (start > end) {
        // The earlier day opens the period at 00:00:00 and the later one ends it.
        const COleDateTime first(end.GetYear(), end.GetMonth(), end.GetDay(), 0, 0, 0);
        const COleDateTime last(start.GetYear(), start.GetMonth(), start.GetDay(), 23, 59, 59);
        start = first;
        end = last;
    }
    const CString field = "[" + m_strDateField + "]";
    m_strWhere = "(" + field + " >=" + TrendSqlDate(start) + " AND " + field + " <=" + TrendSqlDate(end) + ")";
    if (!compare)
        return;
    m_saClues.RemoveAll();
    m_saClueNames.RemoveAll();
    CString number;
    if (granularity == kTrendMonth || granularity == kTrendQuarter || granularity == kTrendWeek) {
        // One clue per calendar year, both ends included: 2018 to 2020 gives three, the first
        // being (Year([Day])=2018) for a field named Day.
        for (int year = start.GetYear(); year <= end.GetYear(); ++year) {
            number.Format("%d", year);
            m_saClues.Add("(Year(" + field + ")=" + number + ")");
            m_saClueNames.Add(number);
        }
    } else if (granularity == kTrendHour || granularity == kTrendMinute) {
        const COleDateTime last(end.GetYear(), end.GetMonth(), end.GetDay(), 0, 0, 0);
        // Steps through the dates, so 30 January to 2 February gives 30, 31, 1 and 2. A clue holds
        // just the day number, which stays unique because ApplyComparisonRule allows this
        // comparison for ten days at most.
        for (COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0); day <= last;
             day += COleDateTimeSpan(1, 0, 0, 0)) {
            number.Format("%d", day.GetDay());
            m_saClues.Add("(Day(" + field + ")=" + number + ")");
            m_saClueNames.Add(number);
        }
    }
}
