#include "platform/ui/PdfTextMap.h"

#include "platform/core/PartialFile.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

struct Equivalence {
    uint32_t first, last, ideograph;
};

// Unicode's EquivalentUnifiedIdeograph data, read at build time.
constexpr Equivalence kEquivalences[] = {
#include "EquivalentIdeographs.inc"
};

// A glyph-to-text map's code: four hex digits, one UTF-16 unit.
constexpr int kCodeDigits = 4;
constexpr uint32_t kLastBmpCode = 0xFFFF;

// What a map or table the toolkit does not write meets: the file is left as
// it is rather than mended on a guess.
struct Unexpected : std::runtime_error {
    Unexpected() : std::runtime_error("unexpected text in a PDF") {}
};

// One edit of the file: `length` bytes at `at` replaced by `text`.
struct Edit {
    size_t at = 0, length = 0;
    std::string text;
};

std::string Hex(uint32_t code)
{
    char buffer[kCodeDigits + 1];
    std::snprintf(buffer, sizeof buffer, "%04X", unsigned(code));
    return buffer;
}

// The code point a map names a glyph by, as the text that drew it holds it.
using Reading = std::function<uint32_t(uint32_t)>;

// The PostScript name in a font's naming table; empty when it has none.
std::string PostScriptName(const QRawFont& font)
{
    constexpr int kPostScriptNameId = 6;
    constexpr int kWindowsPlatform = 3;
    const QByteArray table = font.fontTable("name");
    const auto word = [&](qsizetype at) {
        return at + 2 <= table.size() ? (uchar(table[at]) << 8) | uchar(table[at + 1]) : -1;
    };
    const int count = word(2), strings = word(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (word(record + 6) != kPostScriptNameId)
            continue;
        const int length = word(record + 8), offset = word(record + 10);
        if (length < 0 || offset < 0 || strings < 0 || strings + offset + length > table.size())
            continue;
        const QByteArray bytes = table.mid(strings + offset, length);
        if (word(record) != kWindowsPlatform)
            return bytes.toStdString();
        QString name;
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            name += QChar(char16_t((uchar(bytes[k]) << 8) | uchar(bytes[k + 1])));
        return name.toStdString();
    }
    return {};
}

// The installed font of that PostScript name; an invalid one when none is.
QRawFont InstalledFont(const std::string& postscriptName)
{
    static std::map<std::string, QFont> known;
    if (known.empty())
        for (const QString& family : QFontDatabase::families())
            for (const QString& style : QFontDatabase::styles(family)) {
                const QFont font = QFontDatabase::font(family, style, 12);
                known.emplace(PostScriptName(QRawFont::fromFont(font)), font);
            }
    const auto found = known.find(postscriptName);
    return found == known.end() ? QRawFont() : QRawFont::fromFont(found->second);
}

// How much of the programs' text holds a code point: 2 for the code page's
// common two-byte area (both bytes 0xA1 or above) and ASCII, 1 for the rest
// of it, 0 for a code point it does not hold.
int HeldBy(uint32_t code)
{
    bool lossy = false;
    const std::string bytes = TextCodec::Utf16ToGbk(std::u16string(1, char16_t(code)), &lossy);
    if (lossy || bytes.empty())
        return 0;
    return bytes.size() == 1 || (uchar(bytes[0]) >= 0xA1 && uchar(bytes[1]) >= 0xA1) ? 2 : 1;
}

// A font draws some code points with one glyph, and the writer names the
// glyph by the lowest of them: 户 as the radical ⼾, 胶 as 㬵, 〈 as U+2329.
// The text drawn is the code page's: of the code points sharing the glyph,
// the one the code page holds best stands for it (the lowest of those).
// Without the font the radicals and strokes read as Unicode's equivalents.
class GlyphReading {
public:
    explicit GlyphReading(const std::string& postscriptName) : m_font(InstalledFont(postscriptName))
    {
        if (!m_font.isValid())
            return;
        std::vector<QChar> codes(kLastBmpCode + 1);
        for (uint32_t c = 0; c <= kLastBmpCode; ++c)
            codes[c] = QChar::isSurrogate(c) ? QChar() : QChar(char16_t(c));
        m_glyphs.assign(codes.size(), 0);
        int count = int(codes.size());
        if (!m_font.glyphIndexesForChars(codes.data(), int(codes.size()), m_glyphs.data(), &count))
            m_glyphs.clear();
        for (uint32_t c = 0; c < m_glyphs.size(); ++c)
            if (m_glyphs[c] != 0)
                m_sharing[m_glyphs[c]].push_back(c);
    }

    uint32_t Read(uint32_t code) const
    {
        if (code >= m_glyphs.size() || m_glyphs[code] == 0)
            return CPdfTextMap::Ideograph(code);
        uint32_t best = code;
        int held = HeldBy(code);
        for (uint32_t other : m_sharing.at(m_glyphs[code]))
            if (const int h = HeldBy(other); h > held) {
                best = other;
                held = h;
            }
        return held > 0 ? best : CPdfTextMap::Ideograph(code);
    }

private:
    QRawFont m_font;
    std::vector<quint32> m_glyphs;
    std::unordered_map<quint32, std::vector<uint32_t>> m_sharing;
};

// The code of a token `<XXXX>`, four hex digits and nothing else.
uint32_t Code(const std::string& token)
{
    if (token.size() != kCodeDigits + 2)
        throw Unexpected();
    uint32_t code = 0;
    for (int i = 1; i <= kCodeDigits; ++i) {
        const char c = token[size_t(i)];
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            throw Unexpected();
        code = code * 16 + uint32_t(digit);
    }
    return code;
}

// A destination `<XXXX>` mended; any other kept as it is.
std::string MendedDestination(const std::string& token, const Reading& read)
{
    if (token.size() != kCodeDigits + 2)
        return token;
    const uint32_t code = Code(token);
    const uint32_t drawn = read(code);
    return drawn == code || drawn > kLastBmpCode ? token : "<" + Hex(drawn) + ">";
}

// The tokens of a section of a map: <hex>, [ and ].
std::vector<std::string> Tokens(const std::string& section)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < section.size(); ++i) {
        if (section[i] == '[' || section[i] == ']') {
            out.emplace_back(1, section[i]);
        } else if (section[i] == '<') {
            const size_t end = section.find('>', i);
            if (end == std::string::npos)
                break;
            out.push_back(section.substr(i, end - i + 1));
            i = end;
        }
    }
    return out;
}

// A bfchar section's pairs, each destination mended.
std::string MendedChars(const std::string& section, const Reading& read)
{
    const std::vector<std::string> t = Tokens(section);
    std::string out = "\n";
    for (size_t i = 0; i + 1 < t.size(); i += 2)
        out += t[i] + " " + MendedDestination(t[i + 1], read) + "\n";
    return out;
}

// A bfrange section's ranges, each destination mended; a range counting up
// from one code becomes the list of its codes when one of them is mended.
std::string MendedRanges(const std::string& section, const Reading& read)
{
    const std::vector<std::string> t = Tokens(section);
    std::string out = "\n";
    for (size_t i = 0; i + 2 < t.size();) {
        const std::string& low = t[i];
        const std::string& high = t[i + 1];
        out += low + " " + high + " ";
        i += 2;
        std::vector<std::string> destinations;
        if (t[i] == "[") {
            for (++i; i < t.size() && t[i] != "]"; ++i)
                destinations.push_back(t[i]);
            ++i;
        } else {
            const std::string& start = t[i++];
            const bool counted = start.size() == kCodeDigits + 2 && low.size() == kCodeDigits + 2
                                 && high.size() == kCodeDigits + 2;
            if (counted) {
                const uint32_t first = Code(start);
                // Reversed, or counting past one UTF-16 unit: no range the toolkit writes.
                if (Code(high) < Code(low) || first + (Code(high) - Code(low)) > kLastBmpCode)
                    throw Unexpected();
                const uint32_t count = Code(high) - Code(low) + 1;
                bool mends = false;
                for (uint32_t k = 0; k < count; ++k)
                    mends = mends || read(first + k) != first + k;
                if (mends)
                    for (uint32_t k = 0; k < count; ++k)
                        destinations.push_back("<" + Hex(first + k) + ">");
            }
            if (destinations.empty()) {
                out += start + "\n";
                continue;
            }
        }
        out += "[";
        for (const std::string& d : destinations)
            out += MendedDestination(d, read) + " ";
        out += "]\n";
    }
    return out;
}

// The map's text with every section between `begin` and `end` mended.
std::string MendedSections(std::string map, const std::string& begin, const std::string& end,
                           const std::function<std::string(const std::string&)>& mend)
{
    for (size_t at = map.find(begin); at != std::string::npos; at = map.find(begin, at)) {
        const size_t from = at + begin.size();
        const size_t to = map.find(end, from);
        if (to == std::string::npos)
            break;
        const std::string mended = mend(map.substr(from, to - from));
        map.replace(from, to - from, mended);
        at = from + mended.size() + end.size();
    }
    return map;
}

std::string MendedMap(const std::string& map, const Reading& read)
{
    const auto chars = [&](const std::string& section) { return MendedChars(section, read); };
    const auto ranges = [&](const std::string& section) { return MendedRanges(section, read); };
    return MendedSections(MendedSections(map, "beginbfchar", "endbfchar", chars), "beginbfrange", "endbfrange",
                          ranges);
}

// The objects the fonts name as their glyph-to-text maps, each with the
// PostScript name of its font (empty when the font's entry gives none).
std::map<int, std::string> TextMapObjects(const std::string& pdf)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]()]+)"));
    const QString text = QString::fromLatin1(pdf.data(), qsizetype(pdf.size()));
    std::map<int, std::string> out;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto found = it.next();
        // The font's entry: from its "<<" to the reference.
        const qsizetype start = text.lastIndexOf(QStringLiteral(" 0 obj"), found.capturedStart());
        const qsizetype entry = std::max<qsizetype>(0, start);
        const auto name = baseFont.match(text.mid(entry, found.capturedStart() - entry));
        out.emplace(found.captured(1).toInt(), name.hasMatch() ? name.captured(1).toStdString() : std::string());
    }
    return out;
}

// The edit that mends object `number`'s stream; none when it is not a plain
// stream of a direct length or needs nothing.
bool MendObject(const std::string& pdf, int number, const Reading& read, Edit* edit)
{
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    const size_t object = pdf.find(head);
    if (object == std::string::npos)
        return false;
    const size_t dictionary = object + head.size();
    const size_t stream = pdf.find("stream\n", dictionary);
    const size_t close = pdf.find("endobj", dictionary);
    if (stream == std::string::npos || stream > close)
        return false;
    const std::string header = pdf.substr(dictionary, stream - dictionary);
    static const QRegularExpression lengthOnly(QStringLiteral("^\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*$"));
    const auto length = lengthOnly.match(QString::fromLatin1(header.data(), qsizetype(header.size())));
    if (!length.hasMatch())
        return false; // a filtered stream is not the toolkit's map
    const size_t data = stream + std::string("stream\n").size();
    const size_t size = length.captured(1).toULongLong();
    if (data > pdf.size() || size > pdf.size() - data)
        return false;
    const std::string mended = MendedMap(pdf.substr(data, size), read);
    if (mended == pdf.substr(data, size))
        return false;
    *edit = Edit{dictionary, data + size - dictionary,
                 "\n<< /Length " + std::to_string(mended.size()) + " >>\nstream\n" + mended};
    return true;
}

// Where an offset of the old file lies in the edited one.
size_t Moved(size_t offset, const std::vector<Edit>& edits)
{
    long long shift = 0;
    for (const Edit& e : edits)
        if (e.at < offset)
            shift += (long long)(e.text.size()) - (long long)(e.length);
    return size_t((long long)(offset) + shift);
}

// The file's last lines: the cross reference table's offset (captured) and
// the end mark.
QRegularExpressionMatch TableStart(const std::string& pdf)
{
    static const QRegularExpression start(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    return start.match(QString::fromLatin1(pdf.data(), qsizetype(pdf.size())));
}

// The cross reference table and its start moved with the edits.
bool MoveReferences(std::string* pdf, const std::vector<Edit>& edits)
{
    const auto found = TableStart(*pdf);
    if (!found.hasMatch())
        return false;
    const size_t table = Moved(found.captured(1).toULongLong(), edits);
    pdf->replace(size_t(found.capturedStart(1)), size_t(found.capturedLength(1)), std::to_string(table));
    if (table >= pdf->size() || pdf->compare(table, 4, "xref") != 0)
        return false;
    size_t line = pdf->find('\n', table);
    int first = 0, count = 0;
    if (line == std::string::npos || std::sscanf(pdf->c_str() + line + 1, "%d %d", &first, &count) != 2)
        return false;
    line = pdf->find('\n', line + 1);
    if (line == std::string::npos)
        return false;
    ++line;
    // An entry: ten digits of offset, five of generation, n (in use) or f.
    constexpr size_t kOffsetDigits = 10;
    constexpr size_t kInUseAt = 17;
    constexpr size_t kEntryBytes = kInUseAt + 1;
    for (int i = 0; i < count; ++i) {
        const size_t next = pdf->find('\n', line);
        if (next == std::string::npos)
            return false;
        if (next - line >= kEntryBytes && (*pdf)[line + kInUseAt] == 'n') {
            const std::string offset = pdf->substr(line, kOffsetDigits);
            if (offset.find_first_not_of("0123456789") != std::string::npos)
                return false;
            char digits[kOffsetDigits + 1];
            std::snprintf(digits, sizeof digits, "%010zu", Moved(std::stoull(offset), edits));
            pdf->replace(line, kOffsetDigits, digits);
        }
        line = next + 1;
    }
    return true;
}

} // namespace

uint32_t CPdfTextMap::Ideograph(uint32_t code)
{
    const auto* end = std::end(kEquivalences);
    const auto* it = std::upper_bound(std::begin(kEquivalences), end, code,
                                      [](uint32_t c, const Equivalence& e) { return c < e.first; });
    if (it == std::begin(kEquivalences))
        return code;
    --it;
    return code <= it->last ? it->ideograph : code;
}

std::string CPdfTextMap::Mended(const std::string& pdf)
{
    std::vector<Edit> edits;
    try {
        for (const auto& [number, font] : TextMapObjects(pdf)) {
            const GlyphReading glyphs(font);
            Edit edit;
            if (MendObject(pdf, number, [&](uint32_t code) { return glyphs.Read(code); }, &edit))
                edits.push_back(std::move(edit));
        }
    } catch (const Unexpected&) {
        return pdf;
    }
    if (edits.empty())
        return pdf;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    size_t from = 0;
    for (const Edit& e : edits) {
        if (e.at < from)
            return pdf; // one map inside another's stream
        out.append(pdf, from, e.at - from);
        out += e.text;
        from = e.at + e.length;
    }
    out.append(pdf, from, std::string::npos);
    return MoveReferences(&out, edits) ? out : pdf;
}

bool CPdfTextMap::IsWhole(const std::string& pdf)
{
    const auto found = TableStart(pdf);
    if (!found.hasMatch())
        return false;
    const size_t table = found.captured(1).toULongLong();
    return table < pdf.size() && pdf.compare(table, 4, "xref") == 0;
}

bool CPdfTextMap::MendFile(const std::string& path)
{
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    const std::string pdf(bytes.constData(), size_t(bytes.size()));
    if (!IsWhole(pdf))
        return false;
    const std::string mended = Mended(pdf);
    if (mended == pdf)
        return true;
    // Written beside and renamed: a rewrite cut short leaves the file as it was.
    CPartialFile out;
    return out.Create(path) && out.Write(mended.data(), mended.size()) && out.Commit();
}
