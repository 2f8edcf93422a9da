// The design of a record list's fields, read from the project: the table's
// field definitions, or the view's own field list.
#include "recview/DesignFieldLists.h"

#include "project/ZarnDoc.h"
#include "platform/core/PtrArray.h"
#include "platform/core/UIntArray.h"

namespace {

CString Unbracketed(CString name)
{
    name.Trim();
    name.TrimLeft('[');
    name.TrimRight(']');
    return name;
}

void TakeLists(CPtrArray& lists, DesignFieldLists& out)
{
    for (int i = 0; i < lists.GetSize(); ++i)
        out.lists.emplace_back(static_cast<CStringList*>(lists[i]));
}

void CopyWords(const CUIntArray& from, CWordArray& to)
{
    for (int i = 0; i < from.GetSize(); ++i)
        to.Add(WORD(from[i]));
}

} // namespace

int DesignFieldLists::Find(const CString& sourceTable, const CString& sourceField) const
{
    for (int d = 0; d < names.GetSize(); ++d) {
        CString field = names[d];
        if (qualified) {
            const int dot = field.Find('.');
            if (dot < 0 || Unbracketed(field.Left(dot)).CompareNoCase(sourceTable) != 0)
                continue;
            field = field.Mid(dot + 1);
        }
        if (Unbracketed(field).CompareNoCase(sourceField) == 0)
            return d;
    }
    return -1;
}

BOOL ReadTableDesignFields(CZarnDoc& doc, const CString& table, DesignFieldLists& out)
{
    CPtrArray lists;
    const BOOL found = doc.GetTableFieldDefs(table, &out.names, nullptr, nullptr, nullptr, nullptr, &out.kinds, nullptr,
                                             &out.formats, &out.flags, &lists, &out.choiceFree, nullptr, &out.userNames);
    TakeLists(lists, out);
    out.qualified = FALSE;
    return found;
}

// The view's field list: value A marks the field that takes the user's name,
// B is the mask placeholder, C the field the view does not let be edited and
// D the list that takes other values too.
BOOL ReadViewDesignFields(CZarnDoc& doc, const CString& view, DesignFieldLists& out)
{
    CUIntArray kinds, userNames, noEdit, choiceFree;
    CString base, further;
    CPtrArray lists;
    const BOOL found = doc.GetViewFieldInfo(view, out.names, kinds, out.formats, userNames, base, further, &lists,
                                            &choiceFree, &out.flags, &noEdit);
    TakeLists(lists, out);
    CopyWords(kinds, out.kinds);
    CopyWords(userNames, out.userNames);
    CopyWords(noEdit, out.noEdit);
    CopyWords(choiceFree, out.choiceFree);
    out.qualified = TRUE;
    return found;
}
