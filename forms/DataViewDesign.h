// The design item a data view shows: the document's list of its category,
// chosen by the request's source kind, and the item's stored form list, the
// view's template.
#pragma once

#include "platform/core/String.h"

class CDesignCategory;
class CDesignTemplateCache;
class CFormList;
class CRegularForm;
class CZarnDoc;

class CDataViewDesign {
public:
    // The design list of a request's source kind (CViewRequest::SOURCE_TABLE
    // to SOURCE_EVENT); null for a kind without one.
    static CDesignCategory* CategoryOfKind(CZarnDoc& doc, int kind);
    // The item's template (the caller owns it). Null without such an item (no
    // message), with an empty stored body ("\"name\"的表体为空。") or a body
    // that does not load (154).
    static CFormList* LoadTemplate(CZarnDoc& doc, int kind, const CString& name);
    // The same, kept by the cache, which reads the item once while its bytes
    // stay the same; the messages are said on every call that fails.
    static const CFormList* ReadTemplate(CZarnDoc& doc, int kind, const CString& name, CDesignTemplateCache& cache);
    // The template's sub-view (从视): its last form, a regular form, when the
    // design's flag marks a form of it (the master's, never the sub-view
    // itself); null otherwise.
    static CRegularForm* SubViewForm(const CFormList& design);
};
