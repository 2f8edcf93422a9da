/*
 * Creates the hidden pane for a mode with the list's document and a null slot, so SetUnit must
 * supply the slot before values can be stored.
 */
#include "dialogs/BindingPaneFactory.h"

#include <memory>

#include "dialogs/FieldDefPanel.h"
#include "dialogs/UnitFieldPanel.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"

namespace {
template <class Pane>
IInputPanel* CreatePaneOf(CZarnDoc* doc, CWnd* parent)
{
    auto pane = std::make_unique<Pane>(nullptr, doc, parent);
    if (!pane->CreatePane(parent))
        return nullptr;
    // Ownership passes to the caller here; a pane whose creation failed is destroyed instead.
    return pane.release();
}
} // namespace

IInputPanel* CreateBindingPane(int mode, CFormList* list, CWnd* parent)
{
    CZarnDoc* doc = list ? dynamic_cast<CZarnDoc*>(list->GetDocument()) : nullptr;
    switch (mode) {
    case 1: return CreatePaneOf<CUnitFieldPanel>(doc, parent);
    case 2: return CreatePaneOf<CFieldDefPanel>(doc, parent);
    default: return nullptr;
    }
}
