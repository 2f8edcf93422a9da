/*
 * Collects the fields of a table or view into parallel arrays, where one index means the same
 * field in names, kinds, formats, lists and freeEntry. LoadTable or LoadView fills them;
 * RemoveLongBinaries and KeepInOrderOf then narrow or reorder all five together. The value lists
 * arrive from the document as raw pointers and are copied into vectors and freed here. The loaders
 * push onto the vectors without clearing them, so they need a fresh struct.
 */
#include "analysis/QuerySourceFields.h"

#include "project/ZarnDoc.h"
#include "platform/core/PtrArray.h"
#include "platform/core/StringList.h"
#include "platform/core/UIntArray.h"
#include "platform/core/WordArray.h"
#include "units/FieldType.h"

#include <memory>

namespace {

// The entries of a value list the caller owns, which goes.
std::vector<CString> TakeListEntries(void* owned)
{
    // The unique_ptr frees the list on return; a null pointer gives an empty vector.
    std::unique_ptr<CStringList> list(static_cast<CStringList*>(owned));
    std::vector<CString> values;
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        values.push_back(list->GetNext(p));
    return values;
}

void DeleteLists(CPtrArray& lists)
{
    for (int i = 0; i < lists.GetSize(); ++i)
        delete static_cast<CStringList*>(lists[i]);
}

CString Unbracketed(CString name)
{
    // Only a full pair comes off: "[Orders]" gives "Orders", while "[Orders" or a lone "[" stays
    // as it is.
    if (name.GetLength() >= 2 && name[0] == '[' && name[name.GetLength() - 1] == ']')
        name = name.Mid(1, name.GetLength() - 2);
    return name;
}

void AddOnce(CStringArray& texts, const CString& text)
{
    for (int i = 0; i < texts.GetSize(); ++i)
        if (texts[i] == text)
            return;
    texts.Add(text);
}

} // namespace

void QuerySourceFields::LoadTable(CZarnDoc& doc, const CString& table, bool withLists)
{
    CWordArray kindWords, editable;
    CPtrArray valueLists;
    doc.GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, &kindWords, nullptr, &formats, nullptr,
                          withLists ? &valueLists : nullptr, withLists ? &editable : nullptr, nullptr, nullptr);
    for (int i = 0; i < names.GetSize(); ++i) {
        // The document's arrays may be shorter than names; valueLists and editable, for instance,
        // stay empty without withLists. A gap becomes kind 0, an empty list and free entry 1.
        kinds.push_back(i < kindWords.GetSize() ? kindWords[i] : 0);
        lists.push_back(TakeListEntries(i < valueLists.GetSize() ? valueLists[i] : nullptr));
        freeEntry.push_back(i < editable.GetSize() ? editable[i] : 1);
    }
    // Brings formats to the length of names, so that both share their indexes.
    formats.SetSize(names.GetSize());
}

BOOL QuerySourceFields::LoadView(CZarnDoc& doc, const CString& view, bool withLists)
{
    CStringArray allNames, allFormats;
    CUIntArray types, userNames, listTakesOthers;
    CPtrArray valueLists;
    if (!doc.GetViewFieldInfo(view, allNames, types, allFormats, userNames, base, viewSource,
                              withLists ? &valueLists : nullptr, &listTakesOthers)) {
        // Lists handed over before the failure are freed here, because the loop that takes them is
        // not reached.
        DeleteLists(valueLists);
        return FALSE;
    }
    for (int i = 0; i < allNames.GetSize(); ++i) {
        // Taken before the base test, so that the list of a skipped field is freed too.
        std::vector<CString> values = TakeListEntries(i < valueLists.GetSize() ? valueLists[i] : nullptr);
        CString name = allNames[i];
        const int dot = name.Find('.');
        if (!base.IsEmpty()) {
            // With base "[Orders]", "Orders.Date" becomes "Date" and "Items.Date" is skipped; a
            // name without a dot is kept unchanged. Without a base, "Orders.Date" stays whole and
            // "Orders" goes into tables.
            if (dot >= 0 && Unbracketed(name.Left(dot)) != Unbracketed(base))
                continue;
            if (dot >= 0)
                name = name.Mid(dot + 1);
        } else if (dot >= 0) {
            AddOnce(tables, Unbracketed(name.Left(dot)));
        }
        names.Add(name);
        kinds.push_back(int(types[i]));
        formats.Add(i < allFormats.GetSize() ? allFormats[i] : CString());
        // Without a list there is nothing to keep the typing to.
        freeEntry.push_back(values.empty() || i >= listTakesOthers.GetSize() ? 1 : int(listTakesOthers[i] != 0));
        lists.push_back(std::move(values));
    }
    return TRUE;
}

void QuerySourceFields::RemoveLongBinaries()
{
    // Runs from the end, so that a removal shifts only entries already checked.
    for (int i = names.GetSize() - 1; i >= 0; --i) {
        if (IsNonBinaryFieldKind(kinds[size_t(i)]))
            continue;
        names.RemoveAt(i);
        kinds.erase(kinds.begin() + i);
        if (i < formats.GetSize())
            formats.RemoveAt(i);
        if (size_t(i) < lists.size())
            lists.erase(lists.begin() + i);
        if (size_t(i) < freeEntry.size())
            freeEntry.erase(freeEntry.begin() + i);
    }
}

void QuerySourceFields::KeepInOrderOf(const CStringArray& order)
{
    // The result is built apart, because the same source field may be needed again: a name listed
    // twice in order comes out twice. Names must match exactly, the first match wins, and a name
    // without a match is dropped silently. The base, viewSource and tables members stay as they
    // were.
    QuerySourceFields kept;
    for (int o = 0; o < order.GetSize(); ++o)
        for (int i = 0; i < names.GetSize(); ++i) {
            if (names[i] != order[o])
                continue;
            kept.names.Add(names[i]);
            kept.kinds.push_back(kinds[size_t(i)]);
            kept.formats.Add(i < formats.GetSize() ? formats[i] : CString());
            kept.lists.push_back(size_t(i) < lists.size() ? lists[size_t(i)] : std::vector<CString>());
            kept.freeEntry.push_back(size_t(i) < freeEntry.size() ? freeEntry[size_t(i)] : 1);
            break;
        }
    names.RemoveAll();
    names.Append(kept.names);
    formats.RemoveAll();
    formats.Append(kept.formats);
    kinds = std::move(kept.kinds);
    lists = std::move(kept.lists);
    freeEntry = std::move(kept.freeEntry);
}
