// The runtime's navigator tree as far as the project window needs it before
// the navigator is built: a tree with the open project's root and nothing
// under it.
#pragma once

#include "platform/ui/TreeCtrl.h"

class CZarnDoc;

class CNavTree : public CTreeCtrl {
public:
    // The roots are made on first use.
    BOOL IsInitialised() const { return m_bInitialised; }
    void FillFromDocument(CZarnDoc* doc, BOOL allKinds);
    void RebuildRoots();
    // One step of the tree tips; nothing to show yet.
    void UpdateTreeTip() {}

private:
    BOOL m_bInitialised = FALSE;
};
