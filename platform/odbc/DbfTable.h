// A dBase III/IV/5 or FoxPro table (.dbf) with its memo file (.dbt/.fpt), read
// (DbfWriter writes).
// Every length read from a file is checked against the file before use, so a corrupt
// file gives OdbcError 3343 and never a crash or an outsized allocation.
#pragma once

#include "platform/odbc/LinkColumn.h"
#include "platform/odbc/LinkValue.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class DbfMemoFile;

class DbfTable {
public:
    struct Field {
        std::string name; // UTF-8
        char type = 'C';
        int offset = 0;   // in the record, after the deletion flag
        int length = 0;
        int decimals = 0;
        int nullBit = -1; // FoxPro nullable field: its bit in _NullFlags
        unsigned char flags = 0; // FoxPro: 0x02 nullable, 0x0C autoincrement
    };

    // Opens the .dbf at a UTF-8 path; the memo file beside it is found ignoring case.
    explicit DbfTable(const std::string& path);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    const std::vector<Field>& Fields() const { return m_fields; }
    std::vector<LinkColumn> Columns() const;
    uint32_t RecordCount() const { return m_count; }

    // Reads record n (0-based); false when it is marked deleted.
    bool ReadRecord(uint32_t n);
    LinkValue Value(size_t field) const;

    // What a writer needs to place and encode records.
    const std::string& Path() const { return m_path; }
    uint8_t Version() const { return m_version; }
    uint8_t TableFlags() const { return m_tableFlags; }
    uint32_t HeaderLength() const { return m_headerLength; }
    uint32_t RecordLength() const { return m_recordLength; }
    // The record last read, deletion flag first.
    const std::vector<char>& RecordBytes() const { return m_record; }
    // The hidden _NullFlags field, or null when the table has none.
    const Field* NullFlagsField() const { return m_nullFlags == 0 ? &m_nullField : nullptr; }
    // The text's code page as an iconv name; null for GBK.
    const char* Charset() const;
    bool IsFoxPro() const;
    std::string SiblingFile(const char* extension) const;

private:
    void ReadHeader();
    std::string Decode(const char* p, size_t n) const;
    LinkValue MemoValue(const Field& f, const char* p, bool text) const;
    [[noreturn]] void Corrupt(const char* why) const;

    std::string m_path;
    FILE* m_file = nullptr;
    uint64_t m_size = 0;
    uint8_t m_version = 0;
    uint8_t m_codePage = 0;
    uint8_t m_tableFlags = 0;
    std::string m_charset; // from a .cpg file beside the table; empty: the header's byte
    uint32_t m_count = 0;
    uint32_t m_headerLength = 0;
    uint32_t m_recordLength = 0;
    std::vector<Field> m_fields;
    int m_nullFlags = -1; // index into the raw field list of _NullFlags, or −1
    Field m_nullField;
    std::vector<char> m_record;
    std::unique_ptr<DbfMemoFile> m_memo;
};

// The memo file: dBase III (blocks ended by 0x1A), dBase IV (length-prefixed blocks)
// or FoxPro (.fpt, big-endian block headers).
class DbfMemoFile {
public:
    enum class Kind { Dbase3, Dbase4, FoxPro };
    DbfMemoFile(const std::string& path, Kind kind);
    ~DbfMemoFile();
    DbfMemoFile(const DbfMemoFile&) = delete;
    DbfMemoFile& operator=(const DbfMemoFile&) = delete;

    // The bytes of a memo block; false when the block lies outside the file.
    bool Read(uint64_t block, std::string& out) const;

private:
    FILE* m_file = nullptr;
    uint64_t m_size = 0;
    uint32_t m_blockSize = 512;
    Kind m_kind;
};

// Finds `name` in `folder` ignoring ASCII case; empty when absent.
std::string FindFileNoCase(const std::string& folder, const std::string& name);
