// The condition fields of items parsed once, kept as five parallel lists. An
// item takes a run of entries: a header (item name, item name, 1 + the number
// of fields, empty, empty) and one entry per field. Searches step from header
// to header by the count.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

// The five parallel lists the condition-field operations append to.
struct ConditionFieldLists {
    CStringArray& names;
    CStringArray& captions;
    CUIntArray& types;
    CStringArray& formats;
    CStringArray& inputLists;

    void Add(const CString& name, const CString& caption, UINT type, const CString& format,
             const CString& inputList) const;
    int GetCount() const { return names.GetSize(); }
};

class CConditionFieldCache {
public:
    void Clear();
    // The index of the item's header, or -1.
    int Find(const CString& itemName) const;
    // Appends the item's fields to the outputs; FALSE when it has none.
    BOOL CopyFields(int header, const ConditionFieldLists& out) const;
    // A header for the item with no fields yet; its index.
    int AddHeader(const CString& itemName);
    // Appends a field to the item whose header is the last one added.
    void AddField(int header, const CString& name, const CString& caption, UINT type, const CString& format,
                  const CString& inputList);

private:
    CStringArray m_names;
    CStringArray m_captions;
    CUIntArray m_counts;
    CStringArray m_formats;
    CStringArray m_inputLists;
    ConditionFieldLists Lists() { return {m_names, m_captions, m_counts, m_formats, m_inputLists}; }
};
