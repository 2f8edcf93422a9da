// Opening an event: its definition is read from the project's events and
// the data view shows its design; the browsing events read the event
// table's records, the conditional ones show a blank row of the design's
// cells to type conditions into.
#include "forms/EventForm.h"

#include "calc/MsgBatch.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewDesign.h"
#include "grid/EventSettings.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <memory>

namespace {

constexpr int kOpenEventSource = 3;
constexpr int kOpenConditionUnit = 3;

CString EvOpenText(const char* utf8) { return CString::FromUtf8(utf8); }

CString WithName(const char* before, const CString& name, const char* after)
{
    return EvOpenText(before) + name + EvOpenText(after);
}

BOOL HasConditionUnit(CFormList& design)
{
    BOOL found = FALSE;
    for (int f = 0; f < design.GetCount() && !found; ++f)
        if (CTableForm* form = design.GetFormAt(f))
            form->ForEachNode([&](int, CGridNode& node) {
                if (node.holdsUnit && node.unit && CEventForm::IsConditionUnit(node.unit->GetBinding()))
                    found = TRUE;
            });
    return found;
}

} // namespace

BOOL CEventForm::IsConditionUnit(const CUnitField* binding)
{
    return binding && binding->IsDefinition() && binding->Definition().sourceKind == kOpenEventSource
        && binding->Definition().flag2 == kOpenConditionUnit;
}

CEventForm* CEventForm::OpenRequest(CZarnDoc& doc, IFormHostView* view, CDC* dc, const CViewRequest& request,
                                    int visibleRows)
{
    if (request.m_nSourceKind != CViewRequest::SOURCE_EVENT || !doc.IsDatabaseOpen())
        return nullptr;
    auto* form = new CEventForm(view, dc, 1.0f, CString(), CString());
    return static_cast<CEventForm*>(
        KeepIfOpened(doc, dc, form, [&] { return form->OpenEvent(doc, request, dc, visibleRows); }));
}

// The kind, mode, question and switches; the design must have what the
// mode works with: condition units, or a table of the project to browse.
BOOL CEventForm::ReadDefinition(CZarnDoc& doc)
{
    const std::unique_ptr<CFormList> design(
        CDataViewDesign::LoadTemplate(doc, CViewRequest::SOURCE_EVENT, m_strEventName));
    if (!design)
        return FALSE;
    m_strKind = design->DocumentText(FormText::EventType);
    m_strMode = design->DocumentText(FormText::EventSubtype);
    m_strPrompt = design->DocumentText(FormText::ExecPrompt);
    m_nPrintFlag = SyncPrintMode(*design);
    m_bTriggers = !SuppressTriggers(*design);
    if (IsConditional()) {
        if (HasConditionUnit(*design))
            return TRUE;
        CMsgBatch::AddText(WithName("事件“", m_strEventName, "”没有条件单元。"));
        return FALSE;
    }
    const BOOL browses = IsAddEvent() || m_strMode == EvOpenText("浏览更改") || m_strMode == EvOpenText("浏览删除");
    const CString table = design->DocumentText(FormText::EventTable);
    if (!browses || table.IsEmpty() || doc.GetTables().Find(table) < 0) {
        CMsgBatch::AddText(WithName("事件“", m_strEventName, "”没有指定可以浏览的数据表。"));
        return FALSE;
    }
    return TRUE;
}

BOOL CEventForm::OpenEvent(CZarnDoc& doc, const CViewRequest& request, CDC* dc, int visibleRows)
{
    m_strEventName = request.m_strSource;
    if (doc.GetEvents().Find(m_strEventName) < 0 || !ReadDefinition(doc))
        return FALSE;
    if (!Open(doc, request, dc, visibleRows))
        return FALSE;
    SetUseTriggers(m_bTriggers);
    // A browsing event works on one record at a time, moved with the record
    // commands: with its records open the form lays out again at its present
    // height, which the event's own layout turns into one line of records.
    if (GetRecordset())
        ChangeVisibleHeight(0);
    // The cursor starts on the first condition, not on a title.
    if (const std::vector<int> conditions = ConditionColumns(); !conditions.empty())
        ActivateRecordCell(0, conditions.front(), 0, 0, 0);
    if (m_strMode == EvOpenText("浏览删除"))
        for (int c = 0; c < GetColumnCount(); ++c)
            SetColumnReadOnly(c, 1);
    return TRUE;
}

void CEventForm::OnTemplateLoaded(CFormList& design)
{
    for (int f = 0; f < design.GetCount(); ++f)
        if (CTableForm* form = design.GetFormAt(f))
            form->ForEachNode([&](int, CGridNode& node) {
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (!binding || !binding->IsDefinition() || binding->Definition().sourceKind != kOpenEventSource)
                    return;
                binding->Definition().textA = m_strKind;
                binding->Definition().textB = m_strMode;
            });
}
