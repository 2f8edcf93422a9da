// The record list's commands on the list as a whole: its properties, closing
// it, the find dialog, a trend chart of its records and appending them to a
// table.
#include "recview/RecordListHost.h"
#include "recview/RecordsetView.h"

#include "analysis/DlgRecFind.h"
#include "analysis/DlgRecordsetInfo.h"
#include "calc/MsgBatch.h"
#include "dialogs/DlgAppToTable.h"
#include "dialogs/DlgTrendFromReclist.h"
#include "forms/PrintFeedback.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WaitCursor.h"
#include "recview/CurrentRecordKept.h"
#include "res/ResourceIds.h"
#include "units/FieldType.h"

#include <algorithm>

namespace {

constexpr UINT kCmdTrendChart = 33062;
constexpr UINT IDS_RECORD_LIST = 514; // "记录列表"
constexpr UINT IDS_YES = 545;         // "是"
constexpr UINT IDS_NO = 521;          // "否"
constexpr char kSequenceTitle[] = "序号";
constexpr char kSequenceType[] = "整型";
constexpr char kSequenceSize[] = "8";
constexpr char kFieldLine[] = "字段";
constexpr char kExpressionLine[] = "字段或表达式";
constexpr char kLongBinaryName[] = "长二进制";

// A field as the find grid and the properties name it: its source table and
// field when the database knows both.
CString QualifiedFieldName(const CDaoFieldInfo& info)
{
    // Both source parts are needed: a field with table Orders and field Price becomes
    // "Orders.Price", while a calculated field without them keeps the name the record set gives
    // it.
    if (info.m_strSourceTable.IsEmpty() || info.m_strSourceField.IsEmpty())
        return info.m_strName;
    return info.m_strSourceTable + "." + info.m_strSourceField;
}

bool IsTrendAxisType(int daoType) { return daoType == dbInteger || daoType == dbLong || daoType == dbByte; }

bool IsTrendValueType(int daoType)
{
    // The test leans on the order of the DAO type codes: 2 to 7 runs from byte through currency to
    // double, and 19 to 21 covers numeric, decimal and float. Yes/no (1) and date (8) fall
    // outside.
    return (daoType >= dbByte && daoType <= dbDouble) || (daoType >= dbNumeric && daoType <= dbFloat);
}

} // namespace

void CRecordsetView::MapListCommands()
{
    // Each command is paired with the handler that greys it. The print commands get only their
    // greying here.
    MapCommand(Cmd::kProperties, &CRecordsetView::OnProperties);
    MapUpdateUI(Cmd::kProperties, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(Cmd::kCloseBrowse, &CRecordsetView::OnCloseList);
    MapUpdateUI(Cmd::kCloseBrowse, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(Cmd::kFind, &CRecordsetView::OnFindDialog);
    MapUpdateUI(Cmd::kFind, &CRecordsetView::OnUpdateRecordsetOpen);
    MapCommand(kCmdTrendChart, &CRecordsetView::OnTrendChart);
    MapUpdateUI(kCmdTrendChart, &CRecordsetView::OnUpdateTrendChart);
    for (UINT id : {UINT(Cmd::kFilePrint), UINT(Cmd::kFilePrintDirect), UINT(Cmd::kFilePrintPreview)})
        MapUpdateUI(id, &CRecordsetView::OnUpdatePrint);
}

// ---- printing ----

// Greying the commands asks for no printer: one waiting to be made counts.
void CRecordsetView::OnUpdatePrint(CCmdUI* pCmdUI)
{
    // The printer is asked for first, so without one the records are not looked at.
    pCmdUI->Enable(HasDefaultPrinter() && HasRecords());
}

// ---- properties ----

void CRecordsetView::GetPropertyLines(CStringArray& lines)
{
    // The lines go by position. The first three describe the list and are there even without a
    // record set; a valid current column adds five more: kind, name, type, size and format, eight
    // in all.
    lines.RemoveAll();
    lines.Add(LoadStringById(IDS_RECORD_LIST));
    lines.Add(m_strListName);
    lines.Add(LoadStringById(CanEditRecords() ? IDS_YES : IDS_NO));
    if (!m_pRecordset || m_nCurCol < 0 || m_nCurCol >= GetColumnCount())
        return;
    // Field and column numbers differ when row numbers are shown, so the record set is asked by
    // field, while titles and formats are read by column.
    const int field = FieldOfColumn(m_nCurCol);
    if (field < 0) {
        lines.Add(CString::FromUtf8(kSequenceTitle));
        lines.Add(m_arrTitles[m_nCurCol]);
        lines.Add(CString::FromUtf8(kSequenceType));
        lines.Add(CString::FromUtf8(kSequenceSize));
        // The row-number column has no format, but the empty line keeps its place so that this
        // branch also ends with eight lines.
        lines.Add(CString());
        return;
    }
    CDaoFieldInfo info;
    try {
        // The source table and source field are part of the secondary information; with primary
        // information alone every field would look like an expression.
        m_pRecordset->GetFieldInfo(field, info, AFX_DAO_SECONDARY_INFO);
    } catch (CException* e) {
        e->Delete();
        // Nothing about the column has been added yet, so a failed read leaves just the three list
        // lines, not a half-filled column.
        return;
    }
    // This is the same test as in QualifiedFieldName, so the label and the name agree: a plain
    // field shows its table and field, anything else its own name.
    const bool known = !info.m_strSourceTable.IsEmpty() && !info.m_strSourceField.IsEmpty();
    lines.Add(CString::FromUtf8(known ? kFieldLine : kExpressionLine));
    lines.Add(QualifiedFieldName(info));
    lines.Add(info.m_nType == dbLongBinary ? CString::FromUtf8(kLongBinaryName) : GetFieldKindName(info.m_nType, TRUE));
    CString size;
    // A size of 0, as a memo reports, is shown as -1; a text field of 50 shows 50.
    size.Format("%d", info.m_lSize == 0 ? -1 : int(info.m_lSize));
    lines.Add(size);
    lines.Add(m_arrFormats[m_nCurCol]);
}

void CRecordsetView::OnProperties()
{
    if (!m_pRecordset)
        return;
    CStringArray lines;
    GetPropertyLines(lines);
    // The dialog is given the address of the local array, which outlives it because DoModal
    // returns before the function does.
    CDlgRecordsetInfo dialog(&lines, m_pRecordset.get(), CString(), this);
    dialog.DoModal();
}

// ---- closing ----

void CRecordsetView::OnCloseList()
{
    AttachRecordset(nullptr, TRUE, TRUE, nullptr, FALSE);
    // The host may leave this callback unset, and calling an empty std::function would throw,
    // hence the test.
    if (const auto& clear = GetRecordListHost().clearQueryBox)
        clear();
}

// ---- the find dialog ----

void CRecordsetView::OnFindDialog()
{
    if (!m_pRecordset)
        return;
    CDlgRecFind dialog(nullptr, CString(), TRUE, this);
    try {
        // Names and types are added together, so entry f of both describes field f. A failure on
        // any field gives up the dialog, since a partial list would not match the record set.
        for (int f = 0; f < m_pRecordset->GetFieldCount(); ++f) {
            CDaoFieldInfo info;
            m_pRecordset->GetFieldInfo(f, info, AFX_DAO_SECONDARY_INFO);
            dialog.m_aNames.Add(QualifiedFieldName(info));
            dialog.m_aTypes.push_back(DaoTypeToFieldKindStrict(info.m_nType));
        }
    } catch (CException* e) {
        e->Delete();
        return;
    }
    // The row-number column is no field and is left out: with it shown, column 1 supplies the
    // first format.
    for (int c = m_bRowNumbers ? 1 : 0; c < GetColumnCount(); ++c)
        dialog.m_aFormats.Add(m_arrFormats[c]);
    if (dialog.DoModal() != IDOK)
        return;
    FindRecord(dialog.m_strCondition, dialog.GetDaoDirection(), FALSE);
}

// ---- a trend chart of the records ----

void CRecordsetView::OnUpdateTrendChart(CCmdUI* pCmdUI) { pCmdUI->Enable(HasRecords()); }

void CRecordsetView::OnTrendChart()
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!HasRecords() || !doc)
        return;
    CDlgTrendFromReclist ask(this);
    CStringArray tables;
    // Starting past the row-number column also keeps its negative field number from being turned
    // into a huge unsigned key.
    for (int c = m_bRowNumbers ? 1 : 0; c < GetColumnCount(); ++c) {
        const UINT key = UINT(FieldOfColumn(c));
        // The two tests are independent, so a whole-number column is offered for both axes, while
        // a double or currency column is offered only as a value.
        if (IsTrendAxisType(m_arrDaoTypes[c])) {
            ask.m_saXNames.Add(m_arrTitles[c]);
            ask.m_aXKeys.Add(key);
        }
        if (IsTrendValueType(m_arrDaoTypes[c])) {
            ask.m_saYNames.Add(m_arrTitles[c]);
            ask.m_aYKeys.Add(key);
        }
    }
    try {
        for (int f = 0; f < m_pRecordset->GetFieldCount(); ++f) {
            CDaoFieldInfo info;
            m_pRecordset->GetFieldInfo(f, info, AFX_DAO_SECONDARY_INFO);
            // A field without a source table starts out as listed and so adds nothing. Fields from
            // Orders, Orders and Items give the two entries Orders and Items.
            bool listed = info.m_strSourceTable.IsEmpty();
            for (int t = 0; t < tables.GetSize() && !listed; ++t)
                listed = tables[t] == info.m_strSourceTable;
            if (!listed)
                tables.Add(info.m_strSourceTable);
        }
    } catch (CException* e) {
        // Unlike in the find dialog, a failed read is not fatal here: the tables found so far are
        // used and the question is still asked.
        e->Delete();
    }
    // The names are joined by commas without spaces, as in "Orders,Items". The text is read back
    // from the dialog after OK.
    for (int t = 0; t < tables.GetSize(); ++t)
        ask.m_strTable += (t ? "," : "") + tables[t];
    if (ask.DoModal() != IDOK)
        return;
    RecordListTrend trend;
    // Keys and checks run in parallel, and a key without a check counts as unchecked. The names
    // are filled for the X axis only.
    auto addChecked = [&](const CUIntArray& keys, const CUIntArray& checks, CStringArray& fields,
                          CStringArray* names, CStringArray& formats, CUIntArray& indexes) {
        for (int i = 0; i < keys.GetSize() && i < checks.GetSize(); ++i) {
            if (!checks[i])
                continue;
            // This turns the field number back into a column: with row numbers shown, key 2 is
            // column 3. The chart is still given the field number.
            const int column = int(keys[i]) + (m_bRowNumbers ? 1 : 0);
            fields.Add(m_arrFieldNames[column]);
            if (names)
                names->Add(m_arrFieldNames[column]);
            formats.Add(m_arrFormats[column]);
            indexes.Add(keys[i]);
        }
    };
    addChecked(ask.m_aXKeys, ask.m_aXChecks, trend.xFields, &trend.xNames, trend.xFormats, trend.xColumns);
    addChecked(ask.m_aYKeys, ask.m_aYChecks, trend.yFields, nullptr, trend.yFormats, trend.yColumns);
    trend.sql = m_pRecordset->GetSQL();
    trend.table = ask.m_strTable;
    trend.title = ask.m_strTitle;
    // Both guards are made after the dialog has closed and last to the end of the function,
    // covering the opening of the chart.
    CBusyAnimGuard busy;
    CWaitCursor wait;
    if (const auto& open = GetRecordListHost().openTrendChart)
        open(trend);
    if (const auto& clear = GetRecordListHost().clearQueryBox)
        clear();
}

// ---- appending the records to a table ----

void CRecordsetView::OnUpdateAddTo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetOwnerDoc();
    // The pointers are tested before they are used, and a list with no records leaves the command
    // grey.
    pCmdUI->Enable(m_pRecordset && m_nRecordCount > 0 && doc && doc->IsDatabaseOpen());
}

// The dialog reads on from the list's current record; the list keeps its own.
void CRecordsetView::OnAddTo()
{
    CZarnDoc* doc = GetOwnerDoc();
    if (!m_pRecordset || !doc || !doc->IsDatabaseOpen())
        return;
    try {
        // This must come before the move to the current row, so that it is made while the record
        // set still stands at its earlier record. It is destroyed after the dialog, also when an
        // exception leaves the block.
        CurrentRecordKept kept(*m_pRecordset);
        MoveToCurrentRow();
        CDlgAppToTable dialog(doc, m_pRecordset.get(), nullptr);
        dialog.DoModal();
    } catch (CException* e) {
        e->Delete();
    }
}
