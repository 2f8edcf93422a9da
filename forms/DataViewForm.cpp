/*
 * Opens a stored table, view, statistics or event design as a form in the document's form list,
 * then keeps its master rows, fixed texts, sub-view lines and cursor in step. OpenRequest runs
 * Open under KeepIfOpened, which turns exceptions into messages and withdraws a form that failed.
 * Open checks and takes the design, places the form in the list and ends in OpenMasterRecords,
 * which must bind the master's columns before the sub-view, the detail forms and the select that
 * build on them. As rows load, AcceptLoadedRow gives each its titles and reads the lines that hang
 * on its record. The moves and status texts at the end depend on whether the cursor stands in an
 * inner form.
 */
#include "forms/DataViewForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/SqlClauses.h"
#include "db/UserInfo.h"
#include "forms/DataViewDesign.h"
#include "forms/DataViewSql.h"
#include "forms/DesignTemplateCache.h"
#include "forms/FieldColumnBinding.h"
#include "forms/ProjectTableFields.h"
#include "forms/RelationKeys.h"
#include "forms/StatusPaneText.h"
#include "forms/SubStructForm.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableFieldDefs.h"
#include "grid/TablesFile.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "project/DesignCategory.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr UINT kIdsViewNoRightTo = 543; // "你无权访问“%”。"
constexpr UINT kIdsViewOutOfMemory = 235;
constexpr UINT kIdsViewUnknownException = 154;
constexpr UINT kIdsViewNoFieldUnit = 496; // "视图中没有包含字段单元。"
constexpr UINT kIdsViewTypeMismatch = 550;  // "类型不匹配。你无法就本视图进行任何操作。"
constexpr UINT kIdsViewFieldMismatch = 551; // names the field
constexpr UINT kIdsViewName = 467;
constexpr UINT kIdsViewNoRecordset = 611; // "不能基于数据表“%”建立记录集。需要修改本主视图的设计。"
// The caller counts the visible rows in rows of this height.
constexpr int kViewRequestRowHeight = 24;
constexpr int kHelpDataPage = 644; // "::/Web/信息-数据信息管理.htm"

// The text is taken by value, so the replacement works on a copy. With the name 订单 the text of 543
// reads "你无权访问“订单”。".
CString NameInMessage(CString text, const CString& value)
{
    text.Replace("%", value);
    return text;
}

// Tables A and B give "A,B"; an empty array gives an empty text.
CString JoinTables(const CStringArray& tables)
{
    CString joined;
    for (int i = 0; i < tables.GetSize(); ++i)
        joined += (i ? "," : "") + tables[i];
    return joined;
}

// A name without a design item counts as no access, which also keeps the index -1 away from
// m_kinds.
WORD ItemRight(CZarnDoc& doc, const CDesignCategory& items, const CString& name)
{
    const int index = items.Find(name);
    return index < 0 ? WORD(CUserInfo::RIGHT_NO_ACCESS) : doc.GetObjectRight(name, items.m_kinds[index], 0);
}

} // namespace

CDataViewForm::CDataViewForm(IFormHostView* view, CDC* dc, float zoom) : CCombinedForm(view, dc, zoom) {}

// The flag is asked first because GetSubViewColumn is simply the last column, which in a form
// without a sub-view is an ordinary master column.
CRegularForm* CDataViewForm::GetSubViewForm() const
{
    return m_bHasSubView ? GetInnerFormOfColumn(GetSubViewColumn()) : nullptr;
}

CUnitField* CDataViewForm::GetColumnBinding(int column) const
{
    CUnit* unit = GetColumnUnit(column);
    return unit ? unit->GetBinding() : nullptr;
}

// An active inner form decides alone: when it has no record set the answer is null, not the
// master's, and IsUpdatable then says no.
CDaoRecordset* CDataViewForm::GetCurrentRecordset() const
{
    const CRegularForm* inner = GetActiveInnerForm();
    return inner ? inner->GetRecordset() : GetRecordset();
}

BOOL CDataViewForm::IsUpdatable() const { return GetCurrentRecordset() && GetCurrentRecordset()->CanUpdate(); }

CDataViewForm* CDataViewForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                          int visibleRows, CDesignTemplateCache* cache)
{
    if (!doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CDataViewForm(view, dc, 1.0f);
    // KeepIfOpened runs the lambda before it returns, so the captured references are still alive.
    // From here on it owns the form until the opening has succeeded.
    return KeepIfOpened(doc, dc, form, [&] { return form->Open(doc, request, dc, visibleRows, cache); });
}

CDataViewForm* CDataViewForm::KeepIfOpened(CZarnDoc& doc, CDC* dc, CDataViewForm* form,
                                           const std::function<BOOL()>& open)
{
    BOOL opened = FALSE;
    // The handlers go from the special classes to CException, their base; placed first, the base
    // would catch the others and their particular messages would be lost. The exceptions are
    // thrown as pointers, so each handler has to release its own with Delete.
    try {
        opened = open();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsViewOutOfMemory);
        e->Delete();
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    } catch (CException* e) {
        // Any other failure is said too, never passed over.
        CMsgBatch::AddStringId(kIdsViewUnknownException);
        e->Delete();
    }
    if (opened)
        return form;
    // Open puts the form into the list halfway through, so a failure can come before or after that
    // step. A listed form has to leave through the list, which would otherwise keep a dangling
    // pointer; one not yet listed is owned by nobody else and is deleted here.
    if (doc.GetFormList().ContainsForm(form))
        doc.GetFormList().RemoveForm(dc, form, nullptr);
    else
        delete form;
    return nullptr;
}

// Checks in the order existence, right, readable design, master table, so no design is read for a
// user without access. *right is set as soon as the item is found. *master is left untouched for a
// statistics, so callers pass an empty string.
BOOL CDataViewForm::ReadDesign(CZarnDoc& doc, int kind, const CString& name, CDesignTemplateCache& cache,
                               CString* master, WORD* right)
{
    // The kinds are compared as one unbroken range; the check comes first because the result of
    // CategoryOfKind is dereferenced at once.
    if (kind < CViewRequest::SOURCE_TABLE || kind > CViewRequest::SOURCE_EVENT)
        return FALSE;
    CDesignCategory& items = *CDataViewDesign::CategoryOfKind(doc, kind);
    if (items.Find(name) < 0)
        return FALSE;
    *right = ItemRight(doc, items, name);
    if (*right == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(NameInMessage(LoadStringById(kIdsViewNoRightTo), name));
        return FALSE;
    }
    const CFormList* design = CDataViewDesign::ReadTemplate(doc, kind, name, cache);
    if (!design)
        return FALSE;
    // A table's design shows the table itself; a view names its master
    // table, or the connect string of the database its records come from;
    // an event the table it works on. An event that shows no records needs none.
    if (kind == CViewRequest::SOURCE_EVENT) {
        *master = design->DocumentText(FormText::EventTable);
        return TRUE;
    }
    // A statistics reads the rows of its own statement.
    if (kind == CViewRequest::SOURCE_STATISTICS)
        return TRUE;
    *master = kind == CViewRequest::SOURCE_TABLE ? name : design->GetGeneratorText();
    // The records lie in another database, so the name must not be looked up among the project's
    // tables. The master stays empty here; FindMainTable may fill it later from the tables the
    // fields name.
    if (kind == CViewRequest::SOURCE_VIEW && !design->DocumentText(FormText::ConnectString).IsEmpty()) {
        master->Empty();
        return TRUE;
    }
    // A plain view names no master: its records come from the tables its
    // fields name.
    if (kind == CViewRequest::SOURCE_VIEW && master->IsEmpty() && !CDataViewDesign::SubViewForm(*design))
        return TRUE;
    // Reached by tables, by views that name a master and by views with a sub-view, which cannot do
    // without one. The message names the missing master, or the design itself when it names none:
    // a view V with a sub-view and no master is reported as V.
    if (master->IsEmpty() || doc.GetTables().Find(*master) < 0) {
        CMsgBatch::AddText(NameInMessage(LoadStringById(kIdsViewNoRecordset), master->IsEmpty() ? name : *master));
        return FALSE;
    }
    return TRUE;
}

// An event or statistics keeps its kind even if the view flag is set. Everything else becomes a
// view or a table, so the result is one of four kinds and callers need no check for others.
int CDataViewForm::SourceKindOf(const CViewRequest& request)
{
    if (request.m_nSourceKind == CViewRequest::SOURCE_EVENT || request.m_nSourceKind == CViewRequest::SOURCE_STATISTICS)
        return request.m_nSourceKind;
    const BOOL isView = request.m_nSourceIsView || request.m_nSourceKind == CViewRequest::SOURCE_VIEW;
    return isView ? CViewRequest::SOURCE_VIEW : CViewRequest::SOURCE_TABLE;
}

// Runs the same checks as Open and drops the master and the right it finds. A refusal therefore
// leaves its reason in the message batch here as well. Without a shared cache the design read here
// is lost on return.
BOOL CDataViewForm::CanOpen(CZarnDoc& doc, const CViewRequest& request, CDesignTemplateCache* cache)
{
    CDesignTemplateCache own;
    CString master;
    WORD right = 0;
    return ReadDesign(doc, SourceKindOf(request), request.m_strSource, cache ? *cache : own, &master, &right);
}

// Answers whether a layout is worth opening, not whether the user may open it: rights are not
// looked at.
BOOL CDataViewForm::HasDesign(CZarnDoc& doc, const CViewRequest& request, CDesignTemplateCache* cache)
{
    const int kind = SourceKindOf(request);
    const CDesignCategory& items = *CDataViewDesign::CategoryOfKind(doc, kind);
    const int index = items.Find(request.m_strSource);
    if (index < 0)
        return FALSE;
    // An empty item is refused with its reason; a table's item that holds
    // its fields but no layout shows the table as a list.
    if (kind == CViewRequest::SOURCE_VIEW || !items.m_blobs[index] || !items.m_sizes[index])
        return TRUE;
    // Fields with no layout before them, or bytes that are no layout: the
    // list shows the table, without a word about a design it never had.
    const auto* blob = static_cast<const BYTE*>(items.m_blobs[index]);
    FieldDefHeader header;
    const BYTE* fields = LocateFieldDefs(blob, items.m_sizes[index], &header);
    // LocateFieldDefs points at the fields behind their header, so the layout is whatever stands
    // before that header. If the header took 16 bytes and the fields began at offset 516, the
    // layout would have 500 bytes. Without field definitions the whole item counts as layout.
    const size_t layoutBytes = fields ? size_t(fields - kFieldDefHeaderBytes - blob) : items.m_sizes[index];
    // The length is tested first so that the comparison cannot read past the end of a short item.
    if (layoutBytes < size_t(kTablesFileHeaderLength)
        || std::memcmp(blob, kTablesFileHeader, kTablesFileHeaderLength) != 0)
        return FALSE;
    CDesignTemplateCache own;
    const CFormList* design = (cache ? *cache : own).Read(doc, kind, request.m_strSource);
    return design && design->GetCount() > 0;
}

// Each step relies on the ones before it: the design's texts are read before its forms are handed
// over, the fixed texts are kept before rows are made, and the rights are set before the records
// open. A FALSE at any point leaves the cleaning up to KeepIfOpened.
BOOL CDataViewForm::Open(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                         CDesignTemplateCache* cache)
{
    m_nSourceKind = SourceKindOf(request);
    m_strSourceName = request.m_strSource;
    CDesignTemplateCache own;
    CDesignTemplateCache& read = cache ? *cache : own;
    WORD right = 0;
    if (!ReadDesign(doc, m_nSourceKind, m_strSourceName, read, &m_strTable, &right))
        return FALSE;
    // ReadDesign only looked at the cached design; Take hands over ownership, so that its forms
    // can become this form's template.
    std::unique_ptr<CFormList> design = read.Take(doc, m_nSourceKind, m_strSourceName);
    if (!design)
        return FALSE;
    OnTemplateLoaded(*design);
    m_strInPath = design->DocumentText(FormText::ConnectString);
    m_strInCondition = design->DocumentText(FormText::FilterCondition);
    // Must be known before SetVisibleRows, since RowsToShow cuts the rows to one by it, and before
    // the columns are bound, since the last form is then left out.
    m_bHasSubView = HasSubViewIn(*design);
    // release gives the design away, so nothing may be read from it after this call.
    if (!TakeTemplate(design.release(), nullptr, 0))
        return FALSE;
    KeepFixedCells();

    CFormList& list = doc.GetFormList();
    const POINT at = list.GetInsertPosition(FORM_INSERT_AFTER);
    SetOrigin(at.x, at.y);
    // With a sub-view one master record is shown, the sub-view below it.
    const int rows = std::max(1, visibleRows * kViewRequestRowHeight / std::max(1, rd->m_nRowHeight));
    // The request counts rows of 24 pixels: 20 of them make 480 pixels, which hold 10 rows of 48.
    // A row of 600 pixels would give 0 and is raised to 1, and the inner max keeps a height of 0
    // from being divided by.
    if (!SetVisibleRows(RowsToShow(rows), 0))
        return FALSE;
    // The key is built from the place the form is about to take: 0 in an empty list, 3 behind a
    // current form at index 2. It is taken before InsertForm because it counts from the form that
    // is current now.
    const int key = GetSettingsKey(list.IsEmpty() ? 0 : list.GetFormIndex(list.GetCurrentForm()) + 1);
    ApplyViewSettings(doc, request, key);
    RestoreKeyboardLayouts(doc, m_nSourceKind, m_strSourceName, key);
    // From here on the list knows the form, which is why KeepIfOpened asks ContainsForm after a
    // failure.
    list.InsertForm(dc, this, FORM_INSERT_AFTER, rd->m_nAreaHeight, nullptr, -1, nullptr, 0);
    PrepareForDisplay(GetView(), 1.0f, dc);

    // Either the user's right or the request is enough to make the form read only. In both cases
    // the right itself is lowered too, so a user with full rights who asks for a read-only opening
    // gets no more than reading.
    const BOOL readOnly = right == CUserInfo::RIGHT_READ_ONLY || (request.m_nOpenOptions & CViewRequest::OPEN_READ_ONLY);
    SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    SetUserRight(short(readOnly ? WORD(CUserInfo::RIGHT_READ_ONLY) : right));
    // 打开(更新、排他) keeps others from writing the table while it is open.
    SetOpenOptions(readOnly ? CViewRequest::OPEN_READ_ONLY : request.m_nOpenOptions & dbDenyWrite);
    ResetRecordState(1);
    return OpenMasterRecords(doc, request, dc);
}

// Expects the form to stand in the list with its right and options set. The select is built in one
// of three ways, for a table, for another database or for the project's own tables, and all three
// end in the same OpenRecordsetBySql.
BOOL CDataViewForm::OpenMasterRecords(CZarnDoc& doc, const CViewRequest& request, CDC* dc)
{
    CFormList& list = doc.GetFormList();
    if (!ShowsRecords()) {
        // One blank row of cells to type into, no record set.
        CreateColumnUnits(nullptr);
        list.ActivateForm(dc, this, 1);
        ResetRowToBlank(0);
        return TRUE;
    }
    // Binding also fills the field names that the rest of this method works from; with no field
    // bound there is nothing to select.
    if (BindMasterColumns(doc) == 0) {
        CMsgBatch::AddStringId(kIdsViewNoFieldUnit);
        return FALSE;
    }
    // The sub-view, the detail forms and a table's select all work from this list of the bound
    // fields, in their order.
    CStringArray masterFields;
    for (int j = 0; j < GetFieldCount(); ++j)
        masterFields.Add(rd->m_pFieldNames->GetAt(j));
    // Another database's lines are read there, related to its master table
    // as the project relates the tables of those names.
    const BOOL external = !m_strInPath.IsEmpty();
    // ReadDesign left the master empty for such a view, yet the sub-view and the detail forms are
    // related through its name, so it has to be found before they are bound.
    if (external && (m_bHasSubView || GetDetailCount() > 0))
        FindMainTable();
    if (m_bHasSubView && !BindSubView(doc, masterFields))
        return FALSE;
    if (!BindDetailForms(doc, masterFields))
        return FALSE;
    CreateColumnUnits(nullptr);
    list.ActivateForm(dc, this, 1);
    CString sql;
    // A table's own select carries the request's condition and browse statement. When the table
    // itself is read, the open type has to be set before the record set opens.
    if (m_nSourceKind == CViewRequest::SOURCE_TABLE) {
        sql = BuildTableRequestSelect(masterFields, m_strTable, request.m_strCondition, request.m_strBrowseSql);
        if (ReadsTableItself(doc, request))
            SetOpenType(dbOpenTable);
    } else if (external) {
        // The check says itself what is wrong with the connect text.
        if (CheckOdbcTableSpec(m_strInPath))
            return FALSE;
        CStringArray tables;
        // A view with its own condition skips the search for a main table inside
        // BuildExternalSelect. When that call has a message id to report, it has already put it
        // into the batch, so an empty statement needs no further text here.
        sql = BuildExternalSelect(m_strInPath, m_strInCondition, tables);
        if (sql.IsEmpty())
            return FALSE;
    } else {
        // A view's fields may span related tables: the others are looked
        // up through the relations and the records come from one table.
        CStringArray tables;
        // BuildFromWhere also reports the tables involved, which the message names when no
        // statement came out: A and B appear as "A,B".
        sql = BuildFromWhere(request.m_strCondition, tables);
        if (sql.IsEmpty() || tables.GetSize() == 0) {
            CMsgBatch::AddText(NameInMessage(LoadStringById(kIdsViewNoRecordset), JoinTables(tables)));
            return FALSE;
        }
        // A plain view over one table works on that table, its triggers too.
        if (m_strTable.IsEmpty() && tables.GetSize() == 1)
            m_strTable = tables[0];
    }
    int failed = 0;
    if (!OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0))
        return FALSE;
    LeaveFixedCell();
    return TRUE;
}

BOOL CDataViewForm::HasSubViewIn(const CFormList& design) const
{
    return CDataViewDesign::SubViewForm(design) != nullptr;
}

// A title cell takes no keys for a field: the cursor starts on the first field's cell.
void CDataViewForm::LeaveFixedCell()
{
    // The loop ends as soon as the cursor stands on a column that is not fixed; if a cell cannot
    // be entered, the next one is tried. When all columns are fixed the cursor stays where it is.
    // A current row of -1 is taken as row 0.
    for (int c = 0; IsFixedColumn(rd->m_nCurCol) && c < GetColumnCount(); ++c)
        if (!IsFixedColumn(c))
            ActivateRecordCell(std::max(0, rd->m_rows.Cur().row), c, 0, 0, 0);
}

// A table's columns take its fields as the project defines them: input
// lists, formats and kinds; a view's take its design's.
int CDataViewForm::BindMasterColumns(CZarnDoc& doc)
{
    // The sub-view is the template's last form and its columns belong to the detail table, so it
    // is not counted: six forms with a sub-view bind five.
    if (m_nSourceKind != CViewRequest::SOURCE_TABLE)
        return BindColumnFields(GetTemplateFormCount() - (m_bHasSubView ? 1 : 0), m_strTable);
    return BindColumnsToFields(*this, m_strTable, ProjectFieldsOf(doc, doc.GetTables().Find(m_strTable)));
}

// Taken before any row is made or cell edited: the units edit the records' cells.
void CDataViewForm::KeepFixedCells()
{
    m_fixedCells.clear();
    m_emptyRowCells.clear();
    // One slot per column; an empty slot means that the column shows its record's value or has no
    // text of its own.
    m_fixedCells.resize(size_t(GetColumnCount()));
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnit* unit = GetColumnUnit(c);
        const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
        // A unit may carry a binding and still be a title: with no field name in the binding,
        // ShowsRecordValue says no and the designed text is kept.
        if (!unit || unit->GetText().IsEmpty() || (binding && ShowsRecordValue(*binding)))
            continue;
        auto fixed = std::make_unique<CContentBlock>(0, nullptr);
        // If the text cannot be copied the slot stays null, and the column is then treated as not
        // fixed.
        if (fixed->CopyTextFromUnit(*unit))
            m_fixedCells[size_t(c)] = std::move(fixed);
    }
}

BOOL CDataViewForm::ShowsRecordValue(const CUnitField& binding) const
{
    return !binding.Definition().fieldName.IsEmpty();
}

int CDataViewForm::IsFixedColumn(int column) const
{
    // The bounds let callers pass any column, -1 included, and make the answer 0 as long as
    // KeepFixedCells has not run.
    return column >= 0 && size_t(column) < m_fixedCells.size() && m_fixedCells[size_t(column)];
}

// The cell is made on first request and stays in m_emptyRowCells, so the caller gets a pointer it
// must not delete.
CContentBlock* CDataViewForm::FixedCellOf(int column)
{
    if (!IsFixedColumn(column))
        return nullptr;
    if (m_emptyRowCells.size() < m_fixedCells.size())
        m_emptyRowCells.resize(m_fixedCells.size());
    std::unique_ptr<CContentBlock>& cell = m_emptyRowCells[size_t(column)];
    if (!cell)
        cell.reset(MakeContentBlock(column));
    return cell.get();
}

void CDataViewForm::FillFixedCells(int row)
{
    // Rows and slots may differ in number, so both bounds are checked; a row that cannot be
    // located is passed over.
    CUnitArray* block = LocateRow(row);
    for (int c = 0; block && c < block->GetSize() && size_t(c) < m_fixedCells.size(); ++c)
        if (m_fixedCells[size_t(c)])
            block->GetCell(c)->CopyFrom(*m_fixedCells[size_t(c)]);
}

// Adds the designed text to the cell the base makes. FixedCellOf takes the result into a
// unique_ptr, so it has to be a new block at each call. Cells made before KeepFixedCells has run
// get no text.
CContentBlock* CDataViewForm::MakeContentBlock(int column)
{
    CContentBlock* cell = CCombinedForm::MakeContentBlock(column);
    if (column >= 0 && size_t(column) < m_fixedCells.size() && m_fixedCells[size_t(column)])
        cell->CopyFrom(*m_fixedCells[size_t(column)]);
    return cell;
}

// The sub-view's columns name the detail table and its fields; the design
// must relate that table to the master by the master's whole key.
BOOL CDataViewForm::BindSubView(CZarnDoc& doc, CStringArray& masterFields)
{
    CRegularForm* lines = GetSubViewForm();
    if (!lines)
        return TRUE;
    CString table;
    // The first column whose binding names a table decides; the table names of later columns are
    // not compared with it.
    for (int c = 0; c < lines->GetColumnCount() && table.IsEmpty(); ++c)
        if (const CUnitField* binding = lines->GetColumnBinding(c))
            table = binding->Definition().tableName;
    const int index = doc.GetTables().Find(table);
    // Without a project table of that name the sub-view is switched off and the view still opens,
    // with its master records alone. The flag must be cleared, since row loading, moves and
    // GetSubViewForm go by it.
    if (index < 0) {
        m_bHasSubView = 0;
        return TRUE;
    }
    const std::vector<TableFieldRecord> fields = ProjectFieldsOf(doc, index);
    CStringArray qualified;
    // The field 数量 of the table 明细 becomes "明细.数量".
    for (const TableFieldRecord& f : fields)
        qualified.Add(table + "." + f.name);
    CString message;
    auto* database = static_cast<CProjectDatabase*>(doc.GetDatabase());
    // The key check runs only after the relation was found, so the message is that of the first
    // check that failed.
    if (!m_details.Resolve(doc, database->GetDaoDatabase(), m_strTable,
                           BuildTableSelect(qualified, table, CString()), m_strInPath, &message) ||
        !m_details.CoversMasterKeys(masterFields, &message)) {
        CMsgBatch::AddText(message);
        return FALSE;
    }
    if (BindColumnsToFields(*lines, table, fields) == 0) {
        CMsgBatch::AddStringId(kIdsViewNoFieldUnit);
        return FALSE;
    }
    // The detail table has a right of its own; if the user may not see it, the whole view is
    // refused rather than opened without its lines.
    const WORD right = ItemRight(doc, doc.GetTables(), table);
    if (right == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(NameInMessage(LoadStringById(kIdsViewNoRightTo), table));
        return FALSE;
    }
    lines->SetProjectDatabase(database);
    // The lower right wins: under a read-only master the lines are read only whatever their table
    // allows, otherwise their table's right holds. The master's right must therefore be set before
    // the sub-view is bound.
    lines->SetUserRight(short(rd->m_nUserRight == CUserInfo::RIGHT_READ_ONLY ? WORD(CUserInfo::RIGHT_READ_ONLY) : right));
    // The lines ask for the master's key values at the time they need them, so they get those of
    // the record the master stands on then. A master without a record or with a Null key answers
    // false. The callback holds this form and must not outlive it.
    m_details.TakeKeysIn(*lines, [this](std::vector<COleVariant>& values) {
        return ReadKeyValuesInto(values) != FALSE;
    });
    // The project's triggers keep its own tables: another database's lines run none.
    lines->SetUseTriggers(m_strInPath.IsEmpty());
    lines->SetTriggerWriteListener([this](const CString& operation) { RefreshAfterTrigger(operation, nullptr); });
    NoteImportSource(*lines);
    return TRUE;
}

int CDataViewForm::AcceptLoadedRow(int row, CString& message)
{
    // A reused row block was renewed empty.
    FillFixedCells(row);
    // Both calls read by the key of the record the master's record set stands on, so they belong
    // here, while it still stands on this row's record. The row is accepted even when its details
    // report a message.
    LoadSubViewOfRow(row);
    LoadDetailsForRow(row, &message);
    return 1;
}

void CDataViewForm::RowsLoaded()
{
    // With records, each row has already received its titles in AcceptLoadedRow.
    if (!HasRecords())
        FillFixedCells(0);
}

void CDataViewForm::RecordAdded()
{
    LoadSubViewOfRow(rd->m_rows.Cur().row);
    LoadDetailsForRow(rd->m_rows.Cur().row, nullptr);
}

// Reads the lines into the row's own cell through the sub-view's form. The master's record set
// must stand on the record of that row, because the key values for the select are taken from it
// and not from the cells.
void CDataViewForm::LoadSubViewOfRow(int row)
{
    if (!m_bHasSubView || !GetRecordset())
        return;
    CContentBlock* cell = nullptr;
    CRegularForm* lines = GetRowSubViewForm(LocateRow(row), row, &cell);
    if (!lines || !cell)
        return;
    lines->SetDC(GetDC());
    PrepareSubViewImport(*lines);
    // A master record without its key values has no details.
    const CString sql = m_details.SelectFor(*GetRecordset());
    int failed = 0;
    lines->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0);
    // The row's cell keeps what was read; the form is bound again when shown.
    if (ShownInnerForm() == lines) {
        // The lines are being edited, so the form has to go back to the cell of the current row,
        // which need not be the row just read.
        BindInnerForm(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    } else {
        // The form must not stay tied to this row's cell and record, since it is also used for
        // other rows.
        lines->SetContentBlock(nullptr, 0);
        lines->SetRowRecord(nullptr);
    }
}

// Asking has an effect: the edit is accepted and the master record saved, in that order, because
// the lines can only refer to a stored key. One filled key cell is enough; with the keys 编号 and
// 年度, a record with only 编号 filled is ready. Keys the form does not show count as empty.
int CDataViewForm::IsReadyForSubView()
{
    if (!GetRecordset() || RefusesToLeaveCell() || !SaveRecord())
        return 0;
    // The key cells of the current row, as shown: all empty, the record has
    // no key to list lines by.
    for (int k = 0; k < m_details.GetMasterKeys().GetSize(); ++k)
        for (int j = 0; j < GetFieldCount(); ++j) {
            if (FieldNameOf(rd->m_pFieldNames->GetAt(j)) != m_details.GetMasterKeys()[k])
                continue;
            CString text;
            if (GetCellTextAtRow(GetCurrentPosition().row, rd->m_aFieldColumns[size_t(j)], &text) && !text.IsEmpty())
                return 1;
        }
    return 0;
}

int CDataViewForm::RefusesInnerColumn(int column)
{
    // The test for readiness stands last because it may save the master record, which must not
    // happen on the way to other columns.
    return m_bHasSubView && column == GetSubViewColumn() && !IsReadyForSubView();
}

void CDataViewForm::LeaveSubView()
{
    if (!IsInnerFormActive())
        return;
    // The first column with a unit takes the cursor and the row stays the same; without this stop
    // each later column would be entered in turn.
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetColumnUnit(c)) {
            ActivateRecordCell(rd->m_rows.Cur().row, c, 0, 0, 0);
            return;
        }
}

CUnit* CDataViewForm::MoveToCell(int row, int column, int flags)
{
    LeaveSubView();
    return CCombinedForm::MoveToCell(row, column, flags);
}

int CDataViewForm::MoveActiveByKey(UINT key, int unused)
{
    int moved = CCombinedForm::MoveActiveByKey(key, unused);
    // The same key is repeated while the cursor stands on a title: with titles in columns 0 and 2,
    // moving right from 1 lands on 2 and goes on to 3. The number of steps is limited to the
    // column count.
    for (int step = 0; moved && step < GetColumnCount() && IsFixedColumn(rd->m_nCurCol) && !IsInnerFormActive(); ++step) {
        const CPoint before(rd->m_nCurCol, rd->m_rows.Cur().row);
        moved = CCombinedForm::MoveActiveByKey(key, unused);
        // A key that no longer moves the cursor has reached the edge, so the cursor may remain on
        // a title there. The position is compared because the return value alone need not show it.
        if (CPoint(rd->m_nCurCol, rd->m_rows.Cur().row) == before)
            break;
    }
    return moved;
}

int CDataViewForm::MoveFirstRecord(int force, int redraw, int save)
{
    // An inner form being edited takes the move alone, so the master's record stays; its new cell
    // is noted afterwards, before the answer goes back.
    if (CRegularForm* inner = ShownDetailPart()) {
        const int moved = inner->MoveFirstRecord(force, redraw, save);
        NoteInnerCell();
        return moved;
    }
    LeaveSubView();
    return CCombinedForm::MoveFirstRecord(force, redraw, save);
}

int CDataViewForm::MoveLastRecord(int force, int redraw)
{
    if (CRegularForm* inner = ShownDetailPart()) {
        const int moved = inner->MoveLastRecord(force, redraw);
        NoteInnerCell();
        return moved;
    }
    LeaveSubView();
    return CCombinedForm::MoveLastRecord(force, redraw);
}

int CDataViewForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    // Unlike the moves to the first and last record, scrolling is not handed to the inner form: it
    // runs through the master records even when the cursor stood in the lines.
    LeaveSubView();
    return CCombinedForm::OnRecordScroll(code, pos, bar, fromWheel);
}

int CDataViewForm::CheckFieldTypes(UINT titleId, UINT textId)
{
    (void)titleId, (void)textId;
    // The caller's ids are dropped in favour of the view's own, and the check itself is that of
    // CRegularForm.
    return CRegularForm::CheckFieldTypes(kIdsViewTypeMismatch, kIdsViewFieldMismatch);
}

// In the point y is the line and x the column, both already counted from 1: record 7 with
// CPoint(2, 4) gives "记录7 ; 从视(4行,2列)". A negative record leaves out the first part.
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
    if (!IsFocused() && !GetView())
        return;
    // The row's record, known as soon as the row is, before a move settles the current record.
    const int record = GetRecordset() ? GetTopRecord() + GetCurrentPosition().row + 1 : -1;
    // A top record of 10 and row 2 make this record 13. Only the sub-view gets the text with line
    // and column; a cursor in a detail form falls to the other branch and shows the master's
    // column.
    const CRegularForm* inner = ShownInnerForm();
    if (inner && inner == GetSubViewForm()) {
        // The inner cell counts from 0 and the status text from 1.
        const CPoint cell = GetInnerCell() + CPoint(1, 1);
        SetStatusPaneText(FormatStatus(record, &cell, 0));
        // The sub-view's columns follow the master's in the layout list.
        SwitchKeyboardLayout(GetColumnCount() + GetInnerCell().x);
    } else {
        SetStatusPaneText(FormatStatus(record, nullptr, GetCurrentColumn() + 1));
        SwitchKeyboardLayout(GetCurrentColumn());
    }
}

int CDataViewForm::GetHelpTopic(int* id) const
{
    *id = kHelpDataPage;
    return 1;
}

void CDataViewForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    CDaoRecordset* own = GetRecordset();
    if (!own)
        return;
    CRegularForm* inner = ShownInnerForm();
    // An inner form with a record set is described in place of the master, and the return keeps
    // the master's lines from following. The source name stays that of the view. A CSubStructForm
    // marks a detail form, anything else the sub-view.
    if (inner && inner->GetRecordset()) {
        CDaoRecordset* rs = inner->GetRecordset();
        const char* part = dynamic_cast<CSubStructForm*>(inner) ? "(从属结构)" : "(从视图)";
        lines->Add(LoadStringById(kIdsViewName) + CString::FromUtf8(part) + RecordsetTypeText(rs));
        lines->Add(GetSourceName());
        lines->Add(UpdatableText(rs));
        inner->AppendPropertyLines(lines, query);
        return;
    }
    lines->Add(SourceKindText(m_nSourceKind) + RecordsetTypeText(own));
    lines->Add(GetSourceName());
    lines->Add(UpdatableText(own));
    CRegularForm::AppendPropertyLines(lines, query);
}
