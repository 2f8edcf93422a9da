#include "forms/DataViewForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "forms/ProjectTableFields.h"
#include "grid/FormList.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/SystemMetrics.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/RunFontCache.h"
#include "units/RunFormat.h"
#include "units/UnitField.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT IDS_NO_RIGHT_TO = 543; // "你无权访问“%”。"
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
    if (request.m_nSourceKind != CViewRequest::SOURCE_TABLE || request.m_nSourceIsView || !doc.IsDatabaseOpen())
        return nullptr;
    CFormList& list = doc.m_formList;
    auto* form = new CDataViewForm(view, dc, 1.0f);
    CTableForm* title = nullptr;
    if (!form->BindTable(doc, request, dc, std::max(visibleRows, kMinVisibleRows), &title)) {
        for (CTableForm* placed : {static_cast<CTableForm*>(form), title}) {
            if (placed && list.ContainsForm(placed))
                list.RemoveForm(dc, placed, nullptr);
            else if (placed == form)
                delete form;
        }
        return nullptr;
    }
    return form;
}

BOOL CDataViewForm::BindTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                              CTableForm** titleRow)
{
    m_nSourceKind = request.m_nSourceKind;
    m_strSourceName = request.m_strSource;
    const int index = doc.m_tables.Find(m_strSourceName);
    if (index < 0)
        return FALSE;
    const WORD right = doc.GetObjectRight(m_strSourceName, doc.m_tables.m_kinds[index], 0);
    if (right == CUserInfo::RIGHT_NO_ACCESS) {
        CString text = LoadStringById(IDS_NO_RIGHT_TO);
        text.Replace("%", m_strSourceName);
        CMsgBatch::AddText(text);
        return FALSE;
    }
    const std::vector<TableFieldRecord> fields = ProjectFieldsOf(doc, index);
    if (fields.empty())
        return FALSE;

    std::vector<int> widths;
    CStringArray titles;
    const int dateWidth = DateColumnWidth(dc);
    for (const TableFieldRecord& f : fields) {
        widths.push_back(ColumnWidthOf(f, dateWidth));
        titles.Add(f.name);
    }
    int columns = int(fields.size());
    CFormList& list = doc.m_formList;
    IFormHostView* view = GetView();

    auto* title = new CTableForm(view, dc, 1.0f);
    POINT at = list.GetInsertPosition(FORM_INSERT_AFTER);
    title->SetOrigin(at.x, at.y);
    int one = 1, titleColumns = columns;
    if (!title->BuildLattice(&one, &titleColumns, -1, kRowHeight, nullptr, widths.data())) {
        delete title;
        return FALSE;
    }
    title->SetCellTexts(titles);
    list.InsertForm(dc, title, FORM_INSERT_AFTER, kRowHeight, nullptr, -1, nullptr, 0);
    *titleRow = title;
    SetTitleForm(title);

    at = list.GetInsertPosition(FORM_INSERT_AFTER);
    SetOrigin(at.x, at.y);
    int rows = visibleRows;
    if (!BuildLattice(&rows, &columns, -1, kRowHeight, nullptr, widths.data()))
        return FALSE;
    list.InsertForm(dc, this, FORM_INSERT_AFTER, rows * kRowHeight, nullptr, -1, nullptr, 0);
    list.PrepareAllForms(dc);
    list.ActivateForm(dc, this, 1);

    const BOOL readOnly = right == CUserInfo::RIGHT_READ_ONLY || (request.m_nOpenOptions & CViewRequest::OPEN_READ_ONLY);
    SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    SetUserRight(short(readOnly ? CUserInfo::RIGHT_READ_ONLY : right));
    // 打开(更新、排他) keeps others from writing the table while it is open.
    SetOpenOptions(readOnly ? CViewRequest::OPEN_READ_ONLY : request.m_nOpenOptions & dbDenyWrite);
    ResetRecordState(1);
    ClearFieldBindings();
    for (int c = 0; c < columns; ++c) {
        const TableFieldRecord& f = fields[size_t(c)];
        AddFieldBinding(m_strSourceName + "." + f.name, f.fieldKind, IsTextFieldKind(f.fieldKind) ? f.length : -1, c,
                        0, CString());
        AddColumnFormat(f.format, 0, f.fieldKind);
    }
    NoteFieldSlots();
    // Each column is bound to its field as the project defines it: its input
    // list and its kind decide what the cell offers to choose from.
    for (int c = 0; c < columns; ++c)
        if (CUnitField* binding = GetColumnBinding(c)) {
            SetBindingFromTableField(*binding, fields[size_t(c)], m_strSourceName);
            binding->Definition().unionWord = 0; // the designed layout is not used here
        }
    InitColumnStates();
    CreateColumnUnits(nullptr);
    CStringArray tables;
    const CString sql = BuildFromWhere(SelectTailOf(request), tables);
    int failed = 0;
    return OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0) != nullptr;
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
