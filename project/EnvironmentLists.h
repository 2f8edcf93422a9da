// What the environment file keeps of a project per user besides the query
// box texts: how each form of the form view was laid out, the column
// settings of statistics forms and the column layouts of forms, and the
// user table of the file (each user's environment blob kept as read).
#pragma once

#include "platform/core/DWordArray.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CArchive;

// One form of the form view as it was last left. Keyed by the request that
// opened it (source kind, source name, query name, item flag) and the form's
// index in the form list.
struct FormViewState {
    FormViewState();
    SHORT sourceKind = -1;
    CString queryName;
    CString sourceName;
    int x = 16;
    int y = 16;
    int itemFlag = 0;
    int height = 0;
    int formIndex = 0;
    int recordColumns = 1;
    int columnGap = 4;
    int rowGap;
    double rowGapPoints = 4.0;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

// The column layout record a statistics form hands out, by (kind, item name).
struct StatLayoutEntry {
    int statKind = -1;
    CString itemName;
    std::vector<BYTE> layout;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

// The values a form hands out as its column layout, by (source kind, source
// name, form index).
struct FormColumnLayout {
    SHORT sourceKind = -1;
    CString sourceName;
    int formIndex = 0;
    CDWordArray values;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

// The users of an environment file and each one's blob, in file order.
class EnvUserTable {
public:
    struct Entry {
        CString userName;
        std::vector<BYTE> blob;
    };
    void Clear() { m_entries.clear(); }
    int GetCount() const { return int(m_entries.size()); }
    const Entry& GetAt(int i) const { return m_entries[size_t(i)]; }
    // The entry of exactly that name, or null.
    const Entry* Find(const CString& userName) const;
    // Replaces the named user's blob, or appends the user.
    void SetBlob(const CString& userName, std::vector<BYTE> blob);
    void Append(const CString& userName, std::vector<BYTE> blob);

private:
    std::vector<Entry> m_entries;
};

template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;
