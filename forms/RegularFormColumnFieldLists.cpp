// The per-column lists of a bound form (the field each column shows, its
// format, value type and edit state, the key, auto-fill and user-name
// columns) follow the columns when columns are inserted or deleted, so that
// every column keeps reading and writing its own field. An undo record of a
// column edit keeps them as they were, beside the columns and rows.
#include "forms/RegularForm.h"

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
    InsertColumnEntries(m_aColumnField, at, count, -1);
    InsertColumnEntries(m_aColumnFormats, at, count);
    InsertColumnEntries(m_aColumnFormatFlags, at, count, WORD(0));
    InsertColumnEntries(m_aColumnValueTypes, at, count, kNoValueType);
    InsertColumnEntries(m_aColumnEnabled, at, count, 1);
    InsertColumnEntries(m_aCheckedValues, at, count);
    MoveColumnIndexes(m_aKeyColumns, at, count, false);
    MoveColumnIndexes(m_aAutoFillColumns, at, count, false);
    MoveColumnIndexes(m_aFieldColumns, at, count, false);
    m_nUserNameColumn = MovedColumn(m_nUserNameColumn, at, count);
}

void CRegularForm::RemoveColumnFieldEntries(int column)
{
    RemoveColumnEntry(m_aColumnField, column);
    RemoveColumnEntry(m_aColumnFormats, column);
    RemoveColumnEntry(m_aColumnFormatFlags, column);
    RemoveColumnEntry(m_aColumnValueTypes, column);
    RemoveColumnEntry(m_aColumnEnabled, column);
    RemoveColumnEntry(m_aCheckedValues, column);
    MoveColumnIndexes(m_aKeyColumns, column, -1, true);
    MoveColumnIndexes(m_aAutoFillColumns, column, -1, true);
    MoveColumnIndexes(m_aFieldColumns, column, -1, false);
    m_nUserNameColumn = MovedColumn(m_nUserNameColumn, column, -1);
}

void CRegularForm::SerializeColumnFieldLists(CArchive& ar)
{
    std::vector<int> flags(m_aColumnFormatFlags.begin(), m_aColumnFormatFlags.end());
    if (ar.IsStoring()) {
        for (const std::vector<int>* list : {&m_aColumnField, &flags, &m_aColumnValueTypes, &m_aColumnEnabled,
                                             &m_aKeyColumns, &m_aAutoFillColumns, &m_aFieldColumns})
            StoreInts(ar, *list);
        for (const CStringArray* texts : {&m_aColumnFormats, &m_aCheckedValues}) {
            ar << texts->GetSize();
            for (int i = 0; i < texts->GetSize(); ++i)
                ar << texts->GetAt(i);
        }
        ar << m_nUserNameColumn;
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
    m_aColumnField = lists[0];
    m_aColumnFormatFlags.assign(lists[1].begin(), lists[1].end());
    m_aColumnValueTypes = lists[2];
    m_aColumnEnabled = lists[3];
    m_aKeyColumns = lists[4];
    m_aAutoFillColumns = lists[5];
    m_aFieldColumns = lists[6];
    m_aColumnFormats.Copy(texts[0]);
    m_aCheckedValues.Copy(texts[1]);
    m_nUserNameColumn = userNameColumn;
}
