// The record-hint popup's column layouts, kept beside the database in
// "<database>.pmt": an entry count, then per entry its source kind, source
// text and SQL (archived strings) and the grid's layout image with its size.
// A file that breaks off keeps the entries read before the break; an entry
// whose image does not load is passed over where it is used and written
// back as it was read.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct HintLayoutEntry {
    int kind = 0;
    CString source;
    CString sql;
    std::vector<BYTE> image;
    // The image failed to load once and was reported.
    bool damaged = false;
};

class CHintLayoutFile {
public:
    // The database's path with its extension cut at the last "." and ".pmt"
    // appended; empty for an empty path.
    static CString PathFor(const CString& databasePath);

    // Reads the entries from the file's bytes; FALSE when they break off
    // (the entries before the break are kept).
    BOOL ReadBytes(const BYTE* bytes, size_t size);
    std::vector<BYTE> WriteBytes() const;

    // Reads the file; a missing file is no entries. A damaged one goes to the
    // message batch once, naming the file.
    void Load(const CString& path);
    // Writes the entries over the file (through a temporary file); the
    // failure goes to the message batch.
    BOOL Save(const CString& path) const;

    HintLayoutEntry* Find(int kind, const CString& source);
    // Replaces the image and SQL of the entry of that kind and source, or
    // appends a new entry.
    void Store(int kind, const CString& source, const CString& sql, const BYTE* image, int size);
    void Clear() { m_entries.clear(); }
    const std::vector<HintLayoutEntry>& Entries() const { return m_entries; }

    // The text that reports a damaged file or entry.
    static CString DamagedText(const CString& path);

private:
    std::vector<HintLayoutEntry> m_entries;
};
