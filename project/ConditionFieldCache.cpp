/*
 * Keeps the condition fields of items in five parallel lists, one run of entries per item, and
 * copies a run out again. AddHeader must come first, then AddField for each field, since Find and
 * CopyFields trust the header's count.
 */
#include "project/ConditionFieldCache.h"

void ConditionFieldLists::Add(const CString& name, const CString& caption, UINT type, const CString& format,
                              const CString& inputList) const
{
    names.Add(name);
    captions.Add(caption);
    types.Add(type);
    formats.Add(format);
    inputLists.Add(inputList);
}

void CConditionFieldCache::Clear()
{
    m_names.RemoveAll();
    m_captions.RemoveAll();
    m_counts.RemoveAll();
    m_formats.RemoveAll();
    m_inputLists.RemoveAll();
}

int CConditionFieldCache::Find(const CString& itemName) const
{
    // Counts of 3 and 1 put headers at 0 and 3, and the next at 4; a field bearing the item's name
    // is stepped over.
    for (int at = 0; at < m_names.GetSize();) {
        if (m_names[at] == itemName)
            return at;
        at += int(m_counts[at]);
    }
    return -1;
}

BOOL CConditionFieldCache::CopyFields(int header, const ConditionFieldLists& out) const
{
    const int count = int(m_counts[header]);
    for (int i = header + 1; i < header + count; ++i)
        out.Add(m_names[i], m_captions[i], m_counts[i], m_formats[i], m_inputLists[i]);
    return count > 1;
}

int CConditionFieldCache::AddHeader(const CString& itemName)
{
    Lists().Add(itemName, itemName, 1, CString(), CString());
    return m_names.GetSize() - 1;
}

void CConditionFieldCache::AddField(int header, const CString& name, const CString& caption, UINT type,
                                    const CString& format, const CString& inputList)
{
    Lists().Add(name, caption, type, format, inputList);
    // Only the last run can grow: the entry goes to the lists' end, while the count tells where
    // the run stops.
    ++m_counts[header];
}
