/*
 * Opens a stored statistics as a read-only data view and runs it. The template's texts and column
 * bindings become m_columns, from which a run takes one of two paths: a single-query or classified
 * statistics becomes one SELECT whose rows the base class shows, while a multi-query statistics
 * fills one row, each statistic cell by a query of its own with the typed condition values put in.
 * A classified statistics may take two forms, a header and the rows below it. Sorting, refreshing
 * and rerunning all go through Run again, so m_columns must be read before the first run.
 */
#include "forms/StatForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/DateFormat.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "grid/TableFormPrivate.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/CellMenus.h"
#include "forms/SqlLiterals.h"
#include "forms/StatCondValues.h"
#include "forms/StatFormSql.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WinApp.h"
#include "res/ResourceIds.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT IDS_FORM_STATISTICS = 511; // "统计"
constexpr UINT IDS_FORM_OUT_OF_MEMORY = 235;
constexpr UINT IDS_FORM_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_FORM_STAT_NO_CONTENTS = 578; // "此统计没有定义任何字段或统计单元。"
constexpr UINT kFormIdsStatTypeMismatch = 552;
constexpr UINT kFormIdsStatFieldMismatch = 553;
constexpr int kFormImageStatistics = 12;
constexpr int kFormArrowCursor = 3;
constexpr int kFormHelpTopic = 683;
const char kFormFillInConditions[] = "请为条件变量指定具体数值，然后单击工具条上的“统计”按钮。";

// Content kinds of a statistics unit's binding.
constexpr int kFormKindMask = 0xF000;
constexpr int kFormLabelKind = 0x1000;
constexpr int kFormStatisticKind = 0x2000;
constexpr int kFormCalculationKind = 0x3000;
constexpr int kFormChartCellKind = 0x4000;
constexpr int kFormFieldKind = 0x5000;
constexpr int kFormVariableKind = 0x6000;
constexpr int kFormUserKind = 0x8000;
constexpr int kFormTimeKind = 0x9000;
constexpr int kFormIndependentKind = 0xA000;
constexpr int kFormStatSourceKind = 2;

const char kFormLabelFace[] = "宋体";
// In tenths of a point: 90 is a 9 point font.
constexpr int kFormLabelPointsTenths = 90;
const char kFormTimeFormat[] = "%m/%d/%Y %H:%M:%S";

// Menus of the record area by the statistics' kind.
constexpr UINT kFormMenuReadOnly = 278;
constexpr UINT kFormMenuGraphReport = 294;
constexpr UINT kFormMenuReportForm = 366;
constexpr UINT kFormMenuMultiReport = 432;
constexpr UINT kFormMenuMultiGraphReport = 443;
// A read-only cell's menus by what it holds.
constexpr CellMenus kFormReadOnlyCells{ResId::kPicReadOnlyMenu,  ResId::kMetaReadOnlyMenu,
                                       ResId::kOleReadOnlyMenu,  ResId::kFileReadOnlyMenu,
                                       ResId::kFormattedTextObjReadOnlyMenu, 0};
constexpr UINT kFormIdsReadOnly = 486; // "只读"
constexpr int kFormUpdatablePane = 2;

CString FormReplacePercent(CString text, const CString& value)
{
    text.Replace("%", value);
    return text;
}

// Now, in the unit's date format after the standard text.
CString FormattedCurrentTime(const CString& format)
{
    // The time is first written in the standard form, then FormatDateText recasts that text in
    // place.
    CString text = COleDateTime::GetCurrentTime().Format(kFormTimeFormat);
    FormatDateText(text, format);
    return text;
}

// A unit's statistics binding, or null for a unit the statistics does not read.
const CUnitField* StatBindingOf(const CUnitField* binding)
{
    if (!binding || !binding->IsDefinition() || binding->Definition().sourceKind != kFormStatSourceKind)
        return nullptr;
    // Columns with no content kind, labels and chart cells count as unbound, so ColumnOf gives
    // them a default column without content.
    const int kind = binding->Definition().columnContentKind & kFormKindMask;
    return kind == 0 || kind == kFormLabelKind || kind == kFormChartCellKind ? nullptr : binding;
}

// "expr AS alias" shows its alias; any other content itself.
CString FormTitleOfContent(const CString& content)
{
    // Only the copy searched for the keyword is in upper case; the alias is cut from the original
    // text. In "Sum(Qty) AS [Total]" the keyword is at 9, the text from 11 on is " [Total]", and
    // the title is "Total". An empty alias falls back to the whole content.
    CString upper = content;
    upper.MakeUpper();
    int as = -1;
    if (FindTopLevelKeyword(upper, "AS", &as) && as > 0) {
        CString alias = content.Mid(as + 2);
        alias.Trim();
        alias.TrimLeft('[');
        alias.TrimRight(']');
        if (!alias.IsEmpty())
            return alias;
    }
    return content;
}

// Kinds whose values a unit of either can show.
int StatKindFamily(int kind)
{
    switch (kind) {
    case kFieldText:
    case kFieldMemo: return 1;
    case kFieldDate: return 2;
    case kFieldBoolean: return 3;
    case kFieldFormattedText:
    case kFieldPicture:
    case kFieldOle:
    case kFieldMetafile:
    case kFieldDocument:
    case kFieldOther: return 4;
    default: return 0; // the numbers
    }
}

// The type the project's design gives the field `content` names ("field",
// "table.field", bracketed or not), looked for in the tables `tables`
// names; -1 when no such table defines it.
int DesignedFieldKind(CZarnDoc& doc, const CString& tables, const CString& content)
{
    // Brackets go first, then the text is split at its last dot: "[Orders].[Qty]" becomes table
    // "Orders" and field "Qty". Without a dot the table stays empty.
    CString name = content;
    name.Remove('[');
    name.Remove(']');
    name.Trim();
    CString table;
    const int dot = name.ReverseFind('.');
    if (dot >= 0) {
        table = name.Left(dot);
        name = name.Mid(dot + 1);
    }
    for (int t = 0; t < doc.GetTables().GetCount(); ++t) {
        const CString& candidate = doc.GetTables().m_names[t];
        // A qualified name is looked for only in its own table, whatever the case. An unqualified
        // one is tried in each project table whose name occurs in the tables text, and the first
        // table that defines the field decides.
        if (table.IsEmpty() ? tables.Find(candidate) < 0 : candidate.CompareNoCase(table) != 0)
            continue;
        CStringArray names;
        CWordArray kinds;
        if (!doc.GetTableFieldDefs(candidate, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr))
            continue;
        for (int f = 0; f < names.GetSize() && f < kinds.GetSize(); ++f)
            if (names[f].CompareNoCase(name) == 0)
                return int(kinds[f]);
    }
    return -1;
}

} // namespace

CStatForm::CStatForm(IFormHostView* view, CDC* dc, float zoom) : CDataViewForm(view, dc, zoom)
{
    // When the label face cannot be created, the stock system font takes its place.
    if (!m_labelFont.CreatePointFont(kFormLabelPointsTenths, CString::FromUtf8(kFormLabelFace)))
        m_labelFont.CreateStockObject(SYSTEM_FONT);
}

CStatForm* CStatForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                  int visibleRows)
{
    // Requests for another source, or without an open database, give null before a form is made.
    if (request.m_nSourceKind != CViewRequest::SOURCE_STATISTICS || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CStatForm(view, dc, 1.0f);
    const int index = doc.GetStatistics().Find(request.m_strSource);
    // Only a classified statistics is asked for with a header. For the others the first form is
    // normally the whole view.
    const BOOL header = index >= 0 && IsClassifiedStatCode(int(doc.GetStatistics().m_kinds[index]));
    auto* first = static_cast<CStatForm*>(
        KeepIfOpened(doc, dc, form, [&] { return form->OpenStatistics(doc, request, dc, visibleRows, header); }));
    if (!first || !first->m_bSecondFormNeeded)
        return first;
    // The comprehensive rows and their classification below the header.
    auto* second = new CStatForm(view, dc, 1.0f);
    auto* rows = static_cast<CStatForm*>(
        KeepIfOpened(doc, dc, second, [&] { return second->OpenStatistics(doc, request, dc, visibleRows, FALSE); }));
    // The two forms stand or fall together: when the rows cannot be opened, the header already in
    // the form list is taken out again and the caller gets null.
    if (!rows)
        doc.GetFormList().RemoveForm(dc, first, nullptr);
    return rows;
}

BOOL CStatForm::OpenStatistics(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows, BOOL header)
{
    // These members are filled before Open because the overrides below work from them:
    // OnTemplateLoaded and OpenMasterRecords, for instance, branch on m_nTypeCode. A name not in
    // the document's list ends the opening before Open is called.
    m_pDoc = &doc;
    m_strName = request.m_strSource;
    m_bHeaderRequested = header;
    m_strExtra = request.m_strCondition;
    m_strExtra.Trim();
    const int index = doc.GetStatistics().Find(m_strName);
    if (index < 0)
        return FALSE;
    m_nTypeCode = int(doc.GetStatistics().m_kinds[index]);
    return Open(doc, request, dc, visibleRows);
}

void CStatForm::OnTemplateLoaded(CFormList& design)
{
    m_strTable = design.DocumentText(FormText::StatTable);
    // Has to be copied here, since the design's own connect text is emptied at the end of this
    // method. The copy reaches the SELECT builders through TextsOf.
    m_strConnect = design.DocumentText(FormText::ConnectString);
    m_strOrdering = design.DocumentText(FormText::StatOrder);
    if (IsClassifiedStatCode(m_nTypeCode)) {
        TrimTemplateForms(design);
        // A classified statistics stores separate conditions for its header and its overall rows;
        // the mode of this form picks the one its query runs with. The classification's condition,
        // grouping and order are kept apart from these.
        m_strCondition = design.DocumentText(m_bHeaderMode ? FormText::HeaderCondition : FormText::OverallCondition);
        m_strGrouping = design.DocumentText(FormText::OverallGrouping);
        m_strClassCondition = design.DocumentText(FormText::ClassCondition);
        m_strClassGrouping = design.DocumentText(FormText::ClassGrouping);
        m_strClassOrdering = design.DocumentText(FormText::ClassOrder);
    } else {
        m_strCondition = design.DocumentText(FormText::StatCondition);
        m_strGrouping = design.DocumentText(FormText::StatGrouping);
    }
    // The connect text is the statistics' own: the data view reads no
    // records of another database for it.
    design.DocumentText(FormText::ConnectString).Empty();
}

// Adds to the base's cells those that read the query's result: statistics, calculations and
// fields, provided they have an expression or a formula. Condition variables, the user name and
// the time are not counted here, as their values do not come from the result.
BOOL CStatForm::ShowsRecordValue(const CUnitField& binding) const
{
    if (CDataViewForm::ShowsRecordValue(binding))
        return TRUE;
    if (!StatBindingOf(&binding))
        return FALSE;
    const FieldDefinition& d = binding.Definition();
    const int kind = d.columnContentKind & kFormKindMask;
    const bool readsResult = kind == kFormStatisticKind || kind == kFormCalculationKind || kind == kFormFieldKind;
    return readsResult && !(d.textA.IsEmpty() && d.formula.IsEmpty());
}

BOOL CStatForm::ShowsRecords() const { return !IsMultiQueryStatCode(m_nTypeCode); }

// A multi-query statistics, a header and a classification without rows of its own each have just
// one record row, whatever number was asked for.
int CStatForm::RowsToShow(int rows) const
{
    return IsMultiQueryStatCode(m_nTypeCode) || m_bHeaderMode || ListsClassificationAlone() ? 1 : rows;
}

int CStatForm::LayoutRecordRows(int height)
{
    if (!IsMultiQueryStatCode(m_nTypeCode) && !m_bHeaderMode && !ListsClassificationAlone())
        return CDataViewForm::LayoutRecordRows(height);
    // Hands the base the height of a single row without its spacing, in place of the height given,
    // which matches the one row of RowsToShow.
    return CDataViewForm::LayoutRecordRows(GetRecordRowHeight() - GetRowSpacing());
}

// Reduces a unit's binding to what running and showing the column needs. The content decides how
// the column takes part: TextsOf and BindContents leave out a column whose content is empty.
CStatForm::StatColumn CStatForm::ColumnOf(const CUnitField* binding) const
{
    StatColumn c;
    binding = StatBindingOf(binding);
    if (!binding)
        return c;
    const BOOL multi = IsMultiQueryStatCode(m_nTypeCode);
    const FieldDefinition& d = binding->Definition();
    c.kind = d.columnContentKind;
    const bool independent = c.kind == kFormIndependentKind;
    // A negative kind means the design names none; the value is then taken as a double.
    c.fieldKind = d.fieldKind >= 0 ? d.fieldKind : kFieldDouble;
    c.format = d.format;
    c.number = d.fieldNumber;
    c.constrains = d.flag2;
    // In a multi-query statistics a statistic cell gets a query built from its table, field and
    // expressions, and an independent one its text as it stands; other kinds keep an empty
    // content. Otherwise the text goes into the common SELECT, except for an independent cell,
    // which has no place there.
    if (multi && (c.kind & kFormKindMask) == kFormStatisticKind)
        c.content = BuildMultiQueryContent(d.tableName, d.fieldName, d.textA, d.textB);
    else if (multi ? independent : !independent)
        c.content = d.textA; // a multi-query row runs an independent statistics' own query
    // The designer's own tip comes first. Without one, a multi-query cell with a field shows its
    // expression and field name, and any other cell shows its alias or content.
    c.title = !d.unitTip.IsEmpty() ? d.unitTip
              : multi && !d.fieldName.IsEmpty() ? d.textA + " " + d.fieldName
                                                  : FormTitleOfContent(c.content);
    // An untitled condition variable is named by its token: number 2 gives "[2]", the same text
    // ConditionVariables uses.
    if ((c.kind & kFormKindMask) == kFormVariableKind && d.unitTip.IsEmpty())
        c.title.Format("[%d]", c.number);
    return c;
}

std::vector<CStatForm::StatColumn> CStatForm::ColumnsOf(const CRegularForm& form) const
{
    // One entry per form column, bound or not, so that an index into the result is also the form's
    // column index. Code that goes from a cell to its m_columns entry depends on this.
    std::vector<StatColumn> columns;
    for (int c = 0; c < form.GetColumnCount(); ++c)
        columns.push_back(ColumnOf(form.GetColumnBinding(c)));
    return columns;
}

void CStatForm::ReadColumns()
{
    m_columns = ColumnsOf(*this);
    // A multi-query row reads no record fields: its cells run queries of their own.
    if (IsMultiQueryStatCode(m_nTypeCode)) {
        for (StatColumn& c : m_columns)
            if ((c.kind & kFormKindMask) != kFormStatisticKind && c.kind != kFormIndependentKind)
                c.content.Empty();
        return;
    }
    TypeGroupingColumns();
}

// A statistic cell that shows a grouping field shows that field's values:
// it takes the field's type, which the designer gives a statistic no way to set.
void CStatForm::TypeGroupingColumns()
{
    if (!m_pDoc)
        return;
    // Compares each statistic cell's content with the items of the grouping text; only a cell that
    // matches one is looked up in the project's design.
    const std::vector<CString> items = SplitStatGroupingItems(m_strGrouping);
    for (StatColumn& c : m_columns) {
        if ((c.kind & kFormKindMask) != kFormStatisticKind)
            continue;
        const bool grouped = std::any_of(items.begin(), items.end(),
                                         [&](const CString& item) { return IsSameStatContent(c.content, item); });
        const int kind = grouped ? DesignedFieldKind(*m_pDoc, m_strTable, c.content) : -1;
        // A kind of the same family stays as designed, together with its format. A double cell
        // over a whole-number grouping field is left alone, both being numbers; over a text field
        // it becomes text and loses its number format.
        if (kind < 0 || StatKindFamily(kind) == StatKindFamily(c.fieldKind))
            continue;
        c.fieldKind = kind;
        c.format.Empty(); // a number's format says nothing of another kind
    }
}

// Binds the columns that have content, in the order TextsOf lists them, so the nth binding stands
// for the nth SELECT item. Returns how many fields were bound; 0 means there is nothing to select.
int CStatForm::BindContents(CRegularForm& form, const std::vector<StatColumn>& columns)
{
    form.ClearFieldBindings();
    for (size_t c = 0; c < columns.size(); ++c) {
        const StatColumn& s = columns[c];
        // A column without content still gets a format entry. Leaving it out would shift the
        // formats of the columns after it.
        if (s.content.IsEmpty()) {
            form.AddColumnFormat(CString(), 0, kFieldText);
            continue;
        }
        form.AddFieldBinding(s.content, s.fieldKind, -1, int(c), 0, CString());
        form.AddColumnFormat(s.format, 0, s.fieldKind);
    }
    form.NoteFieldSlots();
    return form.GetFieldCount();
}

BOOL CStatForm::OpenMasterRecords(CZarnDoc& doc, const CViewRequest& request, CDC* dc)
{
    (void)request;
    // Comes first because the binding, the read-only state and the run all work from m_columns.
    ReadColumns();
    const BOOL multi = IsMultiQueryStatCode(m_nTypeCode);
    // A multi-query row is never bound. Another statistics without any content is refused with a
    // message, unless it has a classification, which can be listed alone.
    if (!multi && BindContents(*this, m_columns) == 0 && !m_bHasClassification) {
        CMsgBatch::AddStringId(IDS_FORM_STAT_NO_CONTENTS);
        return FALSE;
    }
    if (m_bHasClassification && !BindClassification())
        return FALSE;
    if (IsSingleQueryStatCode(m_nTypeCode) && GetDetailCount() > 0 && !BindSubStructures())
        return FALSE;
    SetUserRight(short(CUserInfo::RIGHT_READ_ONLY));
    SetOpenOptions(CViewRequest::OPEN_READ_ONLY);
    CreateColumnUnits(nullptr);
    doc.GetFormList().ActivateForm(dc, this, 1);
    // A multi-query statistics shows no records: row 0 is made blank here and RunMultiQuery writes
    // its cells.
    if (multi)
        ResetRowToBlank(0);
    SetColumnsReadOnly();
    ReadChartPage();
    // A SELECT that cannot be run fails the opening as well. A failing query of a multi-query cell
    // does not, since ComputeItemValue deals with it for that cell alone.
    if (!Run(FALSE, FALSE))
        return FALSE;
    ShowUpdatableState();
    return TRUE;
}

// Every cell is read only but a condition variable's, which takes the value
// the statistics runs with.
void CStatForm::SetColumnsReadOnly()
{
    // All columns are locked first and the variables released after; the other way round the
    // variables would be locked too.
    for (int c = 0; c < GetColumnCount(); ++c)
        SetColumnReadOnly(c, 1);
    for (size_t c = 0; c < m_columns.size(); ++c)
        if ((m_columns[c].kind & kFormKindMask) == kFormVariableKind)
            SetColumnReadOnly(int(c), 0);
}

// The one way into a run, used for opening, refreshing, sorting and rerunning. Database and memory
// errors become messages and FALSE here; other exceptions pass on to the caller. keepValues
// matters to a multi-query statistics only: TRUE runs with the cells as they are, FALSE first
// brings back the stored condition values.
BOOL CStatForm::Run(BOOL rerun, BOOL keepValues)
{
    (void)rerun;
    CMsgBatch batch;
    try {
        CollectChartColumns();
        if (IsMultiQueryStatCode(m_nTypeCode))
            return RunMultiQuery(keepValues);
        return RunSingleQuery();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(IDS_FORM_OUT_OF_MEMORY);
        e->Delete();
    }
    return FALSE;
}

StatSelectTexts CStatForm::TextsOf(const std::vector<StatColumn>& columns, const CString& condition,
                                   const CString& grouping, const CString& ordering) const
{
    StatSelectTexts t;
    t.typeCode = m_nTypeCode;
    t.name = m_strName;
    // Columns without content are skipped, so a position in the contents is a field index in the
    // result and not a column index.
    for (const StatColumn& c : columns)
        if (!c.content.IsEmpty())
            t.contents.push_back(c.content);
    t.table = m_strTable;
    t.condition = condition;
    t.grouping = grouping;
    t.ordering = ordering;
    t.connect = m_strConnect;
    return t;
}

StatSelectTexts CStatForm::SelectTexts() const
{
    // An order chosen by the user replaces the designed one rather than being added to it. The
    // condition that came with the request is added only here, so other callers of TextsOf do not
    // get it.
    StatSelectTexts t = TextsOf(m_columns, m_strCondition, m_strGrouping,
                                m_strSortOrder.IsEmpty() ? m_strOrdering : m_strSortOrder);
    t.extra = m_strExtra;
    return t;
}

// A single-query statistics, and either part of a classified one: the
// header without grouping, the comprehensive rows grouped.
BOOL CStatForm::RunSingleQuery()
{
    const StatSelectTexts texts = SelectTexts();
    if (!IsClassifiedStatCode(m_nTypeCode))
        return OpenRows(BuildSingleQuerySelect(texts));
    // Classification queries prepared for an earlier run are dropped, so that none of them
    // outlives the rows it was made for.
    m_bClassPrepared = FALSE;
    m_classSelects.clear();
    // Without contents there is no comprehensive SELECT to build; only the classification is
    // listed.
    if (texts.contents.empty())
        return ListClassificationAlone();
    return OpenRows(BuildComprehensiveSelect(texts, m_bHeaderMode));
}

BOOL CStatForm::OpenRows(const CString& sql)
{
    // Kept in the member even when the opening fails. An empty statement means none could be
    // built.
    m_strSelect = sql;
    if (m_strSelect.IsEmpty())
        return FALSE;
    int failed = 0;
    // Failure may show in the returned value or in the flag, so both are tested.
    if (!OpenRecordsetBySql(m_strSelect, nullptr, m_strSelect, 0, &failed, 1, nullptr, 0) || failed)
        return FALSE;
    // Its answer is not used: the rows show either way.
    CheckResultTypes();
    InvalidateLogical(GetRecordAreaBounds());
    return TRUE;
}

// The engine types a computed column by the rows it read: the check waits
// for the rows (CheckResultTypes).
int CStatForm::CheckFieldTypes(UINT, UINT) { return TRUE; }

// A statistic's result is typed by the engine: a sum of whole numbers comes
// back whole though the unit shows it as a double. The designed kind and the
// result must be of one family (number, text, date, yes/no, long binary).
BOOL CStatForm::CheckResultTypes()
{
    CDaoRecordset* rs = GetRecordset();
    if (!rs)
        return FALSE;
    // The engine types a computed column by its first value: over no rows,
    // or where that value is Null (a sum over no lines), there is no type
    // to compare, only the text type the record set falls back to.
    if (rs->IsBOF() && rs->IsEOF())
        return TRUE;
    int field = 0;
    for (const StatColumn& c : m_columns) {
        // Only columns with content have a field in the result. With contents A, none and B, the
        // third column is compared with field 1.
        if (c.content.IsEmpty())
            continue;
        if (field >= rs->GetFieldCount())
            break;
        const int index = field++;
        if (rs->GetFieldValue(index).vt == VT_NULL)
            continue;
        CDaoFieldInfo info;
        rs->GetFieldInfo(index, info, AFX_DAO_PRIMARY_INFO);
        if (StatKindFamily(DaoTypeToFieldKind(info.m_nType)) == StatKindFamily(c.fieldKind))
            continue;
        CMsgBatch::AddStringId(kFormIdsStatTypeMismatch);
        // The detail names the content concerned, put in place of the percent sign of the text.
        CMsgBatch::AddDetail(FormReplacePercent(LoadStringById(kFormIdsStatFieldMismatch), c.content));
        return FALSE;
    }
    return TRUE;
}

// Collects the variables anew on each call, in column order, with the texts now in row 0. The
// substitution, the stored blob and the button's state all read them here, so a value still being
// edited must first be stored in its cell.
std::vector<StatConditionVariable> CStatForm::ConditionVariables() const
{
    std::vector<StatConditionVariable> variables;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const StatColumn& s = m_columns[c];
        if ((s.kind & kFormKindMask) != kFormVariableKind)
            continue;
        StatConditionVariable v;
        v.column = int(c);
        v.token.Format("[%d]", s.number);
        v.type = s.fieldKind;
        v.format = s.format;
        GetCellTextAtRow(0, int(c), &v.text);
        variables.push_back(v);
    }
    return variables;
}

BOOL CStatForm::RunMultiQuery(BOOL keepValues)
{
    // Done before the loop because each query takes its values from the cells: a variable may
    // stand to the right of the cell that uses it.
    if (!keepValues)
        RestoreConditionValues();
    CDC* dc = GetDC();
    int lastVariable = -1;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const StatColumn& s = m_columns[c];
        const int kind = s.kind & kFormKindMask;
        if (kind == 0)
            continue;
        // A variable is input and must not be overwritten. The last one is remembered so that the
        // cursor can be put there once the row is filled.
        if (kind == kFormVariableKind) {
            lastVariable = int(c);
            continue;
        }
        CString text;
        if (kind == kFormUserKind && m_pDoc)
            text = m_pDoc->GetCurrentUserName();
        else if (kind == kFormTimeKind)
            text = FormattedCurrentTime(s.format);
        else
            text = ComputeItemValue(s.content, int(c));
        SetCellTextAt(dc, 0, int(c), text);
    }
    // Calculations have no query here and were written as blanks in the loop, so the row is
    // recalculated only once all its cells are in place.
    RecalcReadRow(LocateRow(0));
    if (lastVariable >= 0)
        ActivateRecordCell(0, lastVariable, 0, 0, 0);
    InvalidateLogical(GetRecordAreaBounds());
    return TRUE;
}

BOOL CStatForm::SubstituteTypedValues(CString& sql)
{
    const StatLiteralOf literalOf = [this](const StatConditionVariable& v, CString& literal) {
        // The variable's own unit turns the typed text into an SQL literal by its type and format.
        // A column without a unit yields no literal.
        CUnit* unit = GetColumnUnit(v.column);
        return unit ? KeyLiteral(*unit, v.text, v.type, v.format, literal) : FALSE;
    };
    return SubstituteConditionVariables(sql, ConditionVariables(), literalOf);
}

// Gives the first field of the query's first row as cell text. No content, no row, a Null value or
// a failing query all give an empty text.
CString CStatForm::ComputeItemValue(const CString& content, int column)
{
    if (content.IsEmpty() || !m_pDoc)
        return CString();
    // The tokens are replaced in a copy; the content in m_columns keeps them, so a later run can
    // put in other values.
    CString sql = content;
    if (!SubstituteTypedValues(sql)) {
        CMsgBatch::AddText(CString::FromUtf8(kFormFillInConditions), TRUE);
        return CString();
    }
    auto* database = static_cast<CProjectDatabase*>(m_pDoc->GetDatabase());
    if (!database)
        return CString();
    CString text;
    // Errors are caught per cell, so RunMultiQuery goes on with the next column instead of the
    // whole run ending in Run.
    try {
        std::unique_ptr<CDaoRecordset> rs(database->OpenRecordset(dbOpenSnapshot, sql, 0, nullptr, nullptr));
        if (!rs)
            return CString();
        if (!rs->IsEOF()) {
            COleVariant value;
            rs->GetFieldValue(0, value);
            // Null and empty variants leave the text empty instead of being formatted.
            if (value.vt != VT_NULL && value.vt != VT_EMPTY)
                text = VariantToCellText(value, m_columns[size_t(column)].format.GetString());
        }
    } catch (CDaoException* e) {
        // A failing query says why, besides leaving its cell empty.
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        CMsgBatch::AddStringId(IDS_FORM_UNKNOWN_EXCEPTION, TRUE);
        e->Delete();
    }
    return text;
}

CString CStatForm::GetStatButtonState(int* image, BOOL* enabled) const
{
    *image = kFormImageStatistics;
    *enabled = IsMultiQueryStatCode(m_nTypeCode) && !ConditionVariables().empty() && IsDocumentModified();
    return LoadStringById(IDS_FORM_STATISTICS);
}

// Runs a multi-query statistics with the values now in the cells; FALSE without a run when there
// is no variable to fill in.
BOOL CStatForm::RerunWithConditionValues()
{
    if (!IsMultiQueryStatCode(m_nTypeCode) || ConditionVariables().empty())
        return FALSE;
    // The text being edited goes into its cell first, since ConditionVariables reads cells. The
    // run then keeps the cells, because restoring would put older values over the new ones.
    StoreActiveUnitText();
    const BOOL done = Run(TRUE, TRUE);
    // The values are kept and the edits cleared whatever the run gave. With no pending edits left,
    // the button is disabled and Enter is an ordinary key again until something is typed.
    KeepConditionValues();
    ClearPendingEdits();
    return done;
}

int CStatForm::Refresh(int announce)
{
    // These two kinds are run as a whole. For the rest the base refreshes the rows, after the
    // prepared classification queries have been dropped.
    if (IsMultiQueryStatCode(m_nTypeCode) || ListsClassificationAlone())
        return Run(TRUE, FALSE);
    m_bClassPrepared = FALSE;
    m_classSelects.clear();
    return CDataViewForm::Refresh(announce);
}

int CStatForm::OnKeyDown(UINT key)
{
    // Enter after a typed condition value runs the statistics again.
    if (key == VK_RETURN && IsMultiQueryStatCode(m_nTypeCode) && IsDocumentModified()) {
        RerunWithConditionValues();
        return 0;
    }
    return CDataViewForm::OnKeyDown(key);
}

// The columns the cursor can stop at in a multi-query row: those with a content kind.
// MoveAlongColumns gets them in column order.
std::vector<int> CStatForm::ValueColumns() const
{
    std::vector<int> columns;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind != 0)
            columns.push_back(int(c));
    return columns;
}

int CStatForm::MoveActiveByKey(UINT key, int unused)
{
    if (!m_pDoc || !m_pDoc->IsDatabaseOpen())
        return 0;
    // With a record set, or inside an inner form, the base class moves the cell. Only the computed
    // row of a multi-query statistics goes along its value columns.
    if (GetRecordset() || GetActiveInnerForm() || !IsMultiQueryStatCode(m_nTypeCode))
        return CDataViewForm::MoveActiveByKey(key, unused);
    return MoveAlongColumns(key, ValueColumns());
}

CUnit* CStatForm::MoveToCell(int row, int column, int flags)
{
    if (GetRecordset() && !GetActiveInnerForm()) {
        // While the count is pending the last row known may not be the real one, so counting is
        // finished before the target is cut back.
        if (row > LastResultRow() && IsCountPending())
            FinishCount();
        // A target below the results becomes the last result row: with results down to row 4, row
        // 9 turns into 4. With no result row, or when the cell is already current, the active unit
        // stays.
        if (row > LastResultRow()) {
            row = LastResultRow();
            if (row < 0 || (row == rd->m_rows.Cur().row && column == GetCurrentColumn()))
                return GetActiveUnit();
        }
    }
    return CDataViewForm::MoveToCell(row, column, flags);
}

int CStatForm::LastResultRow() const
{
    // Goes from the current row forward by the records that follow the current one. With record 10
    // of 15 on row 2 and no append rows, this is 2 + 15 - 0 - 1 - 10 = 6, the row of record 14.
    // Row 0, record 0 and no rows give -1.
    return rd->m_rows.Cur().row + GetRowCount() - GetAppendRows() - 1 - GetCurrentRecord();
}

// The limit is the last result row, but at least the row of record 0. With no rows and both row
// and record at 0, the last result row is -1 and the limit 0, so row 0 shows and row 1 does not.
int CStatForm::ShowsRow(int row) const
{
    // The header keeps its one row; a computed row is always there.
    if (!GetRecordset() || m_bHeaderMode)
        return 1;
    // Over no rows the first block still shows the titles and the chart,
    // its values empty.
    return row <= std::max(LastResultRow(), rd->m_rows.Cur().row - GetCurrentRecord());
}

int CStatForm::HasLaterResult() const
{
    // Says yes as long as the count is pending. Records count from 0, so with 15 rows and no
    // append rows the answer turns to no at record 14.
    return IsCountPending() || GetCurrentRecord() < GetRowCount() - GetAppendRows() - 1;
}

int CStatForm::OnKeyHook(UINT key)
{
    if (GetRecordset() || !IsMultiQueryStatCode(m_nTypeCode))
        return CDataViewForm::OnKeyHook(key);
    // A refused key is the row's too: nothing else moves the cell.
    MoveActiveByKey(key, 0);
    return 1;
}

int CStatForm::GetHelpTopic(int* id) const
{
    *id = kFormHelpTopic;
    return 1;
}

const CStatForm::StatColumn* CStatForm::CurrentColumn() const
{
    const int column = GetCurrentColumnIndex();
    return column >= 0 && size_t(column) < m_columns.size() ? &m_columns[size_t(column)] : nullptr;
}

// The current cell's binding if it is a condition variable with choices to offer, otherwise null,
// on which the callers fall back to the base class.
CUnitField* CStatForm::CurrentConditionChoices()
{
    const StatColumn* current = CurrentColumn();
    if (GetActiveInnerForm() || !d->m_pActiveUnit || !current || (current->kind & kFormKindMask) != kFormVariableKind)
        return nullptr;
    CUnitField* binding = GetColumnBinding(GetCurrentColumnIndex());
    if (!binding || !binding->IsDefinition())
        return nullptr;
    // The list is filled from the definition on first use; the test keeps later calls from adding
    // the same choices again.
    if (binding->InputList().IsEmpty())
        for (const CString& choice : SplitConditionChoices(binding->Definition().textC))
            binding->InputList().AddTail(choice);
    return binding->InputList().IsEmpty() ? nullptr : binding;
}

void CStatForm::ShowCellChoices(int dropDown)
{
    CUnitField* binding = CurrentConditionChoices();
    const CRect cell = binding ? GetCurrentCellRect() : CRect();
    if (!binding || cell.IsRectEmpty() || !d->m_pView) {
        CDataViewForm::ShowCellChoices(dropDown);
        return;
    }
    d->m_pView->ShowCellDropDown(cell, &binding->InputList(), dropDown, FALSE);
}

int CStatForm::OnChoiceListPick(const CString& label)
{
    // The order of the tests matters: a result from CurrentConditionChoices means there is an
    // active unit, which the second test reads.
    if (!CurrentConditionChoices() || !d->m_pActiveUnit->GetContent())
        return CDataViewForm::OnChoiceListPick(label);
    return TypeChoiceIntoActiveCell(label);
}

CString CStatForm::GetSortFieldName()
{
    const StatColumn* current = CurrentColumn();
    return current ? StatSortExpression(current->content) : CString();
}

int CStatForm::CanSortByColumn()
{
    if (GetActiveInnerForm())
        return CDataViewForm::CanSortByColumn();
    // In the form's own rows a column can be sorted when there is a record set and its content
    // yields an expression to sort by.
    return GetRecordset() && !GetSortFieldName().IsEmpty();
}

// In the classification its own lines are sorted.
int CStatForm::SortAscending() { return GetActiveInnerForm() ? CDataViewForm::SortAscending() : SortByColumn(" ASC"); }

int CStatForm::SortDescending()
{
    return GetActiveInnerForm() ? CDataViewForm::SortDescending() : SortByColumn(" DESC");
}

// The record set cannot take an order of its own: the statement has its
// ORDER BY part already.
int CStatForm::SortByColumn(const char* direction)
{
    const CString expression = GetSortFieldName();
    if (!CanSortByColumn() || expression.IsEmpty() || IsMultiQueryStatCode(m_nTypeCode))
        return 0;
    // The new order takes effect through SelectTexts. If the statement cannot run with it, the
    // former order is put back and run again, and 0 tells the caller that nothing was sorted.
    const CString previous = m_strSortOrder;
    m_strSortOrder = expression + direction;
    CMsgBatch batch;
    if (Run(TRUE, FALSE))
        return 1;
    m_strSortOrder = previous;
    Run(TRUE, FALSE);
    return 0;
}

void CStatForm::OnMouseMove(int x, int y)
{
    // A row without a record set has nothing to scroll, so over the scroll strip the pointer stays
    // an arrow.
    if (!GetRecordset() && !GetActiveInnerForm() && IsPointOnScrollStrip(x, y)) {
        ClassifyKind(kFormArrowCursor, 0);
        return;
    }
    CDataViewForm::OnMouseMove(x, y);
}

int CStatForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    // The header keeps its one row and answers 0 to scrolling.
    return m_bHeaderMode ? 0 : CDataViewForm::OnRecordScroll(code, pos, bar, fromWheel);
}

BOOL CStatForm::CanMakeTrendChart() const
{
    // A trend needs a single-query statistics with a grouping and at least one result row.
    CDaoRecordset* rs = GetRecordset();
    return rs && rs->IsOpen() && !m_strGrouping.IsEmpty() && IsSingleQueryStatCode(m_nTypeCode)
        && !(rs->IsBOF() && rs->IsEOF());
}

BOOL CStatForm::MakeTrendDefinition(const CString& title, const CString& saveName, const CString& condition,
                                    const CString& tip, StatTrendDefinition& out) const
{
    CDaoRecordset* rs = GetRecordset();
    if (!rs || !IsSingleQueryStatCode(m_nTypeCode))
        return FALSE;
    std::vector<StatTrendColumn> columns;
    for (const StatColumn& c : m_columns) {
        if (c.content.IsEmpty())
            continue;
        // The number of columns collected so far is also the index of the next field, because
        // columns without content are skipped here just as in the SELECT.
        if (int(columns.size()) >= rs->GetFieldCount())
            break;
        CDaoFieldInfo info;
        rs->GetFieldInfo(int(columns.size()), info, AFX_DAO_PRIMARY_INFO);
        columns.push_back({c.content, c.title, info.m_nType});
    }
    if (!BuildStatTrendDefinition(m_strGrouping, columns, m_strCondition, m_strTable, out))
        return FALSE;
    // The caller's texts are filled in only after the definition has been built.
    out.title = title;
    out.saveName = saveName;
    out.extraCondition = condition;
    out.tip = tip;
    return TRUE;
}

// Classified statistics and unknown codes get the read-only menu.
UINT CStatForm::ContextMenuIdOf(int typeCode)
{
    switch (typeCode) {
    case stat_code::kMultiChart: return kFormMenuMultiGraphReport;
    case stat_code::kSingleChart: return kFormMenuGraphReport;
    case stat_code::kMulti: return kFormMenuMultiReport;
    case stat_code::kSingle: return kFormMenuReportForm;
    default: return kFormMenuReadOnly;
    }
}

int CStatForm::GetContextMenuId()
{
    // The menu for what the active cell holds, such as a picture or a file, goes before the menu
    // of the statistics' kind; an id of 0 means the cell has none.
    if (CUnit* unit = GetActiveUnit())
        if (const UINT id = kFormReadOnlyCells.Of(*unit))
            return int(id);
    return int(ContextMenuIdOf(m_nTypeCode));
}

void CStatForm::ShowUpdatableState()
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CStatusBar* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    // The pane index counts from 0, so the bar needs at least three panes. Without a frame window
    // or such a bar nothing is written.
    if (bar && bar->GetPaneCount() > kFormUpdatablePane)
        bar->SetPaneText(kFormUpdatablePane, LoadStringById(kFormIdsReadOnly));
}

void CStatForm::OnInnerFormSwitched()
{
    // The base goes first, so that the read-only text is written after anything it does.
    CDataViewForm::OnInnerFormSwitched();
    ShowUpdatableState();
}

// Puts the stored values into the variables' cells. With no entry for this type code and name, or
// a blob that cannot be read, the cells stay as they are.
void CStatForm::RestoreConditionValues()
{
    const StatLayoutEntry* entry = m_pDoc ? m_pDoc->FindStatLayout(m_nTypeCode, m_strName) : nullptr;
    if (!entry || entry->layout.empty())
        return;
    std::vector<StatConditionVariable> stored;
    if (!ReadStatCondValues(entry->layout.data(), entry->layout.size(), stored))
        return;
    std::vector<StatConditionVariable> current = ConditionVariables();
    // The texts are emptied in the copy, so a variable whose description no longer matches ends up
    // blank when others are restored. If none is restored, the return below leaves the cells
    // untouched.
    for (size_t i = 0; i < current.size(); ++i)
        current[i].text.Empty();
    if (!RestoreStatCondValues(stored, current))
        return;
    for (const StatConditionVariable& v : current)
        SetCellTextAt(GetDC(), 0, v.column, v.text);
}

// Fills the outputs only when it returns TRUE, that is for a multi-query statistics with at least
// one condition variable.
BOOL CStatForm::GetConditionValues(int* typeCode, CString* name, std::vector<BYTE>* blob) const
{
    if (!IsMultiQueryStatCode(m_nTypeCode))
        return FALSE;
    const std::vector<StatConditionVariable> variables = ConditionVariables();
    if (variables.empty())
        return FALSE;
    *typeCode = m_nTypeCode;
    *name = m_strName;
    *blob = WriteStatCondValues(variables);
    return TRUE;
}

void CStatForm::KeepConditionValues()
{
    int code = 0;
    CString name;
    std::vector<BYTE> blob;
    if (!m_pDoc || !GetConditionValues(&code, &name, &blob))
        return;
    // Stored under the type code and name that RestoreConditionValues looks up.
    m_pDoc->KeepStatLayout(code, name, std::move(blob));
}
