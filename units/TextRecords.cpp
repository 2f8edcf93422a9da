/*
 * Converts run formats, layout lines, fills, diagonal line styles and unit protection between
 * memory and fixed-size byte records. A store function moves a Writer over the output, and its
 * load twin moves a Reader over the same fields in the same order, so a change to one must be made
 * in the other or later fields shift. The cursors know their position but no end: the caller must
 * supply a buffer of the full record size. Loading checks no values; RunSizesInStoredRange is a
 * separate test for a run already loaded.
 */
#include "units/TextRecords.h"

#include "platform/core/LogFont.h"
#include "units/DiagonalLineStyle.h"
#include "units/FillBlock.h"
#include "units/LayoutLine.h"
#include "units/RunFormat.h"
#include "units/UnitProtection.h"

#include <cstring>
#include <initializer_list>

namespace {

// Little-endian cursors over a stored record; 4-byte scalars only, as every
// field of these records is one, bytes and padding aside.
class Writer {
public:
    explicit Writer(BYTE* p) : m_p(p) {}
    template <class T>
    void Put(T v)
    {
        // A field of another size fails to compile instead of shifting the rest of the record.
        // Single bytes go through Byte, and Zeros then fills up the word.
        static_assert(sizeof(T) == 4);
        std::memcpy(m_p, &v, 4); // the machine is little-endian, as the format
        m_p += 4;
    }
    void Byte(BYTE b) { *m_p++ = b; }
    void Zeros(int n)
    {
        std::memset(m_p, 0, size_t(n));
        m_p += n;
    }

private:
    BYTE* m_p;
};

// Copying by memcpy lets a record start at any address, aligned or not.
class Reader {
public:
    explicit Reader(const BYTE* p) : m_p(p) {}
    template <class T>
    T Get()
    {
        static_assert(sizeof(T) == 4);
        T v;
        std::memcpy(&v, m_p, 4);
        m_p += 4;
        return v;
    }
    BYTE Byte() { return *m_p++; }
    void Skip(int n) { m_p += n; }

private:
    const BYTE* m_p;
};


// Eleven words make the 44 bytes: four named ones, the six of words4to9, and word 10.
void PutFill(Writer& w, const FillBlock& f)
{
    w.Put(f.style);
    w.Put(f.color);
    w.Put(f.kind);
    w.Put(f.word3);
    for (int32_t v : f.words4to9)
        w.Put(v);
    // A picture's word 10 names its path in this run of the program only; the
    // path itself is stored beside the record.
    w.Put(f.kind == kFillPicture || f.kind == kFillTexture ? int32_t(0) : f.word10);
}

// Word 10 is taken as stored, so a picture or texture written by PutFill comes back with 0 there
// and names no path until the caller sets one.
void GetFill(Reader& r, FillBlock* f)
{
    f->style = r.Get<int32_t>();
    f->color = r.Get<int32_t>();
    f->kind = r.Get<int32_t>();
    f->word3 = r.Get<int32_t>();
    for (int32_t& v : f->words4to9)
        v = r.Get<int32_t>();
    f->word10 = r.Get<int32_t>();
}

} // namespace

// Behind the font come 148 bytes: six words, a padded byte, five words, two 44-byte fills, a
// padded byte and two words (24 + 4 + 20 + 88 + 4 + 8).
void StoreRunFormat(const RunFormat& run, BYTE* out)
{
    StoreLogFont(run.font, out);
    Writer w(out + kLogFontBytes);
    w.Put(run.pointSize);
    w.Put(run.pointWidth);
    w.Put(run.textColor);
    w.Put(run.backColor);
    w.Put(run.extraPixels);
    w.Put(run.extraPoints);
    w.Byte(run.effect);
    w.Zeros(3);
    w.Put(run.effectXPixels);
    w.Put(run.effectYPixels);
    w.Put(run.effectXPoints);
    w.Put(run.effectYPoints);
    w.Put(run.effectColor);
    PutFill(w, run.backFill);
    PutFill(w, run.textFill);
    w.Byte(run.vertPos);
    w.Zeros(3);
    w.Put(run.charCount);
    w.Put(int32_t(run.object ? 1 : 0));
}

// The run's former object pointer is overwritten without being released, so the run passed in
// should own none.
void LoadRunFormat(const BYTE* in, RunFormat* run, int32_t* objectFollows)
{
    run->font = LoadLogFont(in);
    Reader r(in + kLogFontBytes);
    run->pointSize = r.Get<float>();
    run->pointWidth = r.Get<float>();
    run->textColor = r.Get<COLORREF>();
    run->backColor = r.Get<COLORREF>();
    run->extraPixels = r.Get<int32_t>();
    run->extraPoints = r.Get<int32_t>();
    run->effect = r.Byte();
    r.Skip(3);
    // The stored padding is skipped, not copied; zeroing keeps leftover bytes out of the loaded
    // run.
    std::memset(run->pad1, 0, sizeof run->pad1);
    run->effectXPixels = r.Get<int32_t>();
    run->effectYPixels = r.Get<int32_t>();
    run->effectXPoints = r.Get<int32_t>();
    run->effectYPoints = r.Get<int32_t>();
    run->effectColor = r.Get<COLORREF>();
    GetFill(r, &run->backFill);
    GetFill(r, &run->textFill);
    run->vertPos = r.Byte();
    r.Skip(3);
    std::memset(run->pad2, 0, sizeof run->pad2);
    run->charCount = r.Get<int32_t>();
    const int32_t object = r.Get<int32_t>();
    if (objectFollows)
        *objectFollows = object;
    run->object = nullptr;
}

// Both limits are exclusive: 1048575 passes and 1048576 fails, and likewise below zero.
bool RunSizesInStoredRange(const RunFormat& run)
{
    for (int32_t v : {int32_t(run.font.lfHeight), int32_t(run.font.lfWidth), run.extraPixels, run.extraPoints,
                      run.effectXPixels, run.effectYPixels, run.effectXPoints, run.effectYPoints})
        if (!InStoredRange(v))
            return false;
    return InStoredRange(run.pointSize) && InStoredRange(run.pointWidth);
}

// Five words put the alignment at byte 20; its padding, five more words and the eight zero bytes
// put hardBreak at 52. kLineAlignmentAt and kLineHardBreakAt depend on this order.
void StoreLayoutLine(const LayoutLine& line, BYTE* out)
{
    Writer w(out);
    w.Put(line.totalHeight);
    w.Put(line.textHeight);
    w.Put(line.spacingPixels);
    w.Put(line.spacingPoints);
    w.Put(line.selected);
    w.Byte(line.alignment);
    w.Zeros(3);
    w.Put(line.firstVisibleOffset);
    w.Put(line.firstVisibleRunOffset);
    w.Put(line.lineX);
    w.Put(line.textX);
    w.Put(line.firstVisibleRun);
    w.Zeros(8); // run list and current run
    w.Put(line.hardBreak);
}

void LoadLayoutLine(const BYTE* in, LayoutLine* line)
{
    Reader r(in);
    // This also nulls the run list and current run, whose slots are only skipped below. A list the
    // line already held would be lost, not released.
    std::memset(static_cast<void*>(line), 0, sizeof *line);
    line->totalHeight = r.Get<int32_t>();
    line->textHeight = r.Get<int32_t>();
    line->spacingPixels = r.Get<int32_t>();
    line->spacingPoints = r.Get<int32_t>();
    line->selected = r.Get<int32_t>();
    line->alignment = r.Byte();
    r.Skip(3);
    line->firstVisibleOffset = r.Get<int32_t>();
    line->firstVisibleRunOffset = r.Get<int32_t>();
    line->lineX = r.Get<int32_t>();
    line->textX = r.Get<int32_t>();
    line->firstVisibleRun = r.Get<int32_t>();
    r.Skip(8);
    line->hardBreak = r.Get<int32_t>();
}

void StoreFillBlock(const FillBlock& block, BYTE* out)
{
    Writer w(out);
    PutFill(w, block);
}

void LoadFillBlock(const BYTE* in, FillBlock* block)
{
    Reader r(in);
    GetFill(r, block);
}

// The sizes add up to 24: one word, two bytes with padding, three words, two bytes with padding (4
// + 4 + 12 + 4).
void StoreDiagonalLineStyle(const DiagonalLineStyle& s, BYTE* out)
{
    Writer w(out);
    w.Put(s.present);
    w.Byte(s.count);
    w.Byte(s.startCorner);
    w.Zeros(2);
    w.Put(s.color);
    w.Put(s.penPixels);
    w.Put(s.penPoints);
    w.Byte(s.firstEighths);
    w.Byte(s.secondEighths);
    w.Zeros(2);
}

void LoadDiagonalLineStyle(const BYTE* in, DiagonalLineStyle* s)
{
    Reader r(in);
    *s = DiagonalLineStyle{};
    s->present = r.Get<int32_t>();
    s->count = r.Byte();
    s->startCorner = r.Byte();
    r.Skip(2);
    s->color = r.Get<COLORREF>();
    s->penPixels = r.Get<int32_t>();
    // The type given to Get decides how the four bytes are read: the bits of 1.0f taken as int32_t
    // would give 1065353216.
    s->penPoints = r.Get<float>();
    s->firstEighths = r.Byte();
    s->secondEighths = r.Byte();
}

void StoreUnitProtection(const UnitProtection& p, BYTE* out)
{
    Writer w(out);
    // The reserved words are stored too, so they survive a store and load.
    for (int32_t v : {p.background, p.content, p.font, p.reserved4, p.reserved5, p.displayPosition, p.reserved7})
        w.Put(v);
}

void LoadUnitProtection(const BYTE* in, UnitProtection* p)
{
    Reader r(in);
    // Pointers, because the loop assigns through them; their order must match the list in
    // StoreUnitProtection.
    for (int32_t* v : {&p->background, &p->content, &p->font, &p->reserved4, &p->reserved5, &p->displayPosition,
                       &p->reserved7})
        *v = r.Get<int32_t>();
}
