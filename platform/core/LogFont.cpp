/*
 * Converts the font structures to and from fixed little-endian records, field by field, so the
 * stored bytes do not depend on the machine's byte order. The extended record begins with a
 * complete plain one, which is why its codecs call StoreLogFont and LoadLogFont before handling
 * the three extra names. Buffers carry no length here: callers must supply 60 or 188 bytes.
 */
#include "platform/core/LogFont.h"

#include "platform/core/String.h"

#include <cstring>

namespace {

// Field offsets of the stored LOGFONTA.
constexpr int kOffHeight = 0;
constexpr int kOffWidth = 4;
constexpr int kOffEscapement = 8;
constexpr int kOffOrientation = 12;
constexpr int kOffWeight = 16;
constexpr int kOffItalic = 20; // then eight bytes in declaration order
constexpr int kOffFaceName = 28;
// ... and of the ENUMLOGFONTEXA tail.
constexpr int kOffFullName = kLogFontBytes;
// The tail fields follow one another: full name at 60, style at 124, script at 156, ending at 188.
constexpr int kOffStyle = kOffFullName + LF_FULLFACESIZE;
constexpr int kOffScript = kOffStyle + LF_FACESIZE;

void PutLong(BYTE* p, LONG v)
{
    // Shifting the unsigned form keeps negative values well defined: -12 is 0xFFFFFFF4 and is
    // stored as F4 FF FF FF.
    const DWORD u = DWORD(v);
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(u >> (8 * i));
}

// Each byte is widened to DWORD before its shift, so a high top byte cannot overflow a signed int.
LONG GetLong(const BYTE* p) { return LONG(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24); }

// Copies a fixed name field and keeps it terminated.
void LoadName(void* dst, const BYTE* src, int size)
{
    // The whole field is copied, then its last byte is overwritten, so a name filling all 32 bytes
    // loses its final byte.
    std::memcpy(dst, src, size_t(size));
    static_cast<BYTE*>(dst)[size - 1] = 0;
}

} // namespace

void StoreLogFont(const LOGFONTA& lf, BYTE* out)
{
    PutLong(out + kOffHeight, lf.lfHeight);
    PutLong(out + kOffWidth, lf.lfWidth);
    PutLong(out + kOffEscapement, lf.lfEscapement);
    PutLong(out + kOffOrientation, lf.lfOrientation);
    PutLong(out + kOffWeight, lf.lfWeight);
    // This order is the stored layout of bytes 20 to 27; LoadLogFont must index it the same way.
    const BYTE bytes[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                           lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
    std::memcpy(out + kOffItalic, bytes, sizeof bytes);
    std::memcpy(out + kOffFaceName, lf.lfFaceName, LF_FACESIZE);
}

LOGFONTA LoadLogFont(const BYTE* in)
{
    LOGFONTA lf;
    lf.lfHeight = GetLong(in + kOffHeight);
    lf.lfWidth = GetLong(in + kOffWidth);
    lf.lfEscapement = GetLong(in + kOffEscapement);
    lf.lfOrientation = GetLong(in + kOffOrientation);
    lf.lfWeight = GetLong(in + kOffWeight);
    const BYTE* b = in + kOffItalic;
    lf.lfItalic = b[0];
    lf.lfUnderline = b[1];
    lf.lfStrikeOut = b[2];
    lf.lfCharSet = b[3];
    lf.lfOutPrecision = b[4];
    lf.lfClipPrecision = b[5];
    lf.lfQuality = b[6];
    lf.lfPitchAndFamily = b[7];
    LoadName(lf.lfFaceName, in + kOffFaceName, LF_FACESIZE);
    return lf;
}

void StoreEnumLogFontEx(const ENUMLOGFONTEXA& elf, BYTE* out)
{
    StoreLogFont(elf.elfLogFont, out);
    std::memcpy(out + kOffFullName, elf.elfFullName, LF_FULLFACESIZE);
    std::memcpy(out + kOffStyle, elf.elfStyle, LF_FACESIZE);
    std::memcpy(out + kOffScript, elf.elfScript, LF_FACESIZE);
}

ENUMLOGFONTEXA LoadEnumLogFontEx(const BYTE* in)
{
    ENUMLOGFONTEXA elf;
    elf.elfLogFont = LoadLogFont(in);
    LoadName(elf.elfFullName, in + kOffFullName, LF_FULLFACESIZE);
    LoadName(elf.elfStyle, in + kOffStyle, LF_FACESIZE);
    LoadName(elf.elfScript, in + kOffScript, LF_FACESIZE);
    return elf;
}

void SetLogFontFaceName(LOGFONTA& lf, const char* gbkName)
{
    // Clearing the whole field supplies the terminator and leaves no remains of a longer old name
    // to be stored. It happens before gbkName is read, so gbkName must not point into this field.
    std::memset(lf.lfFaceName, 0, LF_FACESIZE);
    if (!gbkName)
        return;
    const CString name(gbkName);
    // Cut at a character start so no lead byte is left without its trail byte.
    const int n = name.GetLength() < LF_FACESIZE ? name.GetLength() : name.CharStartAtOrBefore(LF_FACESIZE - 1);
    // With 16 two-byte characters, 32 bytes, offset 31 falls inside the last one, so n becomes 30
    // and 15 characters are kept.
    std::memcpy(lf.lfFaceName, name.GetString(), size_t(n));
}
