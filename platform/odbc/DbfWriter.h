// Writes records of a .dbf that other programs also use, so a write never leaves
// the file damaged: each record goes out in one write at its place, an added
// record before the header's count, text in the file's own code page. A table
// whose memo or index files would need changing as well stays read-only.
#pragma once

#include "platform/odbc/DbfTable.h"
#include "platform/odbc/LinkValue.h"
#include "platform/odbc/LockedFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DbfWriter {
public:
    // A field's new value; nullopt leaves the field's bytes as they are.
    using Values = std::vector<std::optional<LinkValue>>;
    using RecordNumber = uint32_t; // 0-based

    // Opens the table at a UTF-8 path and locks it against other writers until
    // destroyed. Throws OdbcError 3027 saying why when the table cannot be written
    // safely or another program holds the lock.
    explicit DbfWriter(const std::string& path);
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // Changes the fields of live record n (0-based). A value that cannot be stored
    // as given is refused, naming the field, and nothing is written.
    void Update(RecordNumber n, const Values& values);
    // Adds a record; returns its number.
    RecordNumber Append(const Values& values);

private:
    void CheckWritable() const;
    void Encode(const DbfTable::Field& f, const LinkValue& v, std::vector<char>& record) const;
    void SetNull(const DbfTable::Field& f, bool null, std::vector<char>& record) const;
    void WriteHeader(uint32_t count) const;

    LockedFile m_file; // locked before the header is read
    std::optional<DbfTable> m_table;
};
