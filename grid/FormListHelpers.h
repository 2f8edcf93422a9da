// Small questions the form list asks of its forms, shared by its files.
#pragma once

#include "grid/FormHostView.h"
#include "grid/TableForm.h"
#include "platform/core/Rect.h"

namespace formlist {

// A form read with no nodes has no lattice to measure.
inline bool HasLattice(const CTableForm* f) { return f->IsLatticeReady() && f->IsLaidOut(); }

// The stored rectangle between the form's outer corners; empty without a lattice.
inline CRect StoredRect(const CTableForm* f)
{
    CRect r;
    if (HasLattice(f))
        f->GetFormRect(&r);
    return r;
}

inline CWnd* ViewWnd(IFormHostView* view) { return view ? view->GetFormWnd() : nullptr; }

inline bool IsPlainKind(int kind) { return kind >= 16 && kind < 32; }

} // namespace formlist
