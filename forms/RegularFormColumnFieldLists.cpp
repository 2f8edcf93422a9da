// The per-column lists of a bound form (the field each column shows, its
// format, value type and edit state, the key, auto-fill and user-name
// columns) follow the columns when columns are inserted or deleted, so that
// every column keeps reading and writing its own field. An undo record of a
// column edit keeps them as they were, beside the columns and rows.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

#include <algorithm>

namespace {

constexpr int kNoValueType = 5;
// More entries than a form can have columns or fields mark a damaged block.
constexpr int kMostListEntries = 1 << 16;

template <class T>
void InsertColumnEntries(std::vector<T>& list, int at, int count, T value)
{
    if (at <= int(list.size()))
        list.insert(list.begin() + at, size_t(count), value);
}

void InsertColumnEntries(CStringArray& list, int at, int count)
{
    if (at <= list.GetSize())
        for (int k = 0; k < count; ++k)
            list.InsertAt(at, CString());
}

template <class T>
void RemoveColumnEntry(std::vector<T>& list, int column)
{
    if (column < int(list.size()))
        list.erase(list.begin() + column);
}

void RemoveColumnEntry(CStringArray& list, int column)
{
    if (column < list.GetSize())
        list.RemoveAt(column);
}

// A column index at or after `at` moves by delta; the deleted column's
// index (delta < 0) becomes -1.
int MovedColumn(int column, int at, int delta)
{
    if (column < at)
        return column;
    if (delta < 0 && column == at)
        return -1;
    return column + delta;
}

void MoveColumnIndexes(std::vector<int>& columns, int at, int delta, bool dropDeleted)
{
    for (int& c : columns)
        c = MovedColumn(c, at, delta);
    if (dropDeleted)
        columns.erase(std::remove(columns.begin(), columns.end(), -1), columns.end());
}

void StoreInts(CArchive& ar, const std::vector<int>& list)
{
    ar << int(list.size());
    for (int v : list)
        ar << v;
}

void LoadInts(CArchive& ar, std::vector<int>& list)
{
    int count = 0;
    ar >> count;
    if (count < 0 || count > kMostListEntries)
        AfxThrowArchiveException(CArchiveException::badIndex);
    list.assign(size_t(count), 0);
    for (int& v : list)
        ar >> v;
}

} // namespace

void CRegularForm::InsertColumnFieldEntries(int at, int count)
{
    InsertColumnEntries(rd->m_aColumnField, at, count, -1);
    InsertColumnEntries(rd->m_aColumnFormats, at, count);
    InsertColumnEntries(rd->m_aColumnFormatFlags, at, count, WORD(0));
    InsertColumnEntries(rd->m_aColumnValueTypes, at, count, kNoValueType);
    InsertColumnEntries(rd->m_aColumnEnabled, at, count, 1);
    InsertColumnEntries(rd->m_aCheckedValues, at, count);
    MoveColumnIndexes(rd->m_aKeyColumns, at, count, false);
    MoveColumnIndexes(rd->m_aAutoFillColumns, at, count, false);
    MoveColumnIndexes(rd->m_aFieldColumns, at, count, false);
    rd->m_nUserNameColumn = MovedColumn(rd->m_nUserNameColumn, at, count);
}

void CRegularForm::RemoveColumnFieldEntries(int column)
{
    RemoveColumnEntry(rd->m_aColumnField, column);
    RemoveColumnEntry(rd->m_aColumnFormats, column);
    RemoveColumnEntry(rd->m_aColumnFormatFlags, column);
    RemoveColumnEntry(rd->m_aColumnValueTypes, column);
    RemoveColumnEntry(rd->m_aColumnEnabled, column);
    RemoveColumnEntry(rd->m_aCheckedValues, column);
    MoveColumnIndexes(rd->m_aKeyColumns, column, -1, true);
    MoveColumnIndexes(rd->m_aAutoFillColumns, column, -1, true);
    MoveColumnIndexes(rd->m_aFieldColumns, column, -1, false);
    rd->m_nUserNameColumn = MovedColumn(rd->m_nUserNameColumn, column, -1);
}

void CRegularForm::SerializeColumnFieldLists(CArchive& ar)
{
    std::vector<int> flags(rd->m_aColumnFormatFlags.begin(), rd->m_aColumnFormatFlags.end());
    if (ar.IsStoring()) {
        for (const std::vector<int>* list : {&rd->m_aColumnField, &flags, &rd->m_aColumnValueTypes, &rd->m_aColumnEnabled,
                                             &rd->m_aKeyColumns, &rd->m_aAutoFillColumns, &rd->m_aFieldColumns})
            StoreInts(ar, *list);
        for (const CStringArray* texts : {&rd->m_aColumnFormats, &rd->m_aCheckedValues}) {
            ar << texts->GetSize();
            for (int i = 0; i < texts->GetSize(); ++i)
                ar << texts->GetAt(i);
        }
        ar << rd->m_nUserNameColumn;
        return;
    }
    // Read whole before anything changes: a damaged block leaves the lists.
    std::vector<int> lists[7];
    for (std::vector<int>& list : lists)
        LoadInts(ar, list);
    CStringArray texts[2];
    for (CStringArray& t : texts) {
        int count = 0;
        ar >> count;
        if (count < 0 || count > kMostListEntries)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (int i = 0; i < count; ++i) {
            CString text;
            ar >> text;
            t.Add(text);
        }
    }
    int userNameColumn = -1;
    ar >> userNameColumn;
    rd->m_aColumnField = lists[0];
    rd->m_aColumnFormatFlags.assign(lists[1].begin(), lists[1].end());
    rd->m_aColumnValueTypes = lists[2];
    rd->m_aColumnEnabled = lists[3];
    rd->m_aKeyColumns = lists[4];
    rd->m_aAutoFillColumns = lists[5];
    rd->m_aFieldColumns = lists[6];
    rd->m_aColumnFormats.Copy(texts[0]);
    rd->m_aCheckedValues.Copy(texts[1]);
    rd->m_nUserNameColumn = userNameColumn;
}
