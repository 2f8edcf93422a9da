// The definition image: what the trend definitions file holds per chart and
// what a kind-48 history request carries as its blob. Lists are an int count
// and their elements; reading appends, so a definition is read into a view
// whose definition was reset first.
#include "trend/TrendView.h"

#include "dialogs/DlgParamForTrend.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/LogFont.h"
#include "platform/core/MemFile.h"

#include <cstdlib>

namespace {

// Used twice, for five ints and then five strings at the tail of the image.
constexpr int kTrendReservedCount = 5;
constexpr UINT kTrendImageGrow = 1024;
constexpr int kTrendImageBuffer = 4096;
// The least bytes one element of a list takes: an empty string is its
// length byte, an int four bytes.
constexpr UINT kTrendStringBytes = 1;
constexpr UINT kTrendIntBytes = 4;
// Three strings per series and a string with an int per reserved pair, so at least 3 and 5 bytes.
constexpr UINT kTrendSeriesBytes = 3 * kTrendStringBytes;
constexpr UINT kTrendReservedPairBytes = kTrendStringBytes + kTrendIntBytes;

// A damaged count must not ask for more elements than bytes are left.
int ReadTrendCount(CArchive& ar, UINT leastBytesEach)
{
    // The product is formed in 64 bits, as a large count could wrap around in 32 and pass the
    // test. A count of 100 reserved pairs needs at least 500 bytes left. Checking first also keeps
    // a damaged count from running the reading loop for long.
    int n = 0;
    ar >> n;
    if (n < 0 || ULONGLONG(n) * leastBytesEach > ar.GetBytesLeft())
        AfxThrowArchiveException(CArchiveException::badIndex);
    return n;
}

// Geometry the chart divides by or lays out with, held to what the
// parameters dialog allows; a damaged image is refused, not drawn.
void CheckStoredGeometry(const CTrendView& view)
{
    // BucketsPerPage divides by m_nXStep, for example, so the limits matter beyond appearance.
    const bool fits = view.m_nXStep >= CDlgParamForTrend::kMinXStep && view.m_nXStep <= CDlgParamForTrend::kMaxXStep
                      && view.m_nLegendColWidth >= CDlgParamForTrend::kMinUnitWidth
                      && view.m_nLegendColWidth <= CDlgParamForTrend::kMaxUnitWidth && view.m_nPlotHeight >= 1
                      && view.m_nGranularity >= kTrendDay && view.m_nGranularity <= kTrendSecond;
    if (!fits)
        AfxThrowArchiveException(CArchiveException::badIndex);
}

void SerializeTrendStrings(CArchive& ar, CStringArray& list)
{
    if (ar.IsStoring()) {
        ar << int(list.GetSize());
        for (int i = 0; i < list.GetSize(); ++i)
            ar << list[i];
        return;
    }
    // The count is read once, as the loop's start value; reading stops with an exception if the
    // strings turn out longer than the bytes that remain.
    for (int n = ReadTrendCount(ar, kTrendStringBytes); n > 0; --n) {
        CString s;
        ar >> s;
        list.Add(s);
    }
}

void SerializeTrendInts(CArchive& ar, CUIntArray& list)
{
    if (ar.IsStoring()) {
        ar << int(list.GetSize());
        // The elements are UINT in memory and int in the image; the casts both ways keep the 32
        // bits unchanged.
        for (int i = 0; i < list.GetSize(); ++i)
            ar << int(list[i]);
        return;
    }
    for (int n = ReadTrendCount(ar, kTrendIntBytes); n > 0; --n) {
        int v = 0;
        ar >> v;
        list.Add(UINT(v));
    }
}

void SerializeTrendColour(CArchive& ar, COLORREF& colour)
{
    // Works in both directions: storing writes v and assigns the same colour back, loading
    // replaces v first.
    int v = int(colour);
    SerializeValue(ar, v);
    colour = COLORREF(v);
}

} // namespace

// Stores or loads the whole definition, depending on the archive. The values carry no labels, so
// their order and widths are the format: a value inserted, dropped or moved on one side shifts
// everything read after it. Loading throws on damaged data and may leave the view half filled,
// which LoadDefinitionFromMemory clears up.
void CTrendView::Serialize(CArchive& ar)
{
    SerializeValue(ar, m_nCreatorRights);
    SerializeValue(ar, m_strName);
    SerializeValue(ar, m_strTip);
    SerializeValue(ar, m_strCondText);
    SerializeValue(ar, m_nIcon);
    SerializeValue(ar, m_strTitle);
    SerializeValue(ar, m_strWhere);
    SerializeValue(ar, m_strFilter);
    SerializeValue(ar, m_strTable);
    SerializeValue(ar, m_strGroupBy);
    SerializeValue(ar, m_bDateAxis);
    SerializeValue(ar, m_strDateField);
    SerializeValue(ar, m_nGranularity);
    SerializeValue(ar, m_bPlainTable);
    if (ar.IsStoring()) {
        ar << int(m_saYFields.GetSize());
        // The field list sets the count, and a missing format or alias is stored as an empty
        // string. Three fields with one format thus come back as three entries in all three lists,
        // if these were empty before.
        for (int i = 0; i < m_saYFields.GetSize(); ++i)
            ar << m_saYFields[i] << (i < m_saYFormats.GetSize() ? m_saYFormats[i] : CString())
               << (i < m_saYAliases.GetSize() ? m_saYAliases[i] : CString());
    } else {
        for (int n = ReadTrendCount(ar, kTrendSeriesBytes); n > 0; --n) {
            CString field, format, alias;
            ar >> field >> format >> alias;
            m_saYFields.Add(field);
            m_saYFormats.Add(format);
            m_saYAliases.Add(alias);
        }
    }
    SerializeTrendStrings(ar, m_saXFields);
    SerializeTrendStrings(ar, m_saXNames);
    if (ar.IsStoring()) {
        ar << int(m_saReserved.GetSize());
        // Padded in the same way, with 0 for a missing number.
        for (int i = 0; i < m_saReserved.GetSize(); ++i)
            ar << m_saReserved[i] << int(i < m_aReserved.GetSize() ? m_aReserved[i] : 0);
    } else {
        for (int n = ReadTrendCount(ar, kTrendReservedPairBytes); n > 0; --n) {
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
        for (int n = ReadTrendCount(ar, kTrendIntBytes); n > 0; --n) {
            int c = 0;
            ar >> c;
            m_aColors.push_back(COLORREF(c));
        }
    }
    SerializeTrendStrings(ar, m_saTitleLines);
    LOGFONTA lf{};
    if (ar.IsStoring()) {
        m_fontTitle.GetLogFont(&lf);
        // The font is stored as the raw structure, so the image depends on the layout of LOGFONTA.
        ar.Write(&lf, sizeof lf);
    } else {
        // Read reports a short read by its count and does not throw, so the missing bytes have to
        // be turned into an exception here.
        if (ar.Read(&lf, sizeof lf) != sizeof lf)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        // The name comes from raw bytes and may lack its terminator.
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
        // The old font object has to go before the member can take a new one.
        m_fontTitle.DeleteObject();
        m_fontTitle.CreateFontIndirect(&lf);
    }
    SerializeValue(ar, m_nYGridStep);
    SerializeValue(ar, m_nXStep);
    SerializeValue(ar, m_nMargin);
    SerializeValue(ar, m_nPlotBottom);
    SerializeValue(ar, m_nPlotHeight);
    SerializeValue(ar, m_nTitleHeight);
    SerializeValue(ar, m_nXAxisHeight);
    SerializeValue(ar, m_nSpareA);
    SerializeValue(ar, m_nSpareB);
    SerializeValue(ar, m_nLegendGap);
    SerializeValue(ar, m_nChartKind);
    SerializeValue(ar, m_nLegendColWidth);
    SerializeValue(ar, m_bShowMax);
    SerializeValue(ar, m_bShowMin);
    SerializeValue(ar, m_nGridStyle);
    SerializeValue(ar, m_fLineWidth);
    SerializeTrendColour(ar, m_crTitle);
    SerializeTrendColour(ar, m_crGrid);
    SerializeTrendColour(ar, m_crXAxis);
    SerializeTrendColour(ar, m_crYAxis);
    SerializeTrendColour(ar, m_crLegendLine);
    SerializeTrendColour(ar, m_crLegendText);
    SerializeTrendStrings(ar, m_saClues);
    SerializeTrendStrings(ar, m_saClueNames);
    SerializeValue(ar, m_strAggregate);
    SerializeValue(ar, m_bGroupByX);
    SerializeValue(ar, m_bXGrid);
    SerializeTrendInts(ar, m_aYColumns);
    SerializeTrendInts(ar, m_aYColumnsMore);
    SerializeValue(ar, m_strSQL);
    // These slots are written as 0 and as empty strings, and what is read from them is dropped.
    // They must stay so that the image keeps its length and order.
    for (int i = 0; i < kTrendReservedCount; ++i) {
        int reserved = 0;
        SerializeValue(ar, reserved);
    }
    for (int i = 0; i < kTrendReservedCount; ++i) {
        CString reserved;
        SerializeValue(ar, reserved);
    }
    // Checked at the end, when all the values are in. The exception makes the caller discard the
    // definition.
    if (ar.IsLoading())
        CheckStoredGeometry(*this);
}

// Makes the image of the present definition. Returns null with length 0 if no record set is open
// or if anything throws on the way; otherwise the caller gets the block and has to release it with
// free or pass it on.
BYTE* CTrendView::SaveDefinitionToMemory(int& length)
{
    length = 0;
    bool anyRecords = false;
    for (const auto& records : m_aRecordsets)
        anyRecords = anyRecords || records;
    if (!anyRecords)
        return nullptr;
    try {
        CMemFile file(kTrendImageGrow);
        {
            CArchive ar(&file, CArchive::store, kTrendImageBuffer);
            ar.m_pDocument = GetDocument();
            Serialize(ar);
            // Closing flushes the archive's buffer into the file; before that the file's length
            // would miss the last bytes.
            ar.Close();
        }
        // The length is taken before Detach, which leaves the file empty.
        const auto size = file.GetLength();
        BYTE* block = file.Detach();
        length = block ? int(size) : 0;
        return block;
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}
