#include "explorer/DesignItemOpener.h"

#include "doc/ZarnDoc.h"

namespace {

// Without the list view there is no list to show: only the title follows.
class DocumentOpener : public IDesignItemOpener {
public:
    BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) override
    {
        if (name == doc->GetCurrentItemName() && doc->GetItemKindFlags() == kind)
            return TRUE;
        doc->ExchangeUndoLog(doc->GetCurrentItemName(), doc->GetItemKindFlags(), TRUE, FALSE);
        doc->CommitCurrentForm(0);
        doc->ResetCurrentItem();
        const BOOL opened = doc->OpenItemByName(name, kind) != 0;
        if (opened)
            doc->ExchangeUndoLog(name, kind, FALSE, TRUE);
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
IDesignItemOpener* g_opener = &g_documentOpener;

} // namespace

void SetDesignItemOpener(IDesignItemOpener* opener) { g_opener = opener ? opener : &g_documentOpener; }

IDesignItemOpener& GetDesignItemOpener() { return *g_opener; }
