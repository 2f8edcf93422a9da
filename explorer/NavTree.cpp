#include "explorer/NavTree.h"

#include "doc/ZarnDoc.h"

namespace {
constexpr int kRootImage = 10;
} // namespace

void CNavTree::RebuildRoots()
{
    DeleteAllItems();
    InsertItem(CString::FromUtf8("信息系统"), kRootImage, kRootImage, TVI_ROOT, TVI_LAST);
    m_bInitialised = TRUE;
}

void CNavTree::FillFromDocument(CZarnDoc* doc, BOOL)
{
    RebuildRoots();
    if (doc && !doc->GetTitle().IsEmpty())
        SetItemText(GetRootItem(), doc->GetTitle());
}
