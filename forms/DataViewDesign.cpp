/*
 * Finds a design item by source kind and name and turns its stored body into a form list.
 * ReadTemplate does the checks and reports failures to the message batch; LoadTemplate runs it
 * over a temporary cache and hands the result out. SubViewForm works on a list already loaded.
 */
#include "forms/DataViewDesign.h"

#include "calc/MsgBatch.h"
#include "project/DesignCategory.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/DesignTemplateCache.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"

namespace {

constexpr UINT kIdsDesignUnreadable = 154;
// After the item's name in double quotes: its stored design is empty.
const char kEmptyBody[] = "的表体为空。";

} // namespace

CDesignCategory* CDataViewDesign::CategoryOfKind(CZarnDoc& doc, int kind)
{
    switch (kind) {
    case CViewRequest::SOURCE_TABLE:
        return &doc.GetTables();
    case CViewRequest::SOURCE_VIEW:
        return &doc.GetViews();
    case CViewRequest::SOURCE_STATISTICS:
        return &doc.GetStatistics();
    case CViewRequest::SOURCE_EVENT:
        return &doc.GetEvents();
    default:
        return nullptr;
    }
}

CFormList* CDataViewDesign::LoadTemplate(CZarnDoc& doc, int kind, const CString& name)
{
    CDesignTemplateCache cache;
    // The cache is local, so the list must be taken out of it before it is destroyed; release()
    // then passes ownership to the caller.
    return ReadTemplate(doc, kind, name, cache) ? cache.Take(doc, kind, name).release() : nullptr;
}

const CFormList* CDataViewDesign::ReadTemplate(CZarnDoc& doc, int kind, const CString& name,
                                               CDesignTemplateCache& cache)
{
    CDesignCategory* items = CategoryOfKind(doc, kind);
    const int index = items ? items->Find(name) : -1;
    // A kind without a list also ends here, before items is dereferenced.
    if (index < 0)
        return nullptr;
    if (!items->m_blobs[index] || !items->m_sizes[index]) {
        CMsgBatch::AddText("\"" + name + "\"" + CString::FromUtf8(kEmptyBody));
        return nullptr;
    }
    const CFormList* design = cache.Read(doc, kind, name);
    if (!design)
        CMsgBatch::AddStringId(kIdsDesignUnreadable);
    return design;
}

CRegularForm* CDataViewDesign::SubViewForm(const CFormList& design)
{
    if (design.GetCount() < 2 || !design.FindFlaggedForm())
        return nullptr;
    // The cast gives null when the last form is of another class.
    return dynamic_cast<CRegularForm*>(design.GetFormAt(design.GetCount() - 1));
}
