// A classified statistics in the runtime: the header form shows the one row
// of the header's statement; the comprehensive form shows the grouped rows,
// each with the classification of its group listed below it in the
// template's last form. The classification's statement is the row's
// grouping values joined to the classification's own.
#include "forms/StatForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/UserInfo.h"
#include "forms/SubStructForm.h"
#include "grid/FormList.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ViewRequest.h"
#include "units/UnitArray.h"

#include <memory>

namespace {

constexpr UINT kClassIdsGroupingUnitMissing = 577;
constexpr UINT kClassIdsGroupingNeedsAlias = 576;
constexpr UINT kClassIdsIncomplete = 483; // "统计设置不完整。"
constexpr UINT kClassIdsNoContents = 578; // "此统计没有定义任何字段或统计单元。"
constexpr LONG kClassErrItemNotFound = 3265;
constexpr int kClassContentMask = 0xF000;
constexpr int kClassStatisticKind = 0x2000;
constexpr int kClassFieldKind = 0x5000;
// A bound last form is the classification; with a header the template holds three forms.
constexpr int kClassBoundKindMask = 0xF0;
constexpr int kClassBoundKinds = 0x20;
constexpr int kClassTemplateForms = 3;

LONG ClassDaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString ClassPercent(UINT id, const CString& value)
{
    CString text = LoadStringById(id);
    text.Replace("%", value);
    return text;
}

BOOL IsBoundForm(const CTableForm* form) { return form && (form->GetKind() & kClassBoundKindMask) == kClassBoundKinds; }

void DropForm(CFormList& design, int index)
{
    CTableForm* form = design.GetFormAt(index);
    if (form && design.DetachForm(form))
        delete form;
}

} // namespace

// The header form keeps the header alone and asks for a second form; that
// one keeps the comprehensive part and the classification.
void CStatForm::TrimTemplateForms(CFormList& design)
{
    const int count = design.GetCount();
    if (count == kClassTemplateForms && IsBoundForm(design.GetFormAt(count - 1))) {
        if (m_bHeaderRequested) {
            DropForm(design, count - 1);
            DropForm(design, count - 2);
            m_bSecondFormNeeded = TRUE;
            m_bHeaderMode = TRUE;
        } else {
            DropForm(design, 0);
            m_bHeadFormRemoved = TRUE;
        }
    }
    m_bHasClassification = design.GetCount() > 0 && IsBoundForm(design.GetFormAt(design.GetCount() - 1));
}

StatSelectTexts CStatForm::ClassSelectTexts() const
{
    return TextsOf(m_classColumns, m_strClassCondition, m_strClassGrouping, m_strClassOrdering);
}

// The classification's columns show its contents, read only, and its
// lines alone.
BOOL CStatForm::BindClassification()
{
    m_nClassColumn = -1;
    for (int c = GetColumnCount() - 1; c >= 0 && m_nClassColumn < 0; --c)
        if (GetInnerFormOfColumn(c) && !GetDetailOfColumn(c))
            m_nClassColumn = c;
    CRegularForm* lines = GetInnerFormOfColumn(m_nClassColumn);
    if (!lines) {
        m_bHasClassification = FALSE;
        return TRUE;
    }
    m_classColumns = ColumnsOf(*lines);
    if (BindContents(*lines, m_classColumns) == 0) {
        CMsgBatch::AddStringId(kClassIdsIncomplete);
        CMsgBatch::AddDetail(CString::FromUtf8("当前统计类型: 综合分类统计之分类统计\r\n当前统计名: ") + m_strName
                             + CString::FromUtf8("\r\n原因: 分类统计没有定义任何字段或统计单元。"));
        return FALSE;
    }
    // Its independent statistics read the group's cells as {n}.
    lines->SetContainingForm(this);
    lines->InitColumnStates();
    lines->CreateColumnUnits(nullptr);
    lines->SetProjectDatabase(GetProjectDatabase());
    lines->SetUserRight(short(CUserInfo::RIGHT_READ_ONLY));
    lines->SetOpenOptions(CViewRequest::OPEN_READ_ONLY);
    // Nothing is entered there: no row is drawn for a new line.
    lines->SetRecordsOnly(1);
    for (int c = 0; c < lines->GetColumnCount(); ++c)
        lines->SetColumnReadOnly(c, 1);
    return TRUE;
}

BOOL CStatForm::PrepareClassification()
{
    if (m_bClassPrepared)
        return TRUE;
    m_strClassBase = BuildClassificationBaseSelect(ClassSelectTexts());
    if (m_strClassBase.IsEmpty())
        return FALSE;
    m_groupingItems.clear();
    for (const CString& item : SplitStatGroupingItems(m_strGrouping)) {
        GroupingItem g;
        g.field = FindStatGroupingField(m_strSelect, item);
        for (const StatColumn& c : m_columns) {
            const bool shown = (c.kind & kClassContentMask) == kClassStatisticKind || c.kind == kClassFieldKind;
            if (shown && IsSameStatContent(c.content, g.field.lookup)) {
                g.constrains = c.constrains;
                break;
            }
        }
        m_groupingItems.push_back(g);
    }
    m_bClassPrepared = TRUE;
    return TRUE;
}

BOOL CStatForm::ReadGroupingValue(GroupingItem& item, COleVariant& value)
{
    CDaoRecordset* rs = GetRecordset();
    for (;;) {
        try {
            rs->GetFieldValue(item.field.name.GetString(), value);
            return TRUE;
        } catch (CDaoException* e) {
            const LONG code = ClassDaoCode(e);
            const int dot = item.field.name.Find('.');
            if (code == kClassErrItemNotFound && dot >= 0) {
                // "table.field" is read under the field's own name.
                e->Delete();
                item.field.name = item.field.name.Mid(dot + 1);
                continue;
            }
            if (code == kClassErrItemNotFound) {
                CMsgBatch::AddText(ClassPercent(kClassIdsGroupingUnitMissing, item.field.name));
                CMsgBatch::AddDetail(ClassPercent(kClassIdsGroupingNeedsAlias, item.field.name));
            } else {
                CMsgBatch::AddDaoError(e);
            }
            e->Delete();
            return FALSE;
        }
    }
}

CString CStatForm::BuildClassificationSelect()
{
    CDaoRecordset* rs = GetRecordset();
    const BOOL alone = ListsClassificationAlone();
    if ((!alone && (!rs || rs->IsBOF() || rs->IsEOF())) || !PrepareClassification())
        return CString();
    std::vector<StatGroupingValue> values;
    try {
        for (GroupingItem& g : m_groupingItems) {
            if (!g.constrains || alone)
                continue;
            COleVariant value;
            StatGroupingValue v;
            v.item = g.field.item;
            if (!ReadGroupingValue(g, value) || !StatGroupingLiteral(value, v.literal))
                return CString();
            values.push_back(v);
        }
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
    return AppendClassificationOrder(AppendGroupingValues(m_strClassBase, values), m_strClassGrouping,
                                     m_strClassOrdering);
}

BOOL CStatForm::ListsClassificationAlone() const
{
    if (!m_bHasClassification || m_bHeaderMode)
        return FALSE;
    for (const StatColumn& c : ColumnsOf(*this))
        if (!c.content.IsEmpty())
            return FALSE;
    return TRUE;
}

// No rows to group by: the one blank row holds every line of the
// classification, and the cursor starts in them.
BOOL CStatForm::ListClassificationAlone()
{
    m_strSelect.Empty();
    if (!m_bHasClassification) {
        CMsgBatch::AddStringId(kClassIdsNoContents);
        return FALSE;
    }
    ResetRowToBlank(0);
    if (LoadRowInnerRecords(0))
        ActivateRecordCell(0, m_nClassColumn, 0, 0, 0);
    InvalidateLogical(GetRecordAreaBounds());
    return TRUE;
}

CRegularForm* CStatForm::GetSubViewForm() const
{
    return m_bHasClassification ? GetInnerFormOfColumn(m_nClassColumn) : nullptr;
}

CDaoRecordset* CStatForm::OpenSubViewRecordset()
{
    CProjectDatabase* database = GetProjectDatabase();
    const CString sql = m_bHasClassification && database ? BuildClassificationSelect() : CString();
    return sql.IsEmpty() ? nullptr : database->OpenRecordset(dbOpenDynaset, sql, dbReadOnly, nullptr, nullptr);
}

CString CStatForm::GetClassSelectOfRow(int row) const
{
    const auto found = m_classSelects.find(row);
    return found == m_classSelects.end() ? CString() : found->second;
}

// The record set stands on the row's record while the row loads.
int CStatForm::LoadRowInnerRecords(int row)
{
    return LoadClassificationLines(LocateRow(row), row);
}

int CStatForm::LoadClassificationLines(CUnitArray* record, int row)
{
    CContentBlock* cell = record && m_nClassColumn >= 0 ? record->GetCell(m_nClassColumn) : nullptr;
    if (!cell || (!GetRecordset() && !ListsClassificationAlone()))
        return 0;
    const CString sql = BuildClassificationSelect();
    if (row >= 0)
        m_classSelects[row] = sql;
    if (sql.IsEmpty())
        return 0;
    int loaded = 0;
    const auto load = [&](CRegularForm* lines) {
        int failed = 0;
        loaded = lines->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0) != nullptr;
    };
    if (row >= 0)
        UseInnerFormAt(row, m_nClassColumn, 1, load);
    else
        UseInnerFormFor(record, m_nClassColumn, load);
    return loaded;
}

// A printed group's calculations fold the lines the screen shows it with.
void CStatForm::LoadOffRowInnerRecords(CUnitArray* block)
{
    if (m_bHasClassification)
        LoadClassificationLines(block, -1);
}

int CStatForm::AcceptLoadedRow(int row, CString& message)
{
    CDataViewForm::AcceptLoadedRow(row, message);
    // A group whose lines cannot be read still shows its own row.
    if (m_bHasClassification)
        LoadRowInnerRecords(row);
    return 1;
}

int CStatForm::CollectIndependentStatistics()
{
    const int columns = CDataViewForm::CollectIndependentStatistics();
    if (CRegularForm* lines = GetSubViewForm()) {
        lines->CollectIndependentStatistics();
        return columns;
    }
    for (int i = 0; i < GetDetailCount(); ++i)
        if (CSubStructForm* detail = GetDetail(i))
            detail->CollectIndependentStatistics();
    return columns;
}
