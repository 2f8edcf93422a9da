// How the design tree opens what it shows: a design item in the form view, a
// definition list in the list view. The program's frame installs its own
// opener; the one in place until then loads the item into the document and
// lets its views redraw.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CZarnDoc;

class IDesignItemOpener {
public:
    virtual ~IDesignItemOpener() = default;
    virtual BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) = 0;
    // listKind 1 relations, 2 queries, 3 and 4 the two trigger kinds.
    virtual BOOL OpenDefinitionList(CZarnDoc* doc, int listKind, const CString& text) = 0;
};

// Null puts the default opener back.
void SetDesignItemOpener(IDesignItemOpener* opener);
IDesignItemOpener& GetDesignItemOpener();
