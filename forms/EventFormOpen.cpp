// Opening an event: its definition is read from the project's events; the
// browsing events show their table's records as a table request does, the
// conditional ones a row of condition units under the names of their tables.
#include "forms/EventForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/UserInfo.h"
#include "doc/FormListBlob.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "grid/EventSettings.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kOpenIdsNoRight = 543; // "你无权访问“%”。"
constexpr UINT kOpenIdsUnknown = 154;
constexpr int kOpenEventSource = 3;
constexpr int kOpenConditionUnit = 3;
constexpr int kConditionRowHeight = 24;
constexpr int kConditionWidth = 160;
constexpr int kMinEventRows = 3;

CString EvOpenText(const char* utf8) { return CString::FromUtf8(utf8); }

CString WithName(const char* before, const CString& name, const char* after)
{
    return EvOpenText(before) + name + EvOpenText(after);
}

// The tables of the design's condition units, in the order of its forms and
// their units.
std::vector<CString> ConditionTablesOf(CFormList& design)
{
    std::vector<CString> tables;
    for (int f = 0; f < design.GetCount(); ++f) {
        CTableForm* form = design.GetFormAt(f);
        if (!form)
            continue;
        form->ForEachNode([&](int, CGridNode& node) {
            if (!node.holdsUnit || !node.unit)
                return;
            const CUnitField* binding = node.unit->GetBinding();
            if (binding && binding->IsDefinition() && binding->Definition().sourceKind == kOpenEventSource
                && binding->Definition().flag2 == kOpenConditionUnit)
                tables.push_back(binding->Definition().tableName);
        });
    }
    return tables;
}

} // namespace

CEventForm* CEventForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                    int visibleRows)
{
    if (request.m_nSourceKind != CViewRequest::SOURCE_EVENT || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CEventForm(view, dc, 1.0f, CString(), CString());
    return static_cast<CEventForm*>(KeepIfOpened(doc, dc, form, [&](std::vector<CTableForm*>& placed) {
        return form->OpenEvent(doc, request, dc, std::max(visibleRows, kMinEventRows), placed);
    }));
}

BOOL CEventForm::OpenEvent(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows,
                           std::vector<CTableForm*>& placed)
{
    m_strEventName = request.m_strSource;
    const int index = doc.m_events.Find(m_strEventName);
    if (index < 0)
        return FALSE;
    const WORD right = doc.GetObjectRight(m_strEventName, doc.m_events.m_kinds[index], 0);
    if (right == CUserInfo::RIGHT_NO_ACCESS) {
        CString text = LoadStringById(kOpenIdsNoRight);
        text.Replace("%", m_strEventName);
        CMsgBatch::AddText(text);
        return FALSE;
    }
    if (!doc.m_events.m_blobs[index] || !doc.m_events.m_sizes[index]) {
        CMsgBatch::AddText(WithName("\"", m_strEventName, "\"的表体为空。"));
        return FALSE;
    }
    std::unique_ptr<CFormList> design(
        LoadFormListFromBlob(doc.m_events.m_blobs[index], doc.m_events.m_sizes[index], &doc));
    if (!design) {
        CMsgBatch::AddStringId(kOpenIdsUnknown);
        return FALSE;
    }
    m_strKind = design->DocumentText(FormText::EventType);
    m_strMode = design->DocumentText(FormText::EventSubtype);
    m_strPrompt = design->DocumentText(FormText::ExecPrompt);
    m_nPrintFlag = SyncPrintMode(*design);
    m_bTriggers = !SuppressTriggers(*design);
    SetUseTriggers(m_bTriggers);
    if (IsConditional()) {
        m_conditionTables = ConditionTablesOf(*design);
        return BuildConditionRow(doc, dc, placed);
    }
    const BOOL browses = m_strKind == EvOpenText("添加事件") || m_strMode == EvOpenText("浏览更改")
        || m_strMode == EvOpenText("浏览删除");
    const CString table = design->DocumentText(FormText::EventTable);
    if (!browses || table.IsEmpty() || doc.m_tables.Find(table) < 0) {
        CMsgBatch::AddText(WithName("事件“", m_strEventName, "”没有指定可以浏览的数据表。"));
        return FALSE;
    }
    CViewRequest tableRequest;
    tableRequest.m_nSourceKind = CViewRequest::SOURCE_TABLE;
    tableRequest.m_strSource = table;
    tableRequest.m_nOpenOptions = request.m_nOpenOptions;
    // A read-only event keeps its table read-only.
    if (right == CUserInfo::RIGHT_READ_ONLY)
        tableRequest.m_nOpenOptions |= CViewRequest::OPEN_READ_ONLY;
    if (!OpenTable(doc, tableRequest, dc, visibleRows, placed))
        return FALSE;
    // The form stands for the event, not for the table it browses.
    SetShownItem(CViewRequest::SOURCE_EVENT, m_strEventName);
    if (m_strMode == EvOpenText("浏览删除"))
        for (int c = 0; c < GetColumnCount(); ++c)
            SetColumnReadOnly(c, 1);
    return TRUE;
}

// One row of condition units under a row naming their tables; no record set.
BOOL CEventForm::BuildConditionRow(CZarnDoc& doc, CDC* dc, std::vector<CTableForm*>& placed)
{
    if (m_conditionTables.empty()) {
        CMsgBatch::AddText(WithName("事件“", m_strEventName, "”没有条件单元。"));
        return FALSE;
    }
    const std::vector<int> widths(m_conditionTables.size(), kConditionWidth);
    CStringArray titles;
    for (const CString& table : m_conditionTables)
        titles.Add(table);
    if (!PlaceUnderTitleRow(doc, dc, titles, widths, kConditionRowHeight, kConditionRowHeight, 1, placed))
        return FALSE;
    SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
    return TRUE;
}
