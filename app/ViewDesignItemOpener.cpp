#include "app/ViewDesignItemOpener.h"

#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"

BOOL CViewDesignItemOpener::OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind)
{
    CZarnView* view = nullptr;
    for (POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr; pos && !view;)
        view = dynamic_cast<CZarnView*>(doc->GetNextView(pos));
    if (!view)
        return m_fallback.OpenDesignItem(doc, name, kind);
    const BOOL shown = name == doc->GetCurrentItemName()
                       && (kind & CZarnDoc::KIND_MASK) == (doc->GetItemKindFlags() & CZarnDoc::KIND_MASK);
    return view->OpenDesignItem(name, kind, FALSE) != 0 || shown;
}

namespace {

// The document's own opener, whatever is installed now.
IDesignItemOpener& DocumentOpener()
{
    IDesignItemOpener& current = GetDesignItemOpener();
    SetDesignItemOpener(nullptr);
    IDesignItemOpener& own = GetDesignItemOpener();
    SetDesignItemOpener(&current);
    return own;
}

} // namespace

void InstallViewDesignItemOpener()
{
    static CViewDesignItemOpener opener(DocumentOpener());
    SetDesignItemOpener(&opener);
}
