// A classified statistics in the runtime: its header row, its comprehensive
// rows and, below them, the classification of the current comprehensive
// row, each a title row over a list placed one under the other. The
// classification's statement is the comprehensive row's grouping values
// joined to the classification's own.
#include "forms/StatForm.h"

#include "calc/MsgBatch.h"
#include "doc/ZarnDoc.h"
#include "grid/FormList.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>

namespace {

constexpr UINT kClassIdsGroupingUnitMissing = 577;
constexpr UINT kClassIdsGroupingNeedsAlias = 576;
constexpr LONG kClassErrItemNotFound = 3265;
constexpr int kClassContentMask = 0xF000;
constexpr int kClassStatisticKind = 0x2000;
constexpr int kClassFieldKind = 0x5000;
constexpr int kClassHeaderRows = 1;
// The title rows of the three parts and the header's row.
constexpr int kClassRowsBesideLists = 4;
constexpr int kClassMinListRows = 3;

LONG ClassDaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString ClassPercent(UINT id, const CString& value)
{
    CString text = LoadStringById(id);
    text.Replace("%", value);
    return text;
}

} // namespace

BOOL CStatForm::LoadClassified(CZarnDoc& doc, CDC* dc, int visibleRows, std::vector<CTableForm*>& placed)
{
    const int listRows = std::max(kClassMinListRows, (visibleRows - kClassRowsBesideLists) / 2);
    if (!m_headerColumns.empty()) {
        CStatForm* header = PlacePart(kHeaderPart, m_headerColumns, doc, dc, kClassHeaderRows, placed);
        if (!header || !header->Run(FALSE, FALSE))
            return FALSE;
    }
    if (!PlaceColumns(doc, dc, listRows, placed))
        return FALSE;
    if (m_nPart == kComprehensivePart && !m_classColumns.empty()) {
        m_pClassForm = PlacePart(kClassPart, m_classColumns, doc, dc, listRows, placed);
        if (!m_pClassForm)
            return FALSE;
        m_pClassForm->m_pMasterStat = this;
        doc.m_formList.ActivateForm(dc, this, 1);
    }
    return Run(FALSE, FALSE);
}

CStatForm* CStatForm::PlacePart(int part, std::vector<StatColumn>& columns, CZarnDoc& doc, CDC* dc, int rows,
                                std::vector<CTableForm*>& placed)
{
    auto* form = new CStatForm(GetView(), dc, 1.0f);
    form->m_pDoc = m_pDoc;
    form->m_strName = m_strName;
    form->m_nTypeCode = m_nTypeCode;
    form->m_nPart = part;
    form->m_strTable = m_strTable;
    form->m_strConnect = m_strConnect;
    form->m_columns.swap(columns);
    if (part == kHeaderPart) {
        form->m_strCondition = m_strHeaderCondition;
        form->m_strExtra = m_strExtra;
    } else {
        form->m_strCondition = m_strClassCondition;
        form->m_strGrouping = m_strClassGrouping;
        form->m_strOrdering = m_strClassOrdering;
    }
    if (form->PlaceColumns(doc, dc, rows, placed))
        return form;
    if (std::find(placed.begin(), placed.end(), form) == placed.end())
        delete form;
    return nullptr;
}

BOOL CStatForm::RunClassifiedPart()
{
    const StatSelectTexts texts = SelectTexts();
    if (m_nPart == kClassPart && m_pMasterStat) {
        m_pMasterStat->LoadClassification();
        return TRUE;
    }
    if (m_nPart == kClassPart) {
        // The classification alone: every row of its own statement.
        const CString base = BuildClassificationBaseSelect(texts);
        return OpenRows(base.IsEmpty() ? base : AppendClassificationOrder(base, texts.grouping, texts.ordering));
    }
    m_bClassPrepared = FALSE;
    m_nClassOfRecord = -1;
    if (!OpenRows(BuildComprehensiveSelect(texts, m_nPart == kHeaderPart)))
        return FALSE;
    LoadClassification();
    return TRUE;
}

BOOL CStatForm::PrepareClassification()
{
    if (m_bClassPrepared)
        return TRUE;
    StatSelectTexts texts = m_pClassForm->SelectTexts();
    texts.extra.Empty();
    m_strClassBase = BuildClassificationBaseSelect(texts);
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
    if (!rs || rs->IsBOF() || rs->IsEOF() || !PrepareClassification())
        return CString();
    std::vector<StatGroupingValue> values;
    try {
        for (GroupingItem& g : m_groupingItems) {
            if (!g.constrains)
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
    const StatSelectTexts own = m_pClassForm->SelectTexts();
    return AppendClassificationOrder(AppendGroupingValues(m_strClassBase, values), own.grouping, own.ordering);
}

void CStatForm::LoadClassification()
{
    if (!m_pClassForm)
        return;
    m_nClassOfRecord = GetCurrentRecord();
    m_strClassSelect = BuildClassificationSelect();
    // Without a statement the classification shows no rows.
    int failed = 0;
    m_pClassForm->m_strSelect = m_strClassSelect;
    m_pClassForm->OpenRecordsetBySql(m_strClassSelect, nullptr, m_strClassSelect, 0, &failed, 1, nullptr, 1);
    m_pClassForm->InvalidateLogical(m_pClassForm->GetRecordAreaBounds());
}

void CStatForm::FollowCurrentRecord()
{
    CTableListForm::FollowCurrentRecord();
    if (m_pClassForm && GetRecordset() && GetCurrentRecord() != m_nClassOfRecord) {
        CMsgBatch batch;
        LoadClassification();
    }
}

int CStatForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    return m_nPart == kHeaderPart ? 0 : CTableListForm::OnRecordScroll(code, pos, bar, fromWheel);
}
