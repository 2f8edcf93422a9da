// A Paradox table (.db, with its .mb blobs) read through pxlib (ParadoxWriter writes). The
// header is checked before pxlib sees the file, so a corrupt file gives 3343.
#pragma once

#include "platform/odbc/LinkColumn.h"
#include "platform/odbc/LinkValue.h"

#include <string>
#include <vector>

struct px_doc;

class ParadoxTable {
public:
    explicit ParadoxTable(const std::string& path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    std::vector<LinkColumn> Columns() const;
    int RecordCount() const { return m_count; }
    // Reads record n (0-based) into the current values; false when it cannot be read.
    bool ReadRecord(int n);
    const LinkValue& Value(size_t field) const { return m_values[field]; }

    // What a writer needs: the library's document of the table and its text's
    // code page as an iconv name (null for GBK).
    px_doc* Doc() const { return m_doc; }
    const std::string& Path() const { return m_path; }
    const char* Charset() const { return m_charset.empty() ? nullptr : m_charset.c_str(); }

private:
    std::string Decode(const char* text, size_t length) const; // to UTF-8, from the table's code page
    void CheckHeader();
    void CheckBlockChain(unsigned first, unsigned blocks, long headerSize, long blockSize, long recordSize) const;
    [[noreturn]] void Corrupt(const char* why) const;

    std::string m_path;
    px_doc* m_doc = nullptr;
    int m_count = 0;
    long m_fileSize = 0;
    std::vector<LinkValue> m_values;
    std::string m_lastError;
    std::string m_charset; // empty: GBK
};
