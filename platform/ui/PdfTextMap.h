// The text a PDF written by the toolkit gives back when it is searched or
// copied. The toolkit names each glyph by the lowest code point the font
// draws with it, and the CJK fonts draw several code points with one glyph:
// a radical (⾦ U+2FA6) and its ideograph (金 U+91D1), but also ⼾ and 户,
// 㬵 and 胶, U+2329 and 〈; so printed text reads back as other characters.
// The programs' text is GBK: every such name in a written file stands for
// the code point of the glyph that GBK holds, found in the installed font
// the file names, and is put right in the file's glyph-to-text maps.
#pragma once

#include <cstdint>
#include <string>

class CPdfTextMap {
public:
    // The ideograph a radical or stroke `code` stands for; `code` itself
    // when it is none of those. Used where the file's font is not installed.
    static uint32_t Ideograph(uint32_t code);
    // `pdf` with the glyph-to-text maps of its fonts put right (the file's
    // cross references moved with them); as it was when nothing needs it.
    static std::string Mended(const std::string& pdf);
    // Whether `pdf` ends in the cross reference table it points to, as a
    // writer that was not cut short leaves it.
    static bool IsWhole(const std::string& pdf);
    // Mends the PDF file at `path` in place; false, the file as it was, when
    // it cannot be read, is not whole or cannot be written whole.
    static bool MendFile(const std::string& path);
};
