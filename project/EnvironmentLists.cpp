/*
 * Reads and writes the per-user layout records of the environment file and keeps its user table.
 * The fields carry no tags, so each Read must take them in exactly the order and types its Write
 * used. Lists are stored as a count followed by their elements.
 */
#include "project/EnvironmentLists.h"

#include "project/ArchiveCount.h"

#include "platform/core/Archive.h"
#include "units/ScreenScale.h"

#include <algorithm>

namespace {

constexpr int kDefaultRowGapPoints = 4;
constexpr int kPointsPerInch = 72;

int DefaultRowGapPixels()
{
    // Integer arithmetic rounds down: at 96 pixels per inch, 4 * 96 / 72 gives 5. The lower bound
    // of 1 keeps a gap at very low resolutions.
    return std::max(1, kDefaultRowGapPoints * CScreenScale::m_nLogPixelsY / kPointsPerInch);
}


} // namespace

FormViewState::FormViewState() : rowGap(DefaultRowGapPixels()) {}

void FormViewState::Write(CArchive& ar) const
{
    ar << sourceKind << sourceName << queryName << itemFlag << x << y << height << formIndex << recordColumns
       << columnGap << rowGap << rowGapPoints;
}

void FormViewState::Read(CArchive& ar)
{
    ar >> sourceKind >> sourceName >> queryName >> itemFlag >> x >> y >> height >> formIndex >> recordColumns
        >> columnGap >> rowGap >> rowGapPoints;
}

void StatLayoutEntry::Write(CArchive& ar) const
{
    ar << statKind << itemName << int(layout.size());
    if (!layout.empty())
        ar.Write(layout.data(), UINT(layout.size()));
}

void StatLayoutEntry::Read(CArchive& ar)
{
    ar >> statKind >> itemName;
    // The count comes from the file, so it goes through ReadBoundedCount before the buffer is
    // sized by it.
    const int size = ReadBoundedCount(ar, 1);
    layout.resize(size_t(size));
    if (size > 0)
        ar.Read(layout.data(), UINT(size));
}

void FormColumnLayout::Write(CArchive& ar) const
{
    ar << sourceKind << formIndex << sourceName << int(values.GetSize());
    // Values are stored as UINT and read back through a UINT, so both directions agree on the
    // width.
    for (int i = 0; i < values.GetSize(); ++i)
        ar << UINT(values[i]);
}

void FormColumnLayout::Read(CArchive& ar)
{
    ar >> sourceKind >> formIndex >> sourceName;
    const int count = ReadBoundedCount(ar, 4);
    values.SetSize(count);
    for (int i = 0; i < count; ++i) {
        UINT value = 0;
        ar >> value;
        values[i] = value;
    }
}

const EnvUserTable::Entry* EnvUserTable::Find(const CString& userName) const
{
    for (const Entry& e : m_entries)
        if (e.userName == userName)
            return &e;
    return nullptr;
}

void EnvUserTable::SetBlob(const CString& userName, std::vector<BYTE> blob)
{
    // The first entry of that name is replaced in place, which keeps the file order. Append does
    // not look for duplicates, and Find also returns the first match.
    for (Entry& e : m_entries)
        if (e.userName == userName) {
            e.blob = std::move(blob);
            return;
        }
    Append(userName, std::move(blob));
}

void EnvUserTable::Append(const CString& userName, std::vector<BYTE> blob)
{
    m_entries.push_back(Entry{userName, std::move(blob)});
}
