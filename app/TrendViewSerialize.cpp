// The definition image: what the trend definitions file holds per chart and
// what a kind-48 history request carries as its blob. Lists are an int count
// and their elements; reading appends, so a definition is read into a view
// whose definition was reset first.
#include "app/TrendView.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/LogFont.h"
#include "platform/core/MemFile.h"

#include <cstdlib>

namespace {

// Serialize passes this many ints and then as many strings through throwaway locals: zeros and
// empty strings are stored, and what is read there is dropped. Changing the number changes the
// layout of the image.
constexpr int kTrendReservedCount = 5;
constexpr UINT kTrendImageGrow = 1024;
constexpr int kTrendImageBuffer = 4096;
// Each element of a list takes at least this many bytes (an empty string).
constexpr UINT kTrendLeastElementBytes = 1;

// Reads the count in front of a list. With 10 bytes left a count of 10 passes, while 11 or -1
// throws badIndex; zero is valid and gives an empty list. The product is formed in 64 bits, so a
// large count cannot wrap round and pass.
int ReadTrendCount(CArchive& ar)
{
    int n = 0;
    ar >> n;
    // A damaged count must not ask for more elements than bytes are left.
    if (n < 0 || ULONGLONG(n) * kTrendLeastElementBytes > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::badIndex);
    return n;
}

void SerializeTrendStrings(CArchive& ar, CStringArray& list)
{
    if (ar.IsStoring()) {
        ar << int(list.GetSize());
        for (int i = 0; i < list.GetSize(); ++i)
            ar << list[i];
        return;
    }
    for (int n = ReadTrendCount(ar); n > 0; --n) {
        CString s;
        ar >> s;
        list.Add(s);
    }
}

// The elements travel as signed ints and the casts keep their bits: 4294967295 is stored as -1 and
// comes back as 4294967295.
void SerializeTrendInts(CArchive& ar, CUIntArray& list)
{
    if (ar.IsStoring()) {
        ar << int(list.GetSize());
        for (int i = 0; i < list.GetSize(); ++i)
            ar << int(list[i]);
        return;
    }
    for (int n = ReadTrendCount(ar); n > 0; --n) {
        int v = 0;
        ar >> v;
        list.Add(UINT(v));
    }
}

// One call serves both directions, which keeps the order of writing and reading the same. T
// decides what goes into the archive, so a member given another type changes the image.
template <typename T>
void SerializeTrendScalar(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The colour goes through an int copy. When storing, the last assignment only puts the same value
// back.
void SerializeTrendColour(CArchive& ar, COLORREF& colour)
{
    int v = int(colour);
    SerializeTrendScalar(ar, v);
    colour = COLORREF(v);
}

} // namespace

// The order of these calls is the format. No version or field tag is written, so a field added,
// removed or moved makes existing images read wrongly from that place on.
void CTrendView::Serialize(CArchive& ar)
{
    SerializeTrendScalar(ar, m_nCreatorRights);
    SerializeTrendScalar(ar, m_strName);
    SerializeTrendScalar(ar, m_strTip);
    SerializeTrendScalar(ar, m_strCondText);
    SerializeTrendScalar(ar, m_nIcon);
    SerializeTrendScalar(ar, m_strTitle);
    SerializeTrendScalar(ar, m_strWhere);
    SerializeTrendScalar(ar, m_strFilter);
    SerializeTrendScalar(ar, m_strTable);
    SerializeTrendScalar(ar, m_strGroupBy);
    SerializeTrendScalar(ar, m_bDateAxis);
    SerializeTrendScalar(ar, m_strDateField);
    SerializeTrendScalar(ar, m_nGranularity);
    SerializeTrendScalar(ar, m_bPlainTable);
    // The number of Y fields rules this list. Formats or aliases that run short are filled with
    // empty strings: three fields with one format store that format and two empty ones. Loading
    // adds to all three arrays in step, so one index serves them all.
    if (ar.IsStoring()) {
        ar << int(m_saYFields.GetSize());
        for (int i = 0; i < m_saYFields.GetSize(); ++i)
            ar << m_saYFields[i] << (i < m_saYFormats.GetSize() ? m_saYFormats[i] : CString())
               << (i < m_saYAliases.GetSize() ? m_saYAliases[i] : CString());
    } else {
        for (int n = ReadTrendCount(ar); n > 0; --n) {
            CString field, format, alias;
            ar >> field >> format >> alias;
            m_saYFields.Add(field);
            m_saYFormats.Add(format);
            m_saYAliases.Add(alias);
        }
    }
    SerializeTrendStrings(ar, m_saXFields);
    SerializeTrendStrings(ar, m_saXNames);
    // Pairs of a text and an int, counted by the texts; a text without a number stores 0.
    if (ar.IsStoring()) {
        ar << int(m_saReserved.GetSize());
        for (int i = 0; i < m_saReserved.GetSize(); ++i)
            ar << m_saReserved[i] << int(i < m_aReserved.GetSize() ? m_aReserved[i] : 0);
    } else {
        for (int n = ReadTrendCount(ar); n > 0; --n) {
            CString text;
            int v = 0;
            ar >> text >> v;
            m_saReserved.Add(text);
            m_aReserved.Add(UINT(v));
        }
    }
    SerializeTrendStrings(ar, m_saLines);
    SerializeTrendStrings(ar, m_saXFormats);
    SerializeTrendStrings(ar, m_saYFormatsAtLoad);
    if (ar.IsStoring()) {
        ar << int(m_aColors.size());
        for (COLORREF c : m_aColors)
            ar << int(c);
    } else {
        for (int n = ReadTrendCount(ar); n > 0; --n) {
            int c = 0;
            ar >> c;
            m_aColors.push_back(COLORREF(c));
        }
    }
    SerializeTrendStrings(ar, m_saTitleLines);
    // The font is stored as the raw bytes of the structure, so its size and field order are part
    // of the format too.
    LOGFONTA lf{};
    if (ar.IsStoring()) {
        m_fontTitle.GetLogFont(&lf);
        ar.Write(&lf, sizeof lf);
    } else {
        if (ar.Read(&lf, sizeof lf) != sizeof lf)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        // The face name came from outside and may fill its whole array; the last byte is zeroed so
        // that it ends as a string before the font is created from it.
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
        // The font held so far is released first, as the object keeps a single handle.
        m_fontTitle.DeleteObject();
        m_fontTitle.CreateFontIndirect(&lf);
    }
    SerializeTrendScalar(ar, m_nYGridStep);
    SerializeTrendScalar(ar, m_nXStep);
    SerializeTrendScalar(ar, m_nMargin);
    SerializeTrendScalar(ar, m_nPlotBottom);
    SerializeTrendScalar(ar, m_nPlotHeight);
    SerializeTrendScalar(ar, m_nTitleHeight);
    SerializeTrendScalar(ar, m_nXAxisHeight);
    SerializeTrendScalar(ar, m_nSpareA);
    SerializeTrendScalar(ar, m_nSpareB);
    SerializeTrendScalar(ar, m_nLegendGap);
    SerializeTrendScalar(ar, m_nChartKind);
    SerializeTrendScalar(ar, m_nLegendColWidth);
    SerializeTrendScalar(ar, m_bShowMax);
    SerializeTrendScalar(ar, m_bShowMin);
    SerializeTrendScalar(ar, m_nGridStyle);
    SerializeTrendScalar(ar, m_fLineWidth);
    SerializeTrendColour(ar, m_crTitle);
    SerializeTrendColour(ar, m_crGrid);
    SerializeTrendColour(ar, m_crXAxis);
    SerializeTrendColour(ar, m_crYAxis);
    SerializeTrendColour(ar, m_crLegendLine);
    SerializeTrendColour(ar, m_crLegendText);
    SerializeTrendStrings(ar, m_saClues);
    SerializeTrendStrings(ar, m_saClueNames);
    SerializeTrendScalar(ar, m_strAggregate);
    SerializeTrendScalar(ar, m_bGroupByX);
    SerializeTrendScalar(ar, m_bXGrid);
    SerializeTrendInts(ar, m_aYColumns);
    SerializeTrendInts(ar, m_aYColumnsMore);
    SerializeTrendScalar(ar, m_strSQL);
    for (int i = 0; i < kTrendReservedCount; ++i) {
        int reserved = 0;
        SerializeTrendScalar(ar, reserved);
    }
    for (int i = 0; i < kTrendReservedCount; ++i) {
        CString reserved;
        SerializeTrendScalar(ar, reserved);
    }
    // This runs once the last field is in, and only on loading, so storing leaves the geometry as
    // it is.
    if (ar.IsLoading())
        ClampGeometry();
}

// Returns the image in a block the caller owns, with its size in length. Without a recordset, or
// after an exception, the result is null and length is 0.
BYTE* CTrendView::SaveDefinitionToMemory(int& length)
{
    length = 0;
    bool anyRecords = false;
    for (const auto& records : m_aRecordsets)
        anyRecords = anyRecords || records;
    if (!anyRecords)
        return nullptr;
    try {
        // The archive buffers what it writes, so it is closed before the length is taken;
        // otherwise the tail of the image would be missing. The length is read before Detach,
        // which takes the block away from the file so that the file's destructor does not free it.
        CMemFile file(kTrendImageGrow);
        {
            CArchive ar(&file, CArchive::store, kTrendImageBuffer);
            ar.m_pDocument = GetDocument();
            Serialize(ar);
            ar.Close();
        }
        const auto size = file.GetLength();
        BYTE* block = file.Detach();
        length = block ? int(size) : 0;
        return block;
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}
