/*
 * Turns a character format change into the fixed block kept in undo records, and back. Storing and
 * loading share one table of byte offsets, so the two directions cannot disagree about a field's
 * place. Numbers pass through memcpy in the machine's byte order, because a byte buffer promises
 * no alignment. The pointers fullFormat and face are not carried, so a caller must keep what they
 * point to separately.
 */
#include "units/CharFormatChange.h"

#include "units/TextRecords.h"

#include <cstring>

// The 168-byte block of a change (CharFormatChange.h); the pointer slots at
// 0 and 16 stay 0, the effect's pixel offsets (140, 144) too.
namespace char_format_change_block {
// Offsets count bytes from the start of the block; a block written with one set of offsets cannot
// be read with another.
constexpr int kStyleValues = 4, kStyleMask = 8;
constexpr int kPointSize = 12; // float
constexpr int kSetTextColour = 20, kSetBackColour = 24;
constexpr int kTextColour = 28, kBackColour = 32;
constexpr int kPointWidth = 36; // float
constexpr int kHatch = 40, kTextFill = 84; // fill blocks
constexpr int kSetEffect = 128, kClearEffect = 132;
constexpr int kEffectKind = 136; // 1 byte
constexpr int kEffectPointsX = 148, kEffectPointsY = 152;
constexpr int kEffectColour = 156;
constexpr int kCharacterSpacing = 160;
constexpr int kVertPos = 164; // 1 byte
// The two fill blocks lie end to end: 40 + 44 = 84 and 84 + 44 = 128.
static_assert(kTextFill - kHatch == kFillBlockBytes && kSetEffect - kTextFill == kFillBlockBytes);
// The placement byte and its 3 bytes of padding close the block: 164 + 4 = 168.
static_assert(kVertPos + 4 == kCharFormatChangeBytes);
} // namespace char_format_change_block

namespace {

void PutInt(BYTE* p, int32_t v) { std::memcpy(p, &v, 4); }
int32_t GetInt(const BYTE* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void PutFloat(BYTE* p, float v) { std::memcpy(p, &v, 4); }
float GetFloat(const BYTE* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

} // namespace

void StoreCharFormatChange(const CharFormatChange& c, BYTE* out)
{
    namespace field = char_format_change_block;
    // Clearing first gives the pointer slots, the padding and the pixel offsets a defined 0
    // instead of leftovers from the caller's buffer.
    std::memset(out, 0, kCharFormatChangeBytes);
    PutInt(out + field::kStyleValues, c.styleValues);
    PutInt(out + field::kStyleMask, c.styleMask);
    // The float's bits are copied unrounded, so the -1.0f that means no size change comes back
    // exactly.
    PutFloat(out + field::kPointSize, c.pointSize);
    PutInt(out + field::kSetTextColour, c.setTextColour);
    PutInt(out + field::kSetBackColour, c.setBackColour);
    PutInt(out + field::kTextColour, int32_t(c.textColour));
    // A colour with all bits set, meaning no background, is written as -1 and gets the same bits
    // back on loading.
    PutInt(out + field::kBackColour, int32_t(c.backColour));
    PutFloat(out + field::kPointWidth, c.pointWidth);
    StoreFillBlock(c.hatch, out + field::kHatch);
    StoreFillBlock(c.textFill, out + field::kTextFill);
    PutInt(out + field::kSetEffect, c.setEffect);
    PutInt(out + field::kClearEffect, c.clearEffect);
    out[field::kEffectKind] = c.effectKind;
    // The pixel offsets follow from the points at the unit's zoom.
    PutInt(out + field::kEffectPointsX, c.effectPoints[0]);
    PutInt(out + field::kEffectPointsY, c.effectPoints[1]);
    PutInt(out + field::kEffectColour, int32_t(c.effectColour));
    PutInt(out + field::kCharacterSpacing, c.characterSpacing);
    out[field::kVertPos] = BYTE(c.vertPos);
}

void LoadCharFormatChange(const BYTE* in, CharFormatChange* c)
{
    namespace field = char_format_change_block;
    *c = CharFormatChange();
    c->styleValues = GetInt(in + field::kStyleValues);
    c->styleMask = GetInt(in + field::kStyleMask);
    c->pointSize = GetFloat(in + field::kPointSize);
    c->setTextColour = GetInt(in + field::kSetTextColour);
    c->setBackColour = GetInt(in + field::kSetBackColour);
    c->textColour = COLORREF(GetInt(in + field::kTextColour));
    c->backColour = COLORREF(GetInt(in + field::kBackColour));
    c->pointWidth = GetFloat(in + field::kPointWidth);
    LoadFillBlock(in + field::kHatch, &c->hatch);
    LoadFillBlock(in + field::kTextFill, &c->textFill);
    c->setEffect = GetInt(in + field::kSetEffect);
    c->clearEffect = GetInt(in + field::kClearEffect);
    c->effectKind = in[field::kEffectKind];
    // The pixel offsets at 140 and 144 are passed over; only the points are restored.
    c->effectPoints[0] = GetInt(in + field::kEffectPointsX);
    c->effectPoints[1] = GetInt(in + field::kEffectPointsY);
    c->effectColour = COLORREF(GetInt(in + field::kEffectColour));
    c->characterSpacing = GetInt(in + field::kCharacterSpacing);
    // A placement of -1, meaning no change, is stored as byte 255; the cast to int8_t makes it -1
    // again.
    c->vertPos = int8_t(in[field::kVertPos]);
}
