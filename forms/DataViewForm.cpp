#include "forms/DataViewForm.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "forms/DataViewDesign.h"
#include "forms/DataViewSql.h"
#include "forms/ProjectTableFields.h"
#include "forms/RelationKeys.h"
#include "grid/FormList.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/StringTable.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "forms/StatusPaneText.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/RunFontCache.h"
#include "units/RunFormat.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UINT IDS_NO_RIGHT_TO = 543; // "你无权访问“%”。"
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_MASTER_OVER_TABLES = 611;
constexpr UINT IDS_NO_FIELD_UNIT = 496; // "视图中没有包含字段单元。"
constexpr UINT kIdsViewTypeMismatch = 550;  // "类型不匹配。你无法就本视图进行任何操作。"
constexpr UINT kIdsViewFieldMismatch = 551; // names the field
// A view without a sub-view opens no form yet.
const char kViewFormNotBuilt[] = "不能打开视图“%”：本系统尚未构造视图的浏览表单。";
constexpr int kRowHeight = 24;
constexpr int kCharWidth = 7;
constexpr int kColumnPadding = 8;
constexpr int kMinColumnWidth = 60;
constexpr int kMaxColumnWidth = 240;
constexpr int kMinVisibleRows = 3;
// The longest date a date cell shows, as the cells' default font draws it.
const char kWidestDate[] = "2026-01-05";
// Between the date's end and the calendar's button.
constexpr int kDateGap = 4;

// The calendar's button stands at a date cell's right end while it is
// edited: the date, in the cell's middle, keeps its room beside it.
int DateColumnWidth(CDC* dc)
{
    CFont* old = dc->SelectObject(CRunFontCache::Get(DefaultContentRunFormat().font));
    const int text = dc->GetTextExtent(CString(kWidestDate)).cx;
    dc->SelectObject(old);
    return text + kColumnPadding + 2 * (kDateGap + GetSystemMetrics(SM_CXVSCROLL));
}

int ColumnWidthOf(const TableFieldRecord& field, int dateWidth)
{
    int wanted = kMinColumnWidth + kColumnPadding;
    if (IsTextFieldKind(field.fieldKind) && field.length > 0)
        wanted = field.length * kCharWidth + kColumnPadding;
    else if (field.fieldKind == kFieldDate)
        wanted = dateWidth;
    return std::clamp(wanted, kMinColumnWidth, kMaxColumnWidth);
}

// The project's fields, or those named, in the order they are named.
std::vector<TableFieldRecord> FieldsInOrder(std::vector<TableFieldRecord> all, const CStringArray* only)
{
    if (!only)
        return all;
    std::vector<TableFieldRecord> named;
    for (int i = 0; i < only->GetSize(); ++i)
        for (const TableFieldRecord& f : all)
            if (f.name == only->GetAt(i)) {
                named.push_back(f);
                break;
            }
    return named;
}

CString ReplacePercent(CString text, const CString& value)
{
    text.Replace("%", value);
    return text;
}

// What follows the bound select list: the request's own statement from its
// FROM on, else its condition.
CString SelectTailOf(const CViewRequest& request)
{
    if (request.m_strBrowseSql.IsEmpty())
        return request.m_strCondition;
    CString upper = request.m_strBrowseSql;
    upper.MakeUpper();
    int from = -1;
    if (!FindTopLevelKeyword(upper, "FROM", &from) || from < 0)
        return request.m_strCondition;
    return " " + request.m_strBrowseSql.Mid(from);
}

} // namespace

CDataViewForm::CDataViewForm(IFormHostView* view, CDC* dc, float zoom) : CRegularForm(view, dc, zoom) {}

int CDataViewForm::MoveAlongConditionRow(UINT key)
{
    if (key == VK_RETURN || key == VK_DOWN || key == VK_TAB)
        key = VK_RIGHT;
    else if (key == VK_UP)
        key = VK_LEFT;
    if ((key == VK_LEFT && m_nCurCol <= 0) || (key == VK_RIGHT && m_nCurCol >= GetColumnCount() - 1))
        return 0;
    return CDataViewForm::MoveActiveByKey(key, 0);
}

void CDataViewForm::SetShownItem(int sourceKind, const CString& name)
{
    m_nSourceKind = sourceKind;
    m_strSourceName = name;
}

CString CDataViewForm::StatementOf(const CViewRequest& request)
{
    if (!request.m_strBrowseSql.IsEmpty())
        return request.m_strBrowseSql;
    CString sql = "SELECT * FROM [" + request.m_strSource + "]";
    if (!request.m_strCondition.IsEmpty())
        sql += " WHERE " + request.m_strCondition;
    return sql;
}

BOOL CDataViewForm::IsUpdatable() const { return GetRecordset() && GetRecordset()->CanUpdate(); }

CDataViewForm* CDataViewForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                          int visibleRows)
{
    const bool isView = request.m_nSourceIsView || request.m_nSourceKind == CViewRequest::SOURCE_VIEW;
    if ((request.m_nSourceKind != CViewRequest::SOURCE_TABLE && !isView) || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CDataViewForm(view, dc, 1.0f);
    const int rows = std::max(visibleRows, kMinVisibleRows);
    return KeepIfOpened(doc, dc, form, [&](std::vector<CTableForm*>& placed) {
        return isView ? form->OpenView(doc, request, dc, rows, placed) : form->OpenTable(doc, request, dc, rows, placed);
    });
}

CDataViewForm* CDataViewForm::KeepIfOpened(CZarnDoc& doc, CDC* dc, CDataViewForm* form,
                                           const std::function<BOOL(std::vector<CTableForm*>&)>& open)
{
    std::vector<CTableForm*> placed;
    BOOL opened = FALSE;
    try {
        opened = open(placed);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        e->Delete();
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    } catch (CException* e) {
        // Any other failure is said too, never passed over.
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
        e->Delete();
    }
    if (opened)
        return form;
    if (std::find(placed.begin(), placed.end(), form) == placed.end())
        delete form;
    CFormList& list = doc.m_formList;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (list.ContainsForm(*it))
            list.RemoveForm(dc, *it, nullptr);
    return nullptr;
}

BOOL CDataViewForm::OpenTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                              std::vector<CTableForm*>& placed)
{
    m_nSourceKind = request.m_nSourceKind;
    m_strSourceName = request.m_strSource;
    const int index = doc.m_tables.Find(m_strSourceName);
    if (index < 0)
        return FALSE;
    const WORD right = doc.GetObjectRight(m_strSourceName, doc.m_tables.m_kinds[index], 0);
    if (!BindTable(doc, m_strSourceName, nullptr, right, request.m_nOpenOptions, dc, visibleRows, placed))
        return FALSE;
    CStringArray tables;
    const CString sql = BuildFromWhere(SelectTailOf(request), tables);
    int failed = 0;
    return OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0) != nullptr;
}

// A view shows its master table; its sub-view, when it has one, the records
// of the detail table that belong to the master's current record.
BOOL CDataViewForm::OpenView(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                             std::vector<CTableForm*>& placed)
{
    m_nSourceKind = CViewRequest::SOURCE_VIEW;
    m_strSourceName = request.m_strSource;
    std::unique_ptr<CFormList> design;
    CString master;
    WORD right = 0;
    if (!ReadViewDesign(doc, m_strSourceName, &design, &master, &right))
        return FALSE;
    if (!BindTable(doc, master, nullptr, right, request.m_nOpenOptions, dc, visibleRows, placed))
        return FALSE;
    CStringArray tables;
    const CString sql = BuildFromWhere(request.m_strCondition, tables);
    if (sql.IsEmpty() || tables.GetSize() == 0) {
        CString joined;
        for (int t = 0; t < tables.GetSize(); ++t)
            joined += (t ? "," : "") + tables[t];
        CMsgBatch::AddText(ReplacePercent(LoadStringById(IDS_MASTER_OVER_TABLES), joined));
        return FALSE;
    }
    m_strTable = tables[0];
    if (!OpenSubView(doc, *design, dc, visibleRows, placed))
        return FALSE;
    doc.m_formList.ActivateForm(dc, this, 1);
    int failed = 0;
    if (!OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0))
        return FALSE;
    return !m_pSubView || LoadSubViewRecords();
}

BOOL CDataViewForm::ReadViewDesign(CZarnDoc& doc, const CString& name, std::unique_ptr<CFormList>* design,
                                   CString* master, WORD* right)
{
    const int index = doc.m_views.Find(name);
    if (index < 0)
        return FALSE;
    *right = doc.GetObjectRight(name, doc.m_views.m_kinds[index], 0);
    if (*right == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(ReplacePercent(LoadStringById(IDS_NO_RIGHT_TO), name));
        return FALSE;
    }
    design->reset(CDataViewDesign::LoadTemplate(doc, CViewRequest::SOURCE_VIEW, name));
    if (!*design)
        return FALSE;
    *master = (*design)->GetGeneratorText();
    if (!(*design)->FindFlaggedForm() || master->IsEmpty() || doc.m_tables.Find(*master) < 0) {
        CMsgBatch::AddText(ReplacePercent(CString::FromUtf8(kViewFormNotBuilt), name));
        return FALSE;
    }
    return TRUE;
}

BOOL CDataViewForm::CanOpenView(CZarnDoc& doc, const CString& name)
{
    std::unique_ptr<CFormList> design;
    CString master;
    WORD right = 0;
    return ReadViewDesign(doc, name, &design, &master, &right);
}

// The sub-view's columns name the detail table and its fields.
BOOL CDataViewForm::OpenSubView(CZarnDoc& doc, CFormList& design, CDC* dc, int visibleRows,
                                std::vector<CTableForm*>& placed)
{
    CRegularForm* designed = CDataViewDesign::SubViewForm(design);
    if (!designed)
        return TRUE;
    CStringArray fields;
    CString table;
    for (int c = 0; c < designed->GetColumnCount(); ++c) {
        const CUnitField* binding = designed->GetColumnBinding(c);
        if (!binding || binding->Definition().fieldName.IsEmpty())
            continue;
        if (table.IsEmpty())
            table = binding->Definition().tableName;
        fields.Add(binding->Definition().fieldName);
    }
    if (table.IsEmpty() || fields.GetSize() == 0)
        return TRUE;
    CStringArray qualified;
    for (int f = 0; f < fields.GetSize(); ++f)
        qualified.Add(table + "." + fields[f]);
    CString message;
    auto* database = static_cast<CProjectDatabase*>(doc.GetDatabase());
    if (!m_details.Resolve(doc, database->GetDaoDatabase(), m_strTable, BuildTableSelect(qualified, table, CString()),
                           &message)) {
        CMsgBatch::AddText(message);
        return FALSE;
    }
    CStringArray masterFields;
    for (int j = 0; j < GetFieldCount(); ++j)
        masterFields.Add(m_pFieldNames->GetAt(j));
    if (!m_details.CoversMasterKeys(masterFields, &message)) {
        CMsgBatch::AddText(message);
        return FALSE;
    }
    const int index = doc.m_tables.Find(table);
    const WORD right = index < 0 ? WORD(CUserInfo::RIGHT_NO_ACCESS) : doc.GetObjectRight(table, doc.m_tables.m_kinds[index], 0);
    auto* sub = new CDataViewForm(GetView(), dc, 1.0f);
    sub->m_nSourceKind = CViewRequest::SOURCE_VIEW;
    sub->m_strSourceName = m_strSourceName;
    sub->m_pMaster = this;
    if (index < 0 || !sub->BindTable(doc, table, &fields, right, m_nOpenOptions, dc, visibleRows, placed)) {
        if (std::find(placed.begin(), placed.end(), sub) == placed.end())
            delete sub;
        return FALSE;
    }
    m_pSubView = sub;
    sub->TakeKeysFromMaster();
    NoteImportSource(*designed);
    return TRUE;
}

void CDataViewForm::TakeKeysFromMaster()
{
    CDataViewForm* master = m_pMaster;
    master->m_details.TakeKeysIn(*this, [master](std::vector<COleVariant>& values) {
        return master->ReadMasterKeyValues(values) != FALSE;
    });
}

BOOL CDataViewForm::ReadMasterKeyValues(std::vector<COleVariant>& values)
{
    if (!GetRecordset() || IsOnAppendRow())
        return FALSE;
    try {
        return m_details.ReadMasterValues(*GetRecordset(), values);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
    return FALSE;
}

void CDataViewForm::RecordAdded()
{
    if (m_pSubView)
        LoadSubViewRecords();
}

int CDataViewForm::IsReadyForSubView()
{
    if (!GetRecordset() || RefusesToLeaveCell() || !SaveRecord())
        return 0;
    // The key cells of the current row, as shown: all empty, the record has
    // no key to list lines by.
    for (int k = 0; k < m_details.GetMasterKeys().GetSize(); ++k)
        for (int j = 0; j < GetFieldCount(); ++j) {
            if (FieldNameOf(m_pFieldNames->GetAt(j)) != m_details.GetMasterKeys()[k])
                continue;
            CString text;
            if (GetCellTextAtRow(GetCurrentPosition().row, m_aFieldColumns[size_t(j)], &text) && !text.IsEmpty())
                return 1;
        }
    return 0;
}

int CDataViewForm::RefusesActivation()
{
    return m_pMaster && !m_pMaster->IsReadyForSubView();
}

int CDataViewForm::CheckFieldTypes(UINT titleId, UINT textId)
{
    if (!m_pMaster && m_nSourceKind != CViewRequest::SOURCE_TABLE)
        return CRegularForm::CheckFieldTypes(kIdsViewTypeMismatch, kIdsViewFieldMismatch);
    return CRegularForm::CheckFieldTypes(titleId, textId);
}

int CDataViewForm::LoadSubViewRecords()
{
    if (!m_pSubView || !GetRecordset())
        return 0;
    m_nDetailsOfRecord = GetCurrentRecord();
    // A master record without its key values has no details, nor has the new
    // one: the record set stands on the last record then.
    const CString sql = IsOnAppendRow() ? CString() : m_details.SelectFor(*GetRecordset());
    PrepareSubViewImport();
    int failed = 0;
    m_pSubView->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0);
    m_pSubView->InvalidateLogical(m_pSubView->GetRecordAreaBounds());
    return !failed;
}

void CDataViewForm::FollowCurrentRecord()
{
    if (m_pSubView && GetCurrentRecord() != m_nDetailsOfRecord)
        LoadSubViewRecords();
    UpdateCellSizeIndicator();
}

// The record set stands on the current record once a move has ended: the
// sub-view follows then.
CUnit* CDataViewForm::MoveToCell(int row, int column, int flags)
{
    CUnit* unit = CRegularForm::MoveToCell(row, column, flags);
    FollowCurrentRecord();
    return unit;
}

int CDataViewForm::MoveFirstRecord(int force, int redraw, int save)
{
    const int moved = CRegularForm::MoveFirstRecord(force, redraw, save);
    FollowCurrentRecord();
    return moved;
}

int CDataViewForm::MoveLastRecord(int force, int redraw)
{
    const int moved = CRegularForm::MoveLastRecord(force, redraw);
    FollowCurrentRecord();
    return moved;
}

int CDataViewForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    const int scrolled = CRegularForm::OnRecordScroll(code, pos, bar, fromWheel);
    FollowCurrentRecord();
    return scrolled;
}

void CDataViewForm::SetCurrentCell(int row, int column, const RECT& rect, int flags)
{
    CRegularForm::SetCurrentCell(row, column, rect, flags);
    UpdateCellSizeIndicator();
}

CString CDataViewForm::FormatStatus(int record, const CPoint* subViewCell, int column)
{
    CString text;
    if (record >= 0)
        text.Format("%s%d ; ", CString::FromUtf8("记录").GetString(), record);
    CString part;
    if (subViewCell)
        part.Format("%s(%d%s,%d%s)", CString::FromUtf8("从视").GetString(), subViewCell->y,
                    CString::FromUtf8("行").GetString(), subViewCell->x, CString::FromUtf8("列").GetString());
    else
        part.Format("%s%d", CString::FromUtf8("单元").GetString(), column);
    return text + part;
}

void CDataViewForm::UpdateCellSizeIndicator()
{
    if (!m_bFocused && !m_pView)
        return;
    const CDataViewForm* master = m_pMaster ? m_pMaster : this;
    const int record = master->GetRecordset() ? master->GetCurrentRecord() + 1 : -1;
    if (m_pMaster) {
        const CPoint cell(m_nCurCol + 1, GetCurrentRecord() + 1);
        SetStatusPaneText(FormatStatus(record, &cell, 0));
    } else {
        SetStatusPaneText(FormatStatus(record, nullptr, m_nCurCol + 1));
    }
}

BOOL CDataViewForm::PlaceUnderTitleRow(CZarnDoc& doc, CDC* dc, const CStringArray& titles,
                                      const std::vector<int>& widths, int titleHeight, int rowHeight, int rows,
                                      std::vector<CTableForm*>& placed)
{
    CFormList& list = doc.m_formList;
    auto* title = new CTableForm(GetView(), dc, 1.0f);
    POINT at = list.GetInsertPosition(FORM_INSERT_AFTER);
    title->SetOrigin(at.x, at.y);
    int one = 1, columns = int(widths.size());
    if (!title->BuildLattice(&one, &columns, -1, titleHeight, nullptr, widths.data())) {
        delete title;
        return FALSE;
    }
    title->SetCellTexts(titles);
    list.InsertForm(dc, title, FORM_INSERT_AFTER, titleHeight, nullptr, -1, nullptr, 0);
    placed.push_back(title);
    SetTitleForm(title);

    at = list.GetInsertPosition(FORM_INSERT_AFTER);
    SetOrigin(at.x, at.y);
    columns = int(widths.size());
    if (!BuildLattice(&rows, &columns, -1, rowHeight, nullptr, widths.data()))
        return FALSE;
    list.InsertForm(dc, this, FORM_INSERT_AFTER, rows * rowHeight, nullptr, -1, nullptr, 0);
    placed.push_back(this);
    list.PrepareAllForms(dc);
    list.ActivateForm(dc, this, 1);
    return TRUE;
}

BOOL CDataViewForm::BindTable(CZarnDoc& doc, const CString& table, const CStringArray* only, WORD right,
                              int openOptions, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed)
{
    m_strTable = table;
    const int index = doc.m_tables.Find(table);
    if (index < 0)
        return FALSE;
    if (right == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(ReplacePercent(LoadStringById(IDS_NO_RIGHT_TO), m_strSourceName));
        return FALSE;
    }
    const std::vector<TableFieldRecord> fields = FieldsInOrder(ProjectFieldsOf(doc, index), only);
    if (fields.empty()) {
        CMsgBatch::AddStringId(IDS_NO_FIELD_UNIT);
        return FALSE;
    }
    std::vector<int> widths;
    CStringArray titles;
    const int dateWidth = DateColumnWidth(dc);
    for (const TableFieldRecord& f : fields) {
        widths.push_back(ColumnWidthOf(f, dateWidth));
        titles.Add(f.name);
    }
    const int columns = int(fields.size());
    if (!PlaceUnderTitleRow(doc, dc, titles, widths, kRowHeight, kRowHeight, visibleRows, placed))
        return FALSE;

    const BOOL readOnly = right == CUserInfo::RIGHT_READ_ONLY || (openOptions & CViewRequest::OPEN_READ_ONLY);
    SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    SetUserRight(short(readOnly ? WORD(CUserInfo::RIGHT_READ_ONLY) : right));
    // 打开(更新、排他) keeps others from writing the table while it is open.
    SetOpenOptions(readOnly ? CViewRequest::OPEN_READ_ONLY : openOptions & dbDenyWrite);
    ResetRecordState(1);
    ClearFieldBindings();
    for (int c = 0; c < columns; ++c) {
        const TableFieldRecord& f = fields[size_t(c)];
        AddFieldBinding(table + "." + f.name, f.fieldKind, IsTextFieldKind(f.fieldKind) ? f.length : -1, c,
                        0, CString());
        AddColumnFormat(f.format, 0, f.fieldKind);
    }
    NoteFieldSlots();
    // Each column is bound to its field as the project defines it: its input
    // list and its kind decide what the cell offers to choose from.
    for (int c = 0; c < columns; ++c)
        if (CUnitField* binding = GetColumnBinding(c)) {
            SetBindingFromTableField(*binding, fields[size_t(c)], table);
            binding->Definition().unionWord = 0; // the designed layout is not used here
        }
    InitColumnStates();
    CreateColumnUnits(nullptr);
    return TRUE;
}

// The file imports act on the form's own records, never while an inner form
// is being edited, and only from a column of the content's kind.
int CDataViewForm::CanImportPictures()
{
    return !IsInnerFormActive() && GetColumnFieldKind(m_nCurCol) == kFieldPicture && CanAddRecord();
}

int CDataViewForm::CanImportMetafiles()
{
    return !IsInnerFormActive() && CanInsertMetafile() && CanAddRecord();
}

int CDataViewForm::CanImportDocuments()
{
    return !IsInnerFormActive() && GetColumnFieldKind(m_nCurCol) == kFieldDocument && CanAddRecord();
}

int CDataViewForm::CanImportOleFiles()
{
    return !IsInnerFormActive() && GetColumnFieldKind(m_nCurCol) == kFieldOle && CanAddRecord();
}
