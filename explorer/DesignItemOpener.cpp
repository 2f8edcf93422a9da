/*
 * Opens design items in the document and builds the first forms of new ones. A replaceable global
 * opener serves the design tree, with a document-based default behind it. The form builders share
 * one path: find the document's form view, prepare a DC for it, let the document build, then
 * refresh the views and report whether anything was built.
 */
#include "explorer/DesignItemOpener.h"

#include "doc/ZarnDoc.h"
#include "grid/FormHostView.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/View.h"

namespace {

constexpr DWORD kMasterDetailView = 0x1200;
constexpr DWORD kClassifiedStatistics = 0x2300;
constexpr DWORD kExternalClassifiedStatistics = 0x2700;

// Without the list view there is no list to show: only the title follows.
class DocumentOpener : public IDesignItemOpener {
public:
    BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) override
    {
        // Name and kind must both match for the item to count as already open; then nothing is
        // committed or reloaded.
        if (name == doc->GetCurrentItemName() && doc->GetItemKindFlags() == kind)
            return TRUE;
        // The outgoing item's log and form are dealt with while the document still names that
        // item, so both steps come before the reset and the opening.
        doc->ExchangeUndoLog(doc->GetCurrentItemName(), doc->GetItemKindFlags(), TRUE, FALSE);
        doc->CommitCurrentForm(0);
        doc->ResetCurrentItem();
        const BOOL opened = doc->OpenItemByName(name, kind) != 0;
        // The log is exchanged for the new item only when it did open.
        if (opened)
            doc->ExchangeUndoLog(name, kind, FALSE, TRUE);
        // Views are refreshed after a failed opening as well, because the previous item has
        // already been reset.
        doc->UpdateAllViews(nullptr);
        return opened;
    }
    BOOL OpenDefinitionList(CZarnDoc* doc, int, const CString& text) override
    {
        doc->UpdateItemTitle(text);
        return TRUE;
    }
};

DocumentOpener g_documentOpener;
// Starts at the default and never becomes null, which lets GetDesignItemOpener dereference it
// unchecked.
IDesignItemOpener* g_opener = &g_documentOpener;

} // namespace

namespace {

// The document's form view and a DC prepared for it; null without one.
IFormHostView* FormView(CZarnDoc* doc, CView** view)
{
    // Only the document's first view is looked at. A null document or a missing view passes
    // through the cast as null.
    POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
    *view = pos ? doc->GetNextView(pos) : nullptr;
    auto* host = dynamic_cast<IFormHostView*>(*view);
    // A host without a window is refused, as the callers create a client DC on the view.
    return host && (*view)->GetSafeHwnd() ? host : nullptr;
}

BOOL ShowBuilt(CZarnDoc* doc, int built)
{
    // The refresh runs even when built is 0; only the answer differs.
    doc->UpdateAllViews(nullptr);
    doc->ShowItemPropertyPage();
    return built != 0;
}

// Builds a form in the document's form view against a prepared DC.
template <class Build> BOOL InsertInFormView(CZarnDoc* doc, Build&& build)
{
    // The build callback runs before this returns, so the lambdas below may capture the caller's
    // arguments by reference.
    CView* view = nullptr;
    IFormHostView* host = FormView(doc, &view);
    if (!host)
        return FALSE;
    CClientDC dc(view);
    view->OnPrepareDC(&dc, nullptr);
    return ShowBuilt(doc, build(host, &dc));
}

} // namespace

BOOL IDesignItemOpener::BuildNewItemForms(CZarnDoc* doc, DWORD kind, const CStringArray& additions)
{
    CView* view = nullptr;
    IFormHostView* host = FormView(doc, &view);
    // Both statistics kinds read additions[0] below, so an empty list is turned away here.
    if (!host || additions.GetSize() == 0)
        return FALSE;
    CClientDC dc(view);
    view->OnPrepareDC(&dc, nullptr);
    int built = 0;
    // A master/detail kind with fewer than four texts matches no branch and leaves built at 0,
    // which ends as FALSE. For statistics a second text only signals the header: two entries pass
    // TRUE, one passes FALSE.
    if (kind == kMasterDetailView && additions.GetSize() >= 4)
        built = doc->BuildRelationViewLayout(host, &dc, additions[0], additions[1], additions[2], additions[3]);
    else if (kind == kClassifiedStatistics || kind == kExternalClassifiedStatistics)
        built = doc->BuildStatListLayout(host, &dc, additions[0], kind, additions.GetSize() > 1);
    return ShowBuilt(doc, built);
}

BOOL IDesignItemOpener::InsertFirstForm(CZarnDoc* doc, const NewFormSettings& settings)
{
    return InsertInFormView(doc, [&](IFormHostView* host, CDC* dc) {
        return doc->InsertFirstTableForm(host, dc, settings.rows, settings.columns, settings.columnWidth,
                                         settings.rowHeight);
    });
}

BOOL IDesignItemOpener::InsertFirstChartForm(CZarnDoc* doc, const NewFormSettings& settings)
{
    return InsertInFormView(doc, [&](IFormHostView* host, CDC* dc) {
        return doc->InsertFirstChartForm(host, dc, settings.columns, settings.columnWidth, settings.rowHeight);
    });
}

// The opener is not owned or deleted here; whoever installs it must keep it alive until it is
// replaced.
void SetDesignItemOpener(IDesignItemOpener* opener) { g_opener = opener ? opener : &g_documentOpener; }

IDesignItemOpener& GetDesignItemOpener() { return *g_opener; }
