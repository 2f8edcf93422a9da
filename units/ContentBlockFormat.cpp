// The content cell's format attributes: its default run, alignments and
// colour, read and set for a leaf or for every nested cell, and handed to the
// unit that shows the cell.
#include "units/ContentBlock.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/StockObjects.h"
#include "units/CharFormatChange.h"
#include "units/ContentBlockCells.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/TextRecords.h"
#include "units/Unit.h"

namespace {

// Reads and sets the formatting of a cell's leaves, walking them with ForEachCell, so that a call
// on a cell with nested rows reaches the cells inside. The calls that return a vector and those
// that take a pointer with a count follow the same walk order, so a list that was read fits back
// entry by entry while the leaves, lines and runs stay the same. WriteFormat and ReadFormat carry
// the default run, alignments and colour through an archive. CopyAttributesFromUnit and
// ApplyToUnit exchange colour and vertical alignment with a unit.
constexpr int kFillStyleCell = 1;
constexpr int kLastVertAlignment = 2;

} // namespace

// The walk cannot be stopped early, so the first leaf is kept and the others are passed over. When
// that leaf has no run the result is FALSE, even if a later leaf has one, and *out is left
// untouched.
BOOL CContentBlock::GetDefaultFormat(RunFormat* out) const
{
    const CContentBlock* first = nullptr;
    ForEachCell([&](const CContentBlock& cell) {
        if (!first)
            first = &cell;
    });
    const RunFormat* run = first ? first->FirstRun() : nullptr;
    if (!run || !out)
        return FALSE;
    *out = *run;
    return TRUE;
}

// Only the first run of each leaf changes. The result is 1 for any format that is not null, even
// when no leaf has a run.
int CContentBlock::SetDefaultFormat(const RunFormat* format)
{
    if (!format)
        return 0;
    ForEachCell([&](CContentBlock& cell) {
        if (RunFormat* run = cell.FirstRun()) {
            // The run keeps what it covers of the text.
            const int32_t chars = run->charCount;
            CObjectInRect* object = run->object;
            *run = *format;
            run->charCount = chars;
            run->object = object;
            // The new format may need another height, so the line is measured after the run is
            // complete.
            CUnit::CalcLineHeight(cell.FirstLine());
        }
    });
    return 1;
}

// Reads this cell's own first line without walking nested rows, and gives 0 when the cell has no
// line of its own.
BYTE CContentBlock::GetHorzAlignment() const
{
    const LayoutLine* line = FirstLine();
    return line ? line->alignment : 0;
}

// Reaches the first line of each leaf; SetAllLinesAlignment is the call that covers the further
// lines too.
void CContentBlock::SetHorzAlignment(BYTE alignment)
{
    ForEachCell([&](CContentBlock& cell) {
        if (LayoutLine* line = cell.FirstLine())
            line->alignment = alignment;
    });
}

void CContentBlock::SetAllLinesAlignment(BYTE alignment)
{
    ForEachCell([&](CContentBlock& cell) {
        for (POSITION p = cell.m_lines.GetHeadPosition(); p;)
            static_cast<LayoutLine*>(cell.m_lines.GetNext(p))->alignment = alignment;
    });
}

std::vector<BYTE> CContentBlock::GetLineAlignments() const
{
    std::vector<BYTE> alignments;
    ForEachCell([&](const CContentBlock& cell) {
        for (POSITION p = cell.m_lines.GetHeadPosition(); p;)
            alignments.push_back(static_cast<const LayoutLine*>(cell.m_lines.GetNext(p))->alignment);
    });
    return alignments;
}

// Entries are used up line by line across the leaves. With leaves of 2 and 3 lines and a count of
// 4, the first leaf takes entries 0 and 1, the second takes 2 and 3, its last line keeps its
// alignment, and the result is 4.
int CContentBlock::SetLineAlignments(const BYTE* alignments, int count)
{
    int used = 0;
    ForEachCell([&](CContentBlock& cell) {
        for (POSITION p = cell.m_lines.GetHeadPosition(); p && used < count;)
            static_cast<LayoutLine*>(cell.m_lines.GetNext(p))->alignment = alignments[used++];
    });
    return used;
}

int CContentBlock::SetBackColour(COLORREF colour)
{
    int cells = 0;
    ForEachCell([&](CContentBlock& cell) {
        cell.m_crBack = colour;
        ++cells;
    });
    return cells;
}

// The fill's colour becomes the background colour of each leaf. A null fill changes nothing and
// gives 0.
int CContentBlock::SetTextColour(const FillBlock* fill)
{
    return fill ? SetBackColour(COLORREF(fill->color)) : 0;
}

std::vector<COLORREF> CContentBlock::GetBackColours() const
{
    std::vector<COLORREF> colours;
    ForEachCell([&](const CContentBlock& cell) { colours.push_back(cell.m_crBack); });
    return colours;
}

// One colour goes to each leaf in walk order. Leaves beyond the count keep theirs, and entries
// beyond the last leaf are ignored, so the result is the smaller of the two numbers.
int CContentBlock::SetBackColours(const COLORREF* colours, int count)
{
    int used = 0;
    ForEachCell([&](CContentBlock& cell) {
        if (used < count)
            cell.m_crBack = colours[used++];
    });
    return used;
}

// The value is stored as given, while ReadFormat accepts only 0 to 2, so a caller must stay in
// that range for the cell to be read back.
int CContentBlock::SetVertAlignment(int alignment)
{
    int cells = 0;
    ForEachCell([&](CContentBlock& cell) {
        cell.m_nVertAlign = alignment;
        ++cells;
    });
    return cells;
}

std::vector<int> CContentBlock::GetVertAlignments() const
{
    std::vector<int> alignments;
    ForEachCell([&](const CContentBlock& cell) { alignments.push_back(cell.m_nVertAlign); });
    return alignments;
}

int CContentBlock::SetVertAlignments(const int* alignments, int count)
{
    int used = 0;
    ForEachCell([&](CContentBlock& cell) {
        if (used < count)
            cell.m_nVertAlign = alignments[used++];
    });
    return used;
}

std::vector<RunPair> CContentBlock::GetRunFormats() const
{
    std::vector<RunPair> pairs;
    ForEachCell([&](const CContentBlock& cell) {
        for (POSITION p = cell.m_lines.GetHeadPosition(); p;) {
            const myCPtrList* runs = static_cast<const LayoutLine*>(cell.m_lines.GetNext(p))->runs;
            for (POSITION r = runs->GetHeadPosition(); r;) {
                const RunFormat* run = static_cast<const RunFormat*>(runs->GetNext(r));
                // The length travels beside the pool index, because ApplyRunFormats takes a run's
                // length from the pair and not from the pooled format.
                pairs.push_back(RunPair{InternRunFormat(run), run->charCount});
            }
        }
    });
    return pairs;
}

// Pairs are matched to runs by order alone, so the cell must have the same lines and runs as when
// GetRunFormats was called. The result is the number of pairs used.
int CContentBlock::ApplyRunFormats(CUnit* unit, const RunPair* pairs, int count)
{
    int used = 0;
    ForEachCell([&](CContentBlock& cell) {
        for (POSITION p = cell.m_lines.GetHeadPosition(); p;) {
            LayoutLine* line = static_cast<LayoutLine*>(cell.m_lines.GetNext(p));
            for (POSITION r = line->runs->GetHeadPosition(); r && used < count;) {
                RunFormat* run = static_cast<RunFormat*>(line->runs->GetNext(r));
                const RunFormat* entry = RunFormatPool::GetAt(pairs[used].poolIndex);
                if (entry) {
                    // The pooled entry replaces the whole run, so the run's own object pointer is
                    // set aside and put back.
                    CObjectInRect* object = run->object;
                    *run = *entry;
                    run->object = object;
                    if (unit)
                        unit->ConvertRunFontSize(run, 1);
                }
                // The length is set after the copy, which would otherwise overwrite it. A pair
                // whose index has no pool entry still sets the length and is used up, so the pairs
                // after it stay in step with their runs.
                run->charCount = pairs[used++].count;
            }
            CUnit::CalcLineHeight(line);
        }
    });
    return used;
}

void CContentBlock::ApplyCharFormat(CUnit* unit, const CharFormatChange& change)
{
    if (!unit)
        return;
    RECT rect;
    unit->GetRect(&rect);
    ForEachCell([&](CContentBlock& cell) {
        // The unit does the formatting on whatever content it holds, so each leaf is attached in
        // turn, changed, and detached again before the next one.
        unit->AttachContent(&cell, &rect, nullptr, nullptr);
        unit->ApplyCharFormat(&change);
        unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    });
}

void CContentBlock::SetTextAttributes(const CellTextAttributes& attributes, BOOL withHorzAlignment)
{
    SetBackColour(attributes.backColour);
    SetVertAlignment(attributes.vertAlignment);
    if (withHorzAlignment)
        SetHorzAlignment(attributes.horzAlignment);
}

void CContentBlock::CopyAttributesFromUnit(const CUnit& unit)
{
    // A fill with a negative style has no colour to take, so the unit's back colour is used
    // instead.
    COLORREF colour = unit.GetFill().style >= 0 ? COLORREF(unit.GetFill().color) : unit.GetBackColor();
    // A colour of -1 from either source is replaced by the system window colour, so m_crBack gets
    // a real colour.
    if (colour == COLORREF(-1))
        colour = GetSysColor(COLOR_WINDOW);
    m_crBack = colour;
    m_nVertAlign = unit.GetVerticalAlignment();
}

CUnit* CContentBlock::ApplyToUnit(CUnit* unit) const
{
    if (!unit)
        return nullptr;
    // Starting from the unit's present fill keeps the fields that are not set here.
    FillBlock fill = unit->GetFill();
    fill.style = kFillStyleCell;
    fill.color = int32_t(m_crBack);
    fill.kind = kFillSolid;
    unit->SetFillBlockRaw(&fill);
    unit->SetVerticalAlignmentRaw(m_nVertAlign);
    return unit;
}

void CContentBlock::WriteFormat(CArchive& ar) const
{
    // GetDefaultFormat leaves the run alone when it fails, so a cell without text writes this
    // default and the record keeps its fixed size.
    RunFormat run = DefaultContentRunFormat();
    GetDefaultFormat(&run);
    BYTE record[kRunFormatBytes];
    StoreRunFormat(run, record);
    ar.Write(record, kRunFormatBytes);
    ar << GetHorzAlignment() << int(m_crBack) << m_nVertAlign;
}

void CContentBlock::ReadFormat(CArchive& ar)
{
    // Beyond the run record come one alignment byte and two 4-byte integers, hence 1 + 8.
    ar.EnsureBytesLeft(kRunFormatBytes + 1 + 8);
    BYTE record[kRunFormatBytes];
    ar.Read(record, kRunFormatBytes);
    RunFormat run{};
    LoadRunFormat(record, &run);
    BYTE alignment = 0;
    int colour = 0, vertical = 0;
    ar >> alignment >> colour >> vertical;
    // The check comes before the first setter, so a damaged record throws while the cell is still
    // unchanged.
    if (!RunSizesInStoredRange(run) || vertical < 0 || vertical > kLastVertAlignment)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The run and horizontal alignment go to the leaves, while the colour and vertical alignment
    // below are set on this cell alone, just as WriteFormat took them.
    SetDefaultFormat(&run);
    SetHorzAlignment(alignment);
    m_crBack = COLORREF(colour);
    m_nVertAlign = vertical;
}
