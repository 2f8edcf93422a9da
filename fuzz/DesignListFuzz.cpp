// Definition lists as the project file stores them: read whole, by one
// column, and by every extractor.
#include "fuzz/FuzzSupport.h"

#include "db/DefinitionRows.h"
#include "db/DesignListBlob.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"

#include <cstdlib>
#include <string>

namespace {

void WriteSeeds()
{
    // The first row has keys of two fields joined by a semicolon, "编号;年份" against "订单号;年度", so the
    // seed covers relations linked by more than one field.
    CStringArray cells;
    for (const char* t : {"订单明细", "订单", "编号;年份", "明细", "订单号;年度", "一对多", "是", "否"})
        cells.Add(CString::FromUtf8(t));
    // A cell of 300 bytes, more than a one-byte length could count, opens the second row; the loop
    // then fills that row to its full width.
    cells.Add(CString(std::string(300, 'k').c_str()));
    for (int i = 1; i < RelationRow::Width; ++i)
        cells.Add(CString("x"));
    DWORD size = 0;
    void* blob = WriteStringTableBlob(RelationRow::Width, cells, &size);
    // The bytes are copied into the seed before the blob is freed.
    fuzz::WriteSeed("relations", fuzz::Bytes(static_cast<BYTE*>(blob), static_cast<BYTE*>(blob) + size));
    std::free(blob);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DWORD n = DWORD(size);
    int columns = 0;
    // The arrays are reused from call to call, so the readers also meet arrays that an earlier
    // reader has filled.
    CStringArray cells, tables, keys, more;
    CWordArray flags;
    ReadStringTableBlob(nullptr, data, n, &columns, cells);
    ReadStringTableBlob(nullptr, data, n, &columns, cells, 1);
    ReadRelationList(data, n, tables, &keys, &flags);
    ReadRelationLinks(data, n, tables, &keys, &flags, &more);
    ReadRelationTables(data, n, tables, &keys, &flags);
    ReadQueryList(data, n, more);
    // These two get `cells` as the one-column read left it, not a full relation row, so they must
    // cope with any number of cells.
    IsCascadeDelete(cells);
    IsCascadeUpdate(cells);
    return 0;
}
