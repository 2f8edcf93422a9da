#include "forms/StatForm.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "doc/FormListBlob.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "forms/SqlLiterals.h"
#include "forms/StatChartForm.h"
#include "forms/StatCondValues.h"
#include "grid/FormList.h"
#include "grid/FormPrintState.h"
#include "grid/FormDocument.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/WinApp.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/FillBlock.h"
#include "units/Unit.h"
#include "grid/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT IDS_FORM_STATISTICS = 511; // "统计"
constexpr UINT IDS_FORM_NO_RIGHT_TO = 543; // "你无权访问“%”。"
constexpr UINT IDS_FORM_OUT_OF_MEMORY = 235;
constexpr UINT IDS_FORM_UNKNOWN_EXCEPTION = 154;
constexpr UINT IDS_FORM_STAT_NO_CONTENTS = 578; // "此统计没有定义任何字段或统计单元。"
constexpr UINT kFormIdsStatTypeMismatch = 552;
constexpr UINT kFormIdsStatFieldMismatch = 553;
constexpr int kFormImageStatistics = 12;
constexpr int kFormArrowCursor = 3;
constexpr int kFormHelpTopic = 683;
// After the item's name in double quotes: its stored design is empty.
const char kFormEmptyBody[] = "的表体为空。";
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
// A bound form (a list) is the classification of a classified statistics.
constexpr int kFormBoundKindMask = 0xF0;
constexpr int kFormBoundKinds = 0x20;
constexpr size_t kFormClassifiedForms = 3;
constexpr int kFormStatSourceKind = 2;

constexpr int kFormRowHeight = 24;
constexpr int kFormChartRowHeight = 96;
constexpr int kFormColumnWidth = 110;
constexpr int kFormChartSlotWidth = 48;
constexpr int kFormChartAxisRoom = 44;
constexpr int kFormChartLabelBand = 10;
constexpr int kFormChartMargin = 6;
constexpr int kFormMinVisibleRows = 3;
constexpr COLORREF kFormDefaultBarColour = RGB(125, 125, 125);
constexpr COLORREF kFormChartBackground = RGB(255, 255, 255);
constexpr int kFormLabelPointsTenths = 90;
const char kFormLabelFace[] = "宋体";
const char kFormTimeFormat[] = "%m/%d/%Y %H:%M:%S";

// Menus of the record area by the statistics' kind.
constexpr UINT kFormMenuReadOnly = 278;
constexpr UINT kFormMenuGraphReport = 294;
constexpr UINT kFormMenuReportForm = 366;
constexpr UINT kFormMenuMultiReport = 432;
constexpr UINT kFormMenuMultiGraphReport = 443;

CString FormReplacePercent(CString text, const CString& value)
{
    text.Replace("%", value);
    return text;
}

// A unit's statistics binding, or null for a unit the statistics does not read.
const CUnitField* StatBindingOf(const CUnitField* binding)
{
    if (!binding || !binding->IsDefinition() || binding->Definition().sourceKind != kFormStatSourceKind)
        return nullptr;
    const int kind = binding->Definition().columnContentKind & kFormKindMask;
    return kind == 0 || kind == kFormLabelKind || kind == kFormChartCellKind ? nullptr : binding;
}

// "expr AS alias" shows its alias; any other content itself.
CString FormTitleOfContent(const CString& content)
{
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

} // namespace

StatRowChart MakeStatRowChart(const std::vector<double>& values, int top, int bottom)
{
    StatRowChart chart;
    chart.baseline = bottom;
    chart.heights.assign(values.size(), 0);
    if (values.empty())
        return chart;
    double minimum = *std::min_element(values.begin(), values.end());
    double maximum = *std::max_element(values.begin(), values.end());
    if (values.size() == 1) {
        if (values[0] > 0)
            minimum = 0;
        else if (values[0] < 0)
            maximum = 0;
    }
    const double range = minimum >= 0 ? maximum : maximum > 0 ? maximum - minimum : -minimum;
    if (!(range > 0) || !std::isfinite(range)) {
        chart.baselineOnly = TRUE;
        return chart;
    }
    const double pixels = double(bottom - top) / range;
    for (size_t i = 0; i < values.size(); ++i)
        chart.heights[i] = int(values[i] * pixels);
    // Negative bars hang below an origin moved up by the lowest one.
    const int below = int(minimum * pixels);
    if (below < 0)
        chart.baseline += below;
    ScaleFromRange(chart.scale, maximum, minimum);
    chart.scale.pixelsPerUnit = pixels;
    return chart;
}

CStatForm::CStatForm(IFormHostView* view, CDC* dc, float zoom) : CTableListForm(view, dc, zoom)
{
    if (!m_labelFont.CreatePointFont(kFormLabelPointsTenths, CString::FromUtf8(kFormLabelFace)))
        m_labelFont.CreateStockObject(SYSTEM_FONT);
}

CStatForm* CStatForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                  int visibleRows)
{
    if (request.m_nSourceKind != CViewRequest::SOURCE_STATISTICS || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CStatForm(view, dc, 1.0f);
    return static_cast<CStatForm*>(KeepIfOpened(doc, dc, form, [&](std::vector<CTableForm*>& placed) {
        return form->Load(doc, request, dc, std::max(visibleRows, kFormMinVisibleRows), placed);
    }));
}

BOOL CStatForm::Load(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                     std::vector<CTableForm*>& placed)
{
    m_pDoc = &doc;
    m_strName = request.m_strSource;
    m_strExtra = request.m_strCondition;
    m_strExtra.Trim();
    if (!ReadDesign(doc))
        return FALSE;
    if (IsClassifiedStatCode(m_nTypeCode))
        return LoadClassified(doc, dc, visibleRows, placed);
    if (!PlaceColumns(doc, dc, visibleRows, placed))
        return FALSE;
    return Run(FALSE, FALSE);
}

BOOL CStatForm::ReadDesign(CZarnDoc& doc)
{
    const int index = doc.m_statistics.Find(m_strName);
    if (index < 0)
        return FALSE;
    m_nTypeCode = int(doc.m_statistics.m_kinds[index]);
    if (doc.GetObjectRight(m_strName, doc.m_statistics.m_kinds[index], 0) == CUserInfo::RIGHT_NO_ACCESS) {
        CMsgBatch::AddText(FormReplacePercent(LoadStringById(IDS_FORM_NO_RIGHT_TO), m_strName));
        return FALSE;
    }
    if (!doc.m_statistics.m_blobs[index] || !doc.m_statistics.m_sizes[index]) {
        CMsgBatch::AddText("\"" + m_strName + "\"" + CString::FromUtf8(kFormEmptyBody));
        return FALSE;
    }
    std::unique_ptr<CFormList> design(
        LoadFormListFromBlob(doc.m_statistics.m_blobs[index], doc.m_statistics.m_sizes[index], &doc));
    if (!design) {
        CMsgBatch::AddStringId(IDS_FORM_UNKNOWN_EXCEPTION);
        return FALSE;
    }
    m_strTable = design->DocumentText(FormText::StatTable);
    m_strConnect = design->DocumentText(FormText::ConnectString);
    if (IsClassifiedStatCode(m_nTypeCode))
        return ReadClassifiedDesign(*design);
    m_strCondition = design->DocumentText(FormText::StatCondition);
    m_strGrouping = design->DocumentText(FormText::StatGrouping);
    m_strOrdering = design->DocumentText(FormText::StatOrder);
    for (int f = 0; f < design->GetCount(); ++f) {
        CTableForm* form = design->GetFormAt(f);
        if (!form)
            continue;
        if (HasStatChart() && form->GetKind() == kStatChartFormKind)
            m_nChartType = static_cast<CStatChartForm*>(form)->GetChartSetting();
        AddColumnsOf(form, m_columns);
    }
    if (m_columns.empty()) {
        CMsgBatch::AddStringId(IDS_FORM_STAT_NO_CONTENTS);
        return FALSE;
    }
    return TRUE;
}

// Header, comprehensive rows and classification: the first of three body
// forms is the header, a bound last form the classification, the forms
// between them the comprehensive rows. Without comprehensive contents the
// classification lists its rows alone.
BOOL CStatForm::ReadClassifiedDesign(CFormList& design)
{
    std::vector<CTableForm*> bodies;
    for (int f = 0; f < design.GetCount(); ++f)
        if (CTableForm* form = design.GetFormAt(f); form && !form->IsPageHeader() && !form->IsPageFooter())
            bodies.push_back(form);
    const bool classified = !bodies.empty() && (bodies.back()->GetKind() & kFormBoundKindMask) == kFormBoundKinds;
    const bool header = classified && bodies.size() == kFormClassifiedForms;
    const size_t first = header ? 1 : 0, end = bodies.size() - (classified ? 1 : 0);
    if (header)
        AddColumnsOf(bodies[0], m_headerColumns);
    for (size_t f = first; f < end; ++f)
        AddColumnsOf(bodies[f], m_columns);
    if (classified)
        AddColumnsOf(bodies.back(), m_classColumns);
    m_strHeaderCondition = design.DocumentText(FormText::HeaderCondition);
    m_strClassCondition = design.DocumentText(FormText::ClassCondition);
    m_strClassGrouping = design.DocumentText(FormText::ClassGrouping);
    m_strClassOrdering = design.DocumentText(FormText::ClassOrder);
    if (m_columns.empty() && !m_classColumns.empty()) {
        m_nPart = kClassPart;
        m_columns.swap(m_classColumns);
        m_strCondition = m_strClassCondition;
        m_strGrouping = m_strClassGrouping;
        m_strOrdering = m_strClassOrdering;
    } else {
        m_nPart = kComprehensivePart;
        m_strCondition = design.DocumentText(FormText::OverallCondition);
        m_strGrouping = design.DocumentText(FormText::OverallGrouping);
        m_strOrdering = design.DocumentText(FormText::StatOrder);
    }
    if (m_columns.empty()) {
        CMsgBatch::AddStringId(IDS_FORM_STAT_NO_CONTENTS);
        return FALSE;
    }
    return TRUE;
}

void CStatForm::AddColumnsOf(CTableForm* form, std::vector<StatColumn>& columns) const
{
    if (auto* list = dynamic_cast<CRegularForm*>(form)) {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            AddColumn(StatBindingOf(list->GetColumnBinding(c)), columns);
        return;
    }
    form->ForEachNode([&](int, CGridNode& node) {
        if (node.holdsUnit && node.unit)
            AddColumn(StatBindingOf(node.unit->GetBinding()), columns);
    });
}

void CStatForm::AddColumn(const CUnitField* binding, std::vector<StatColumn>& columns) const
{
    if (!binding)
        return;
    const BOOL multi = IsMultiQueryStatCode(m_nTypeCode);
    const FieldDefinition& d = binding->Definition();
    StatColumn c;
    c.kind = d.columnContentKind;
    c.fieldKind = d.fieldKind >= 0 ? d.fieldKind : kFieldDouble;
    c.format = d.format;
    c.number = d.fieldNumber;
    c.constrains = d.flag2;
    if (multi && (c.kind & kFormKindMask) == kFormStatisticKind)
        c.content = BuildMultiQueryContent(d.tableName, d.fieldName, d.textA, d.textB);
    else if (!multi && !(IsClassifiedStatCode(m_nTypeCode) && c.kind == kFormIndependentKind))
        c.content = d.textA;
    c.title = !d.unitTip.IsEmpty() ? d.unitTip
              : multi && !d.fieldName.IsEmpty() ? d.textA + " " + d.fieldName
                                                  : FormTitleOfContent(c.content);
    if ((c.kind & kFormKindMask) == kFormVariableKind) {
        CString token;
        token.Format("[%d]", c.number);
        c.title = d.unitTip.IsEmpty() ? token : d.unitTip;
    }
    // A single-query statistics reads only its statistic and field units.
    if (!multi && c.content.IsEmpty())
        return;
    columns.push_back(c);
}

BOOL CStatForm::PlaceColumns(CZarnDoc& doc, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed)
{
    const BOOL multi = IsMultiQueryStatCode(m_nTypeCode);
    m_chartColumns.clear();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int kind = m_columns[c].kind & kFormKindMask;
        if (HasStatChart() && (kind == kFormStatisticKind || kind == kFormCalculationKind))
            m_chartColumns.push_back(int(c));
    }
    std::vector<int> widths(m_columns.size(), kFormColumnWidth);
    CStringArray titles;
    for (const StatColumn& c : m_columns)
        titles.Add(c.title);
    if (!m_chartColumns.empty()) {
        m_nChartColumn = int(m_columns.size());
        widths.push_back(kFormChartAxisRoom + kFormChartSlotWidth * int(m_chartColumns.size()) + kFormChartMargin);
        titles.Add(CString());
    }
    const int rowHeight = m_chartColumns.empty() ? kFormRowHeight : kFormChartRowHeight;
    if (!PlaceUnderTitleRow(doc, dc, titles, widths, kFormRowHeight, rowHeight, multi ? 1 : visibleRows, placed))
        return FALSE;

    if (!multi)
        SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    SetUserRight(short(CUserInfo::RIGHT_READ_ONLY));
    SetOpenOptions(CViewRequest::OPEN_READ_ONLY);
    ResetRecordState(1);
    ClearFieldBindings();
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const StatColumn& s = m_columns[c];
        AddFieldBinding(s.content, s.fieldKind, -1, int(c), 0, CString());
        AddColumnFormat(s.format, 0, s.fieldKind);
    }
    NoteFieldSlots();
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (CUnitField* binding = GetColumnBinding(int(c))) {
            FieldDefinition& d = binding->Definition();
            d.fieldKind = m_columns[c].fieldKind;
            d.format = m_columns[c].format;
            d.fieldNumber = m_columns[c].number;
            d.columnContentKind = m_columns[c].kind;
            d.unionWord = 0;
        }
    InitColumnStates();
    CreateColumnUnits(nullptr);
    for (int c = 0; c < int(widths.size()); ++c)
        SetColumnReadOnly(c, 1);
    MakeVariablesEditable();
    return TRUE;
}

void CStatForm::MakeVariablesEditable()
{
    for (size_t c = 0; c < m_columns.size(); ++c)
        if ((m_columns[c].kind & kFormKindMask) == kFormVariableKind)
            SetColumnReadOnly(int(c), 0);
}

BOOL CStatForm::Run(BOOL rerun, BOOL keepValues)
{
    (void)rerun;
    CMsgBatch batch;
    try {
        if (IsMultiQueryStatCode(m_nTypeCode))
            return RunMultiQuery(keepValues);
        return IsClassifiedStatCode(m_nTypeCode) ? RunClassifiedPart() : RunSingleQuery();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(IDS_FORM_OUT_OF_MEMORY);
        e->Delete();
    }
    return FALSE;
}

StatSelectTexts CStatForm::SelectTexts() const
{
    StatSelectTexts t;
    t.typeCode = m_nTypeCode;
    t.name = m_strName;
    for (const StatColumn& c : m_columns)
        t.contents.push_back(c.content);
    t.table = m_strTable;
    t.condition = m_strCondition;
    t.grouping = m_strGrouping;
    t.ordering = m_strSortOrder.IsEmpty() ? m_strOrdering : m_strSortOrder;
    t.connect = m_strConnect;
    t.extra = m_strExtra;
    return t;
}

BOOL CStatForm::RunSingleQuery() { return OpenRows(BuildSingleQuerySelect(SelectTexts())); }

BOOL CStatForm::OpenRows(const CString& sql)
{
    m_strSelect = sql;
    if (m_strSelect.IsEmpty())
        return FALSE;
    int failed = 0;
    // The type check's own message goes to the batch; the rows show either way.
    if (!OpenRecordsetBySql(m_strSelect, nullptr, m_strSelect, 0, &failed, 1, nullptr, 1) || failed)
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
    for (size_t c = 0; c < m_columns.size() && int(c) < rs->GetFieldCount(); ++c) {
        CDaoFieldInfo info;
        rs->GetFieldInfo(int(c), info, AFX_DAO_PRIMARY_INFO);
        // A computed column without a row read yet has no type to compare.
        if (info.m_nType == 0 || StatKindFamily(DaoTypeToFieldKind(info.m_nType)) == StatKindFamily(m_columns[c].fieldKind))
            continue;
        CMsgBatch::AddStringId(kFormIdsStatTypeMismatch);
        CMsgBatch::AddDetail(FormReplacePercent(LoadStringById(kFormIdsStatFieldMismatch), m_columns[c].content));
        return FALSE;
    }
    return TRUE;
}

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
    if (!keepValues)
        RestoreConditionValues();
    CDC* dc = GetDC();
    int lastVariable = -1;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const StatColumn& s = m_columns[c];
        const int kind = s.kind & kFormKindMask;
        if (kind == kFormVariableKind) {
            lastVariable = int(c);
            continue;
        }
        CString text;
        if (kind == kFormUserKind && m_pDoc)
            text = m_pDoc->GetCurrentUserName();
        else if (kind == kFormTimeKind)
            text = COleDateTime::GetCurrentTime().Format(kFormTimeFormat);
        else if (kind == kFormStatisticKind)
            text = ComputeItemValue(s.content, int(c));
        SetCellTextAt(dc, 0, int(c), text);
    }
    if (lastVariable >= 0)
        ActivateCell(0, lastVariable, 0);
    InvalidateLogical(GetRecordAreaBounds());
    return TRUE;
}

BOOL CStatForm::SubstituteTypedValues(CString& sql)
{
    const StatLiteralOf literalOf = [this](const StatConditionVariable& v, CString& literal) {
        CUnit* unit = GetColumnUnit(v.column);
        return unit ? KeyLiteral(*unit, v.text, v.type, v.format, literal) : FALSE;
    };
    return SubstituteConditionVariables(sql, ConditionVariables(), literalOf);
}

CString CStatForm::ComputeItemValue(const CString& content, int column)
{
    if (content.IsEmpty() || !m_pDoc)
        return CString();
    CString sql = content;
    if (!SubstituteTypedValues(sql)) {
        CMsgBatch::AddText(CString::FromUtf8(kFormFillInConditions), TRUE);
        return CString();
    }
    auto* database = static_cast<CProjectDatabase*>(m_pDoc->GetDatabase());
    if (!database)
        return CString();
    CString text;
    try {
        std::unique_ptr<CDaoRecordset> rs(database->OpenRecordset(dbOpenSnapshot, sql, 0, nullptr, nullptr));
        if (!rs)
            return CString();
        if (!rs->IsEOF()) {
            COleVariant value;
            rs->GetFieldValue(0, value);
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

BOOL CStatForm::RerunWithConditionValues()
{
    if (!IsMultiQueryStatCode(m_nTypeCode) || ConditionVariables().empty())
        return FALSE;
    StoreActiveUnitText();
    const BOOL done = Run(TRUE, TRUE);
    KeepConditionValues();
    ClearPendingEdits();
    return done;
}

int CStatForm::Refresh(int announce)
{
    if (IsMultiQueryStatCode(m_nTypeCode) || m_pClassForm)
        return Run(TRUE, FALSE);
    return CTableListForm::Refresh(announce);
}

int CStatForm::OnKeyDown(UINT key)
{
    // Enter after a typed condition value runs the statistics again.
    if (key == VK_RETURN && IsMultiQueryStatCode(m_nTypeCode) && IsDocumentModified()) {
        RerunWithConditionValues();
        return 0;
    }
    return CTableListForm::OnKeyDown(key);
}

int CStatForm::MoveActiveByKey(UINT key, int unused)
{
    if (!m_pDoc || !m_pDoc->IsDatabaseOpen())
        return 0;
    if (GetRecordset() || GetActiveInnerForm())
        return CTableListForm::MoveActiveByKey(key, unused);
    return MoveAlongConditionRow(key);
}

int CStatForm::GetHelpTopic(int* id) const
{
    *id = kFormHelpTopic;
    return 1;
}

CString CStatForm::GetSortFieldName()
{
    const int column = GetCurrentColumnIndex();
    return column >= 0 && size_t(column) < m_columns.size() ? StatSortExpression(m_columns[size_t(column)].content)
                                                            : CString();
}

int CStatForm::SortAscending() { return SortByColumn(" ASC"); }

int CStatForm::SortDescending() { return SortByColumn(" DESC"); }

// The record set cannot take an order of its own: the statement has its
// ORDER BY part already.
int CStatForm::SortByColumn(const char* direction)
{
    const CString expression = GetSortFieldName();
    if (!CanSortByColumn() || expression.IsEmpty() || IsMultiQueryStatCode(m_nTypeCode))
        return 0;
    const CString previous = m_strSortOrder;
    m_strSortOrder = expression + direction;
    CMsgBatch batch;
    if (Run(TRUE, FALSE))
        return 1;
    m_strSortOrder = previous;
    Run(TRUE, FALSE);
    return 0;
}

int CStatForm::ComputeVisibleRows() const
{
    return m_nPart == kHeaderPart ? 1 : CTableListForm::ComputeVisibleRows();
}

void CStatForm::OnMouseMove(int x, int y)
{
    if (!GetRecordset() && IsPointOnScrollStrip(x, y)) {
        ClassifyKind(kFormArrowCursor, 0);
        return;
    }
    CTableListForm::OnMouseMove(x, y);
}

BOOL CStatForm::CanMakeTrendChart() const
{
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
    for (size_t c = 0; c < m_columns.size() && int(c) < rs->GetFieldCount(); ++c) {
        CDaoFieldInfo info;
        rs->GetFieldInfo(int(c), info, AFX_DAO_PRIMARY_INFO);
        columns.push_back({m_columns[c].content, m_columns[c].title, info.m_nType});
    }
    if (!BuildStatTrendDefinition(m_strGrouping, columns, m_strCondition, m_strTable, out))
        return FALSE;
    out.title = title;
    out.saveName = saveName;
    out.extraCondition = condition;
    out.tip = tip;
    return TRUE;
}

int CStatForm::SetChartType(int type)
{
    const int previous = m_nChartType;
    m_nChartType = type;
    InvalidateLogical(GetRecordAreaBounds());
    return previous;
}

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

void CStatForm::RestoreConditionValues()
{
    const StatLayoutEntry* entry = m_pDoc ? m_pDoc->FindStatLayout(m_nTypeCode, m_strName) : nullptr;
    if (!entry || entry->layout.empty())
        return;
    std::vector<StatConditionVariable> stored;
    if (!ReadStatCondValues(entry->layout.data(), entry->layout.size(), stored))
        return;
    std::vector<StatConditionVariable> current = ConditionVariables();
    for (size_t i = 0; i < current.size(); ++i)
        current[i].text.Empty();
    if (!RestoreStatCondValues(stored, current))
        return;
    for (const StatConditionVariable& v : current)
        SetCellTextAt(GetDC(), 0, v.column, v.text);
}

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
    for (const auto& entry : m_pDoc->m_statLayouts)
        if (entry->statKind == code && entry->itemName == name) {
            entry->layout = std::move(blob);
            return;
        }
    auto entry = std::make_unique<StatLayoutEntry>();
    entry->statKind = code;
    entry->itemName = name;
    entry->layout = std::move(blob);
    m_pDoc->m_statLayouts.push_back(std::move(entry));
}

void CStatForm::DrawRowCells(CDC* dc, CUnitArray* block, int top, int height, int skipCurrent, POSITION pos)
{
    CTableListForm::DrawRowCells(dc, block, top, height, skipCurrent, pos);
    if (m_nChartColumn >= 0 && block)
        DrawRowChart(dc, block, top, height);
}

void CStatForm::DrawRowChart(CDC* dc, CUnitArray* block, int top, int height)
{
    const RECT cell{GetColumnLeft(m_nChartColumn) + 1, top + 1, GetColumnRight(m_nChartColumn), top + height};
    DrawChartIn(nullptr, dc, block, cell, &m_labelFont);
}

// On paper the chart fills the chart column's cell of the printed row, its
// lengths and its label font converted from the screen's to the printer's.
void CStatForm::PrintRowExtra(CDC* dc, CUnitArray* block, const std::vector<int>& lefts, int top, int rowHeight)
{
    if (m_nChartColumn < 0 || !block || size_t(m_nChartColumn) + 1 >= lefts.size())
        return;
    const CFormDocument* doc = GetDocument();
    const RECT cell{lefts[size_t(m_nChartColumn)] + 1, top + 1, lefts[size_t(m_nChartColumn) + 1],
                    top + ScreenToPrinterY(doc, rowHeight)};
    DrawChartIn(doc, dc, block, cell, &m_labelFont);
}

void CStatForm::DrawChartIn(const CFormDocument* converter, CDC* dc, CUnitArray* block, const RECT& cell, CFont* font)
{
    auto scaled = [converter](int length) { return converter ? ScreenToPrinterY(converter, length) : length; };
    dc->FillSolidRect(&cell, kFormChartBackground);
    if (m_nChartType <= CGraph::kNone)
        return;
    std::vector<double> values;
    GraphBars bars;
    const int axis = cell.left - 1 + scaled(kFormChartAxisRoom);
    const int slotWidth = scaled(kFormChartSlotWidth);
    for (size_t i = 0; i < m_chartColumns.size(); ++i) {
        const CContentBlock* content = block->GetCell(m_chartColumns[i]);
        const CString label = content ? content->GetFirstParagraph() : CString();
        values.push_back(std::atof(label.GetString()));
        const int slot = axis + int(i) * slotWidth;
        bars.lefts.push_back(slot);
        bars.rights.push_back(slot + slotWidth);
        CUnit* unit = GetColumnUnit(m_chartColumns[i]);
        FillBlock fill;
        const bool solid = unit && unit->GetFillBlock(&fill) && fill.kind == kFillSolid;
        bars.colours.push_back(solid ? COLORREF(fill.color) : kFormDefaultBarColour);
    }
    const int margin = scaled(kFormChartMargin);
    const RECT area{axis, cell.top - 1 + margin, cell.right - margin, cell.bottom - scaled(kFormChartLabelBand)};
    const StatRowChart chart = MakeStatRowChart(values, area.top, area.bottom);
    if (chart.baselineOnly) {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(area.left, chart.baseline);
        dc->LineTo(area.right, chart.baseline);
        dc->SelectObject(old);
        return;
    }
    bars.heights = chart.heights;
    CGraph graph;
    graph.SetOrigin(POINT{axis, chart.baseline});
    graph.Draw(converter, dc, m_nChartType, area, bars, chart.scale, font);
}
