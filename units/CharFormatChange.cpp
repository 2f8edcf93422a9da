#include "units/CharFormatChange.h"

#include "units/TextRecords.h"

#include <cstring>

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
    std::memset(out, 0, kCharFormatChangeBytes);
    PutInt(out + 4, c.styleValues);
    PutInt(out + 8, c.styleMask);
    PutFloat(out + 12, c.pointSize);
    PutInt(out + 20, c.setTextColour);
    PutInt(out + 24, c.setBackColour);
    PutInt(out + 28, int32_t(c.textColour));
    PutInt(out + 32, int32_t(c.backColour));
    PutFloat(out + 36, c.pointWidth);
    StoreFillBlock(c.hatch, out + 40);
    StoreFillBlock(c.textFill, out + 84);
    PutInt(out + 128, c.setEffect);
    PutInt(out + 132, c.clearEffect);
    out[136] = c.effectKind;
    // The pixel offsets follow from the points at the unit's zoom.
    PutInt(out + 148, c.effectPoints[0]);
    PutInt(out + 152, c.effectPoints[1]);
    PutInt(out + 156, int32_t(c.effectColour));
    PutInt(out + 160, c.characterSpacing);
    out[164] = BYTE(c.vertPos);
}

void LoadCharFormatChange(const BYTE* in, CharFormatChange* c)
{
    *c = CharFormatChange();
    c->styleValues = GetInt(in + 4);
    c->styleMask = GetInt(in + 8);
    c->pointSize = GetFloat(in + 12);
    c->setTextColour = GetInt(in + 20);
    c->setBackColour = GetInt(in + 24);
    c->textColour = COLORREF(GetInt(in + 28));
    c->backColour = COLORREF(GetInt(in + 32));
    c->pointWidth = GetFloat(in + 36);
    LoadFillBlock(in + 40, &c->hatch);
    LoadFillBlock(in + 84, &c->textFill);
    c->setEffect = GetInt(in + 128);
    c->clearEffect = GetInt(in + 132);
    c->effectKind = in[136];
    c->effectPoints[0] = GetInt(in + 148);
    c->effectPoints[1] = GetInt(in + 152);
    c->effectColour = COLORREF(GetInt(in + 156));
    c->characterSpacing = GetInt(in + 160);
    c->vertPos = int8_t(in[164]);
}
