// A table whose design item keeps its fields but holds no forms: the
// runtime shows such a table as the plain list of its fields.
#pragma once

#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/String.h"

#include <cstdlib>
#include <vector>

// False when the table has no item or its fields cannot be read.
inline bool DropTableLayout(CZarnDoc& doc, const CString& table)
{
    const int index = doc.GetTables().Find(table);
    if (index < 0)
        return false;
    FieldDefHeader header;
    const BYTE* part =
        LocateFieldDefs(static_cast<const BYTE*>(doc.GetTables().m_blobs[index]), doc.GetTables().m_sizes[index], &header);
    if (!part || header.ArchiveLength() <= 0)
        return false;
    const std::vector<BYTE> fields(part, part + header.ArchiveLength());
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        CFormList none;
        if (!none.Serialize(ar, 0, 0, 0))
            return false;
        ar.Close();
    }
    AppendFieldDefPart(file, header, fields);
    const UINT size = UINT(file.GetLength());
    BYTE* bytes = file.Detach();
    std::free(doc.GetTables().m_blobs[index]);
    doc.GetTables().m_blobs[index] = bytes;
    doc.GetTables().m_sizes[index] = size;
    return true;
}
