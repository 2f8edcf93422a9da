// LOGFONTA and ENUMLOGFONTEXA with the byte layouts stored in run formats and
// setting files: LOGFONTA is 60 bytes, ENUMLOGFONTEXA 188, little-endian,
// face names in GBK. Stored records go through the codecs below, never memcpy.
#pragma once

#include "platform/core/Types.h"

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;
constexpr int kLogFontBytes = 60;
constexpr int kEnumLogFontExBytes = 188;

// Weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE OEM_CHARSET = 255;

// Precision, quality, pitch and family.
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// Font types reported by the enumeration.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct LOGFONTA {
    LONG lfHeight = 0;       // < 0 character height, > 0 cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;   // tenths of a degree
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    CHAR lfFaceName[LF_FACESIZE] = {}; // GBK, zero-terminated
};
using LOGFONT = LOGFONTA;
using LPLOGFONT = LOGFONTA*;

struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE] = {};
    BYTE elfStyle[LF_FACESIZE] = {};
    BYTE elfScript[LF_FACESIZE] = {};
};
using ENUMLOGFONTEX = ENUMLOGFONTEXA;

// Codecs of the stored forms. Reading always leaves the name fields
// zero-terminated (the last byte is forced to 0), so a damaged record can
// never make a face name run past its field.
void StoreLogFont(const LOGFONTA& lf, BYTE* out60);
LOGFONTA LoadLogFont(const BYTE* in60);
void StoreEnumLogFontEx(const ENUMLOGFONTEXA& elf, BYTE* out188);
ENUMLOGFONTEXA LoadEnumLogFontEx(const BYTE* in188);

// Sets the face name from GBK bytes, cut at a character boundary so that it
// fits with its terminator.
void SetLogFontFaceName(LOGFONTA& lf, const char* gbkName);

static_assert(sizeof(LOGFONTA) == kLogFontBytes);
static_assert(sizeof(ENUMLOGFONTEXA) == kEnumLogFontExBytes);
