// How the design tree opens what it shows: a design item in the form view, a
// definition list in the list view. The program's frame installs its own
// opener; the one in place until then loads the item into the document and
// lets its views redraw.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "explorer/ItemDialogHooks.h"
#include "platform/core/Types.h"

class CZarnDoc;

class IDesignItemOpener {
public:
    virtual ~IDesignItemOpener() = default;
    virtual BOOL OpenDesignItem(CZarnDoc* doc, const CString& name, DWORD kind) = 0;
    // listKind 1 relations, 2 queries, 3 and 4 the two trigger kinds.
    virtual BOOL OpenDefinitionList(CZarnDoc* doc, int listKind, const CString& text) = 0;
    // The forms the document generates for a new master/detail view (0x1200:
    // the name, master, detail and import tables) or classified statistics
    // item (0x2300: the name and, with a header, an empty text), built in the
    // document's form view.
    virtual BOOL BuildNewItemForms(CZarnDoc* doc, DWORD kind, const CStringArray& additions);
    // A new item's first form, a plain table of the settings.
    virtual BOOL InsertFirstForm(CZarnDoc* doc, const NewFormSettings& settings);
    // A new statistics item's chart form: one column per statistic item.
    virtual BOOL InsertFirstChartForm(CZarnDoc* doc, const NewFormSettings& settings);
};

// Null puts the default opener back.
void SetDesignItemOpener(IDesignItemOpener* opener);
IDesignItemOpener& GetDesignItemOpener();
