/*
 * Streams condition values to a byte blob and back, and merges a stored set into the current one.
 * Writer and reader handle the same five fields per variable in the same order after the count, so
 * a change to one needs the same change to the other.
 */
#include "forms/StatCondValues.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <cstdlib>
#include <limits>

namespace {

// The least a variable takes: two ints and three empty strings.
constexpr UINT kCondLeastVariableBytes = 2 * sizeof(int) + 3;

} // namespace

std::vector<BYTE> WriteStatCondValues(const std::vector<StatConditionVariable>& variables)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << int(variables.size());
        for (const StatConditionVariable& v : variables)
            ar << v.column << v.token << v.type << v.format << v.text;
        ar.Close();
    }
    // Read before Detach takes the buffer out of the file. From then on this function owns the
    // block and has to free it.
    const size_t size = size_t(file.GetLength());
    BYTE* block = file.Detach();
    std::vector<BYTE> bytes(block, block + size);
    std::free(block);
    return bytes;
}

BOOL ReadStatCondValues(const BYTE* data, size_t size, std::vector<StatConditionVariable>& out)
{
    out.clear();
    if (!data || size == 0 || size > std::numeric_limits<UINT>::max())
        return FALSE;
    CMemFile file(const_cast<BYTE*>(data), UINT(size));
    try {
        CArchive ar(&file, CArchive::load);
        int count = 0;
        ar >> count;
        if (count < 0)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // With 4-byte ints a variable takes at least 11 bytes, so a count of 1000 needs 11000
        // bytes left. Checking first keeps a damaged count from sizing the vector.
        ar.EnsureBytesLeft(ULONGLONG(count) * kCondLeastVariableBytes);
        out.resize(size_t(count));
        for (StatConditionVariable& v : out)
            ar >> v.column >> v.token >> v.type >> v.format >> v.text;
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        out.clear();
        return FALSE;
    }
    return TRUE;
}

int RestoreStatCondValues(const std::vector<StatConditionVariable>& stored,
                          std::vector<StatConditionVariable>& current)
{
    if (stored.size() != current.size())
        return 0;
    int restored = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        const StatConditionVariable& s = stored[i];
        StatConditionVariable& c = current[i];
        // Variables are paired by position; one that fails the comparison keeps its current text.
        if (s.column == c.column && s.token == c.token && s.type == c.type && s.format == c.format) {
            c.text = s.text;
            ++restored;
        }
    }
    return restored;
}
