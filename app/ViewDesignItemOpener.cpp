/*
 * Opens design items and definition lists inside the document's own window, switching it between
 * the form view (mode 0) and the list view (mode 1). Both ways first store what the view being
 * left holds in the document, then switch the mode, then show the new content. A request for which
 * no form view, or for a list no window, is found goes to the fallback opener.
 */
#include "app/ViewDesignItemOpener.h"

#include "app/ChildFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnListView.h"

namespace {

// The document window showing the document, through whichever of its views it shows now.
CChildFrame* FrameOf(CZarnDoc* doc)
{
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;) {
        CView* view = doc->GetNextView(pos);
        if (auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr)
            return frame;
    }
    return nullptr;
}

// In list mode the form view is taken from the frame's slot 0 instead of from the document's list
// of views.
CZarnView* FormViewOf(CZarnDoc* doc, CChildFrame* frame)
{
    if (frame && frame->GetViewMode() == 1)
        return dynamic_cast<CZarnView*>(frame->GetView(0));
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos;)
        if (auto* view = dynamic_cast<CZarnView*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

} // namespace

BOOL CViewDesignItemOpener::OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind)
{
    CChildFrame* frame = FrameOf(doc);
    CZarnView* view = FormViewOf(doc, frame);
    if (!view)
        return m_fallback.OpenDesignItem(doc, name, kind);
    // Taken before anything is switched or stored. Only the bits under KIND_MASK count, and an
    // item that is already current makes the call succeed even if the view returns 0.
    const BOOL same = name == doc->GetCurrentItemName()
                      && (kind & CZarnDoc::KIND_MASK) == (doc->GetItemKindFlags() & CZarnDoc::KIND_MASK);
    // Leaving the list: its log and rows go to the document, the form view comes back.
    BOOL listLeft = FALSE;
    if (frame && frame->GetViewMode() == 1) {
        if (CZarnListView* list = frame->GetListView()) {
            doc->ExchangeUndoLog(CString(), list->GetDefinitionKey(), TRUE, FALSE);
            list->StoreList(doc);
        }
        if (same)
            doc->UpdateItemTitle(name);
        frame->SetViewMode(0);
        listLeft = TRUE;
    }
    const BOOL opened = view->OpenDesignItem(name, kind, listLeft) != 0 || same;
    // The item opened is worked in: the keys and 撤消 are its form's.
    view->SetFocus();
    return opened;
}

BOOL CViewDesignItemOpener::OpenDefinitionList(CZarnDoc* doc, int listKind, const CString& text)
{
    CChildFrame* frame = FrameOf(doc);
    if (!frame)
        return m_fallback.OpenDefinitionList(doc, listKind, text);
    const BOOL fresh = frame->GetViewMode() != 1;
    if (fresh) {
        doc->ExchangeUndoLog(doc->GetCurrentItemName(), doc->GetItemKindFlags(), TRUE, FALSE);
        doc->CommitCurrentForm(0);
        CZarnListView* hidden = frame->GetListView();
        // A hidden list of another kind is stored and emptied before the window shows it again.
        if (hidden && hidden->GetListKind() != listKind)
            hidden->StoreAndClear(doc);
        frame->SetViewMode(1);
    }
    CZarnListView* list = frame->GetListView();
    if (!list)
        return FALSE;
    doc->UpdateItemTitle(text);
    list->ShowList(listKind, doc, fresh);
    list->SetFocus();
    return TRUE;
}

namespace {

// The document's own opener, whatever is installed now.
IDesignItemOpener& DocumentOpener()
{
    // With null installed, the getter hands out the document's own opener; the one in use is put
    // back at once.
    IDesignItemOpener& current = GetDesignItemOpener();
    SetDesignItemOpener(nullptr);
    IDesignItemOpener& own = GetDesignItemOpener();
    SetDesignItemOpener(&current);
    return own;
}

} // namespace

void InstallViewDesignItemOpener()
{
    // The static is built on the first call only, so the fallback is looked up once and later
    // calls install the same object.
    static CViewDesignItemOpener opener(DocumentOpener());
    SetDesignItemOpener(&opener);
}
