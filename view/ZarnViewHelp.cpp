#include "view/ZarnView.h"

#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewForm.h"
#include "forms/EventForm.h"
#include "forms/StatForm.h"

namespace {

// Help topics by the shown item's kind.
constexpr int kTopicSingleQueryStat = 657;
constexpr int kTopicMultiQueryStat = 658;
constexpr int kTopicClassifiedStat = 659;
constexpr int kTopicPlainView = 661;
constexpr int kTopicMasterDetailView = 662;
constexpr int kTopicEvent = 663;

constexpr DWORD kPlainViewKind = 0x1100;
constexpr DWORD kMasterDetailViewKind = 0x1200;
constexpr DWORD kKindFamily = 0xF000;
constexpr DWORD kViewFamily = 0x1000;
constexpr DWORD kStatFamily = 0x2000;
constexpr DWORD kEventFamily = 0x3000;
constexpr int kTableSource = 0; // the data view's source kind of a table

// The topic of a statistics, view or event kind: 0 for one of those
// families that names none, -1 for any other kind.
int TopicOfKind(DWORD kind)
{
    switch (kind) {
    case 0x2100: case 0x2110: return kTopicSingleQueryStat;
    case 0x2200: case 0x2210: return kTopicMultiQueryStat;
    case 0x2300: return kTopicClassifiedStat;
    case kPlainViewKind: return kTopicPlainView;
    case kMasterDetailViewKind: return kTopicMasterDetailView;
    default: break;
    }
    const DWORD family = kind & kKindFamily;
    if (family == kEventFamily)
        return kTopicEvent;
    if (family == kViewFamily || family == kStatFamily)
        return 0;
    return -1;
}

// The kind of what is shown: the design item's in the designer; in the
// runtime, which shows no design item, the kind of the browse form.
DWORD ShownKind(const CZarnDoc* doc, CTableForm* form)
{
    if (doc && doc->GetItemKindFlags() != CZarnDoc::KIND_NONE)
        return doc->GetItemKindFlags();
    if (auto* stat = dynamic_cast<CStatForm*>(form))
        return DWORD(stat->GetTypeCode());
    if (dynamic_cast<CEventForm*>(form))
        return kEventFamily;
    // A table's records are no view: the form names their page.
    if (auto* data = dynamic_cast<CDataViewForm*>(form); data && data->GetSourceKind() != kTableSource)
        return data->HasSubView() ? kMasterDetailViewKind : kPlainViewKind;
    return CZarnDoc::KIND_NONE;
}

} // namespace

BOOL CZarnView::GetHelpTopic(int* id) const
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return FALSE;
    const CZarnDoc* doc = GetDocument();
    const int topic = TopicOfKind(ShownKind(doc, form));
    if (topic < 0)
        return form->GetHelpTopic(id);
    if (topic > 0)
        *id = topic;
    return TRUE;
}
