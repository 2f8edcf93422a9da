/*
 * Shows a project table as a list by placing a title row and the form itself in the document's
 * form list, binding a column to each field and opening the records. OpenRequest creates the form
 * and hands OpenTable to KeepIfOpened, which turns exceptions into messages and undoes a failed
 * opening. OpenTable calls BindTable, which places the forms through PlaceUnderTitleRow before it
 * makes the bindings, and only then opens the record set. The vector of placed forms is passed
 * down through these calls, so that the cleanup knows what has reached the list. Once open, the
 * record moves run the base class first and then refresh the status pane.
 */
#include "forms/TableListForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/DataViewForm.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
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
#include "units/DefaultContentText.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UINT IDS_NO_RIGHT_TO = 543; // "你无权访问“%”。"
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_NO_FIELD_UNIT = 496; // "视图中没有包含字段单元。"
constexpr UINT kIdsViewTypeMismatch = 550;  // "类型不匹配。你无法就本视图进行任何操作。"
constexpr UINT kIdsViewFieldMismatch = 551; // names the field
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
    // The date is centred, so the room for the button and gap is needed on both sides, hence the
    // factor 2. A text 70 wide with a scroll bar 17 wide gives 70 + 8 + 2 * (4 + 17) = 120.
    const int text = DefaultContentTextWidth(dc, CString(kWidestDate));
    return text + kColumnPadding + 2 * (kDateGap + GetSystemMetrics(SM_CXVSCROLL));
}

int ColumnWidthOf(const TableFieldRecord& field, int dateWidth)
{
    // The default of 68 serves other kinds and text fields without a length. A text field of
    // length 10 wants 10 * 7 + 8 = 78; length 5 wants 43 and is raised to 60; length 40 wants 288
    // and is cut to 240. The date width passes through the same limits.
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
    // The outer loop runs over the wanted names, so their order decides the result. A name that
    // matches no field adds nothing, and a name given twice yields its field twice.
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
    // The search runs on an upper-case copy, but the offset is applied to the original text, so
    // names and literals keep their case. In "select a from T" the keyword is found at 9 and the
    // tail is " from T". Without such a keyword the condition is used instead.
    CString upper = request.m_strBrowseSql;
    upper.MakeUpper();
    int from = -1;
    if (!FindTopLevelKeyword(upper, "FROM", &from) || from < 0)
        return request.m_strCondition;
    return " " + request.m_strBrowseSql.Mid(from);
}

} // namespace

CTableListForm::CTableListForm(IFormHostView* view, CDC* dc, float zoom) : CRegularForm(view, dc, zoom) {}

CString CTableListForm::StatementOf(const CViewRequest& request)
{
    if (!request.m_strBrowseSql.IsEmpty())
        return request.m_strBrowseSql;
    // The brackets let the source name contain spaces. Source Orders with condition Qty > 5 gives
    // SELECT * FROM [Orders] WHERE Qty > 5.
    CString sql = "SELECT * FROM [" + request.m_strSource + "]";
    if (!request.m_strCondition.IsEmpty())
        sql += " WHERE " + request.m_strCondition;
    return sql;
}

int CTableListForm::CheckFieldTypes(UINT titleId, UINT textId)
{
    // For a source other than a table the caller's message ids are replaced by this form's own
    // pair; for a table they pass through unchanged.
    if (m_nSourceKind != CViewRequest::SOURCE_TABLE)
        return CRegularForm::CheckFieldTypes(kIdsViewTypeMismatch, kIdsViewFieldMismatch);
    return CRegularForm::CheckFieldTypes(titleId, textId);
}

BOOL CTableListForm::IsUpdatable() const { return GetRecordset() && GetRecordset()->CanUpdate(); }

CTableListForm* CTableListForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                          int visibleRows)
{
    if (request.m_nSourceKind != CViewRequest::SOURCE_TABLE || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CTableListForm(view, dc, 1.0f);
    // A smaller request is raised to three rows, so asking for 1 still gives 3.
    const int rows = std::max(visibleRows, kMinVisibleRows);
    // The lambda captures by reference, which holds because KeepIfOpened runs it before returning
    // and does not store it.
    return KeepIfOpened(doc, dc, form, [&](std::vector<CTableForm*>& placed) {
        return form->OpenTable(doc, request, dc, rows, placed);
    });
}

CTableListForm* CTableListForm::KeepIfOpened(CZarnDoc& doc, CDC* dc, CTableListForm* form,
                                           const std::function<BOOL(std::vector<CTableForm*>&)>& open)
{
    // Declared outside the try block so that it still names the forms already inserted when open
    // throws halfway.
    std::vector<CTableForm*> placed;
    BOOL opened = FALSE;
    try {
        // The handlers go from the specific classes to CException, their base, which would
        // otherwise catch them all. Each handler deletes its exception after using it, and opened
        // stays FALSE, so a throw ends in the same cleanup as a plain refusal.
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
    // A form that never reached the list is deleted directly. One that did is left to RemoveForm
    // below, since deleting it here would leave the list with a dangling pointer.
    if (std::find(placed.begin(), placed.end(), form) == placed.end())
        delete form;
    CFormList& list = doc.GetFormList();
    // Removal runs backwards, so the record form goes before the title row placed ahead of it.
    // ContainsForm is asked first, and a form no longer in the list is passed over.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (list.ContainsForm(*it))
            list.RemoveForm(dc, *it, nullptr);
    return nullptr;
}

BOOL CTableListForm::OpenTable(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                              std::vector<CTableForm*>& placed)
{
    // Kind and name are set before anything can fail: BindTable puts the source name into its
    // message about missing rights, and CheckFieldTypes chooses its messages by the kind.
    m_nSourceKind = request.m_nSourceKind;
    m_strSourceName = request.m_strSource;
    const int index = doc.GetTables().Find(m_strSourceName);
    if (index < 0)
        return FALSE;
    const WORD right = doc.GetObjectRight(m_strSourceName, doc.GetTables().m_kinds[index], 0);
    // Binding must come before the statement is built, since SelectTailOf supplies only what
    // follows the bound select list.
    if (!BindTable(doc, m_strSourceName, nullptr, right, request.m_nOpenOptions, dc, visibleRows, placed))
        return FALSE;
    CStringArray tables;
    const CString sql = BuildFromWhere(SelectTailOf(request), tables);
    // The open type has to be set before the record set is opened below.
    if (ReadsTableItself(doc, request))
        SetOpenType(dbOpenTable);
    int failed = 0;
    return OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0) != nullptr;
}

// The common last step of the four overridden moves below. It is virtual, so a derived form can
// add what else must follow the record without overriding each move.
void CTableListForm::FollowCurrentRecord()
{
    UpdateCellSizeIndicator();
}

// The record set stands on the current record once a move has ended: the
// sub-view follows then.
CUnit* CTableListForm::MoveToCell(int row, int column, int flags)
{
    CUnit* unit = CRegularForm::MoveToCell(row, column, flags);
    FollowCurrentRecord();
    return unit;
}

int CTableListForm::MoveFirstRecord(int force, int redraw, int save)
{
    const int moved = CRegularForm::MoveFirstRecord(force, redraw, save);
    FollowCurrentRecord();
    return moved;
}

int CTableListForm::MoveLastRecord(int force, int redraw)
{
    const int moved = CRegularForm::MoveLastRecord(force, redraw);
    FollowCurrentRecord();
    return moved;
}

int CTableListForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    const int scrolled = CRegularForm::OnRecordScroll(code, pos, bar, fromWheel);
    FollowCurrentRecord();
    return scrolled;
}

void CTableListForm::SetCurrentCell(int row, int column, const RECT& rect, int flags)
{
    // Only the pane is refreshed here, not FollowCurrentRecord, because the cell can change before
    // the record set has reached the new row's record.
    CRegularForm::SetCurrentCell(row, column, rect, flags);
    UpdateCellSizeIndicator();
}

void CTableListForm::UpdateCellSizeIndicator()
{
    // Either the focus or a view is enough to go on; the pane is left alone only when both are
    // lacking.
    if (!IsFocused() && !GetView())
        return;
    // The row's record, known as soon as the row is, before a move settles the current record.
    const int record = GetRecordset() ? GetTopRecord() + GetCurrentPosition().row + 1 : -1;
    SetStatusPaneText(CDataViewForm::FormatStatus(record, nullptr, rd->m_nCurCol + 1));
}

BOOL CTableListForm::PlaceUnderTitleRow(CZarnDoc& doc, CDC* dc, const CStringArray& titles,
                                      const std::vector<int>& widths, int titleHeight, int rowHeight, int rows,
                                      std::vector<CTableForm*>& placed)
{
    CFormList& list = doc.GetFormList();
    auto* title = new CTableForm(GetView(), dc, 1.0f);
    POINT at = list.GetInsertPosition(FORM_INSERT_AFTER);
    title->SetOrigin(at.x, at.y);
    // BuildLattice takes the counts by pointer, so they are handed over as variables, and columns
    // is set afresh before the second call.
    int one = 1, columns = int(widths.size());
    if (!title->BuildLattice(&one, &columns, -1, titleHeight, nullptr, widths.data())) {
        // The title is in neither the list nor placed yet, so it must be deleted here. After the
        // insertion below it is recorded in placed, and a later failure leaves it to KeepIfOpened.
        delete title;
        return FALSE;
    }
    title->SetCellTexts(titles);
    list.InsertForm(dc, title, FORM_INSERT_AFTER, titleHeight, nullptr, -1, nullptr, 0);
    placed.push_back(title);
    SetTitleForm(title);

    // The position is asked for again because the title row has just been inserted and this form
    // must stand below it.
    at = list.GetInsertPosition(FORM_INSERT_AFTER);
    SetOrigin(at.x, at.y);
    columns = int(widths.size());
    if (!BuildLattice(&rows, &columns, -1, rowHeight, nullptr, widths.data()))
        return FALSE;
    list.InsertForm(dc, this, FORM_INSERT_AFTER, rows * rowHeight, nullptr, -1, nullptr, 0);
    placed.push_back(this);
    // Both forms are in the list by now; the record form is activated last, which makes it the
    // current one instead of its title.
    list.PrepareAllForms(dc);
    list.ActivateForm(dc, this, 1);
    return TRUE;
}

BOOL CTableListForm::BindTable(CZarnDoc& doc, const CString& table, const CStringArray* only, WORD right,
                              int openOptions, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed)
{
    m_strTable = table;
    const int index = doc.GetTables().Find(table);
    if (index < 0)
        return FALSE;
    // Rights and fields are checked before any form is placed, so these refusals leave the list
    // untouched.
    if (right == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(ReplacePercent(LoadStringById(IDS_NO_RIGHT_TO), m_strSourceName));
        return FALSE;
    }
    const std::vector<TableFieldRecord> fields = FieldsInOrder(ProjectFieldsOf(doc, index), only);
    if (fields.empty()) {
        CMsgBatch::AddStringId(IDS_NO_FIELD_UNIT);
        return FALSE;
    }
    // Widths and titles are filled in step with fields, so index c means the same column here, in
    // the lattice and in the bindings below.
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

    // Either the user's right or the request alone makes the form read-only. The result governs
    // both the right and the open options set below: read-only drops the request's other flags,
    // while otherwise dbDenyWrite is the only flag kept.
    const BOOL readOnly = right == CUserInfo::RIGHT_READ_ONLY || (openOptions & CViewRequest::OPEN_READ_ONLY);
    SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    SetUserRight(short(readOnly ? WORD(CUserInfo::RIGHT_READ_ONLY) : right));
    // 打开(更新、排他) keeps others from writing the table while it is open.
    SetOpenOptions(readOnly ? CViewRequest::OPEN_READ_ONLY : openOptions & dbDenyWrite);
    // Old record state and bindings are cleared first, so that the loop below starts from none and
    // binding c belongs to column c.
    ResetRecordState(1);
    ClearFieldBindings();
    for (int c = 0; c < columns; ++c) {
        const TableFieldRecord& f = fields[size_t(c)];
        // The binding is named by table and field, such as Orders.Qty. Only text kinds pass a
        // length; the others pass -1.
        AddFieldBinding(table + "." + f.name, f.fieldKind, IsTextFieldKind(f.fieldKind) ? f.length : -1, c,
                        0, CString());
        AddColumnFormat(f.format, 0, f.fieldKind);
    }
    NoteFieldSlots();
    // Each column is bound to its field as the project defines it: its input
    // list and its kind decide what the cell offers to choose from.
    for (int c = 0; c < columns; ++c)
        if (CUnitField* binding = GetColumnBinding(c)) {
            // This fills the definition from the project's field, so unionWord has to be cleared
            // after it, not before.
            SetBindingFromTableField(*binding, fields[size_t(c)], table);
            binding->Definition().unionWord = 0; // the designed layout is not used here
        }
    // Column states and units come last, once the loop above has completed the definitions of the
    // bindings.
    InitColumnStates();
    CreateColumnUnits(nullptr);
    return TRUE;
}

// The file imports act on the form's own records, never while an inner form
// is being edited, and only from a column of the content's kind.
int CTableListForm::CanImportPictures()
{
    return GetColumnFieldKind(rd->m_nCurCol) == kFieldPicture && CanAddRecord();
}

int CTableListForm::CanImportMetafiles()
{
    // The column test for metafiles is left to CanInsertMetafile instead of comparing a field kind
    // as the neighbouring methods do.
    return CanInsertMetafile() && CanAddRecord();
}

int CTableListForm::CanImportDocuments()
{
    return GetColumnFieldKind(rd->m_nCurCol) == kFieldDocument && CanAddRecord();
}

int CTableListForm::CanImportOleFiles()
{
    return GetColumnFieldKind(rd->m_nCurCol) == kFieldOle && CanAddRecord();
}
