/*
 * Finds the field definitions inside a table item's stored blob, then decodes them into records.
 */
#include "forms/ProjectTableFields.h"

#include "project/ZarnDoc.h"

std::vector<TableFieldRecord> ProjectFieldsOf(const CZarnDoc& doc, int index)
{
    std::vector<TableFieldRecord> fields;
    FieldDefHeader header;
    const auto* blob = static_cast<const BYTE*>(doc.GetTables().m_blobs[index]);
    const BYTE* part = LocateFieldDefs(blob, blob ? doc.GetTables().m_sizes[index] : 0, &header);
    // A failed read clears the list, so the caller gets the full set or nothing.
    if (!part || header.ArchiveLength() <= 0
        || !ReadTableFieldRecords(header.FieldCount(), part, UINT(header.ArchiveLength()), &fields))
        fields.clear();
    return fields;
}
