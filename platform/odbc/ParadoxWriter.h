// Writes records of a Paradox table that other programs also use: a changed
// record goes out in one write at its place; an added one is written before the
// block and header counts that make it part of the table. Keyed tables, tables
// with index files and tables with blob fields stay read-only.
#pragma once

#include "platform/odbc/LinkValue.h"
#include "platform/odbc/LockedFile.h"
#include "platform/odbc/ParadoxTable.h"

#include <optional>
#include <string>
#include <vector>

class ParadoxWriter {
public:
    // nullopt leaves a field's bytes as they are.
    using Values = std::vector<std::optional<LinkValue>>;
    using RecordNumber = int; // 0-based

    // Locks the table at a UTF-8 path against other writers until destroyed.
    // Throws OdbcError 3027 saying why when the table cannot be written safely.
    explicit ParadoxWriter(const std::string& path);

    // Changes the fields of record n (0-based); a value the field cannot take
    // is refused naming the field, and nothing is written.
    void Update(RecordNumber n, const Values& values);
    // Adds a record; returns its number.
    RecordNumber Append(const Values& values);

private:
    void CheckWritable() const;
    void Encode(size_t field, const LinkValue& v, std::vector<char>& record) const;
    void AppendToLastBlock(const std::vector<char>& record, long blockPos, int recordsInBlock) const;
    void AppendNewBlock(const std::vector<char>& record) const;
    void WriteRecordCount(int count) const;

    LockedFile m_file; // locked before the header is read
    std::optional<ParadoxTable> m_table;
    std::vector<int> m_offsets; // of each field in a record
};
