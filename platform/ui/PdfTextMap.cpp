#include "platform/ui/PdfTextMap.h"

#include "platform/core/PartialFile.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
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
std::string MendedDestination(const std::string& token)
{
    if (token.size() != kCodeDigits + 2)
        return token;
    const uint32_t code = Code(token);
    const uint32_t ideograph = CPdfTextMap::Ideograph(code);
    return ideograph == code || ideograph > kLastBmpCode ? token : "<" + Hex(ideograph) + ">";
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
std::string MendedChars(const std::string& section)
{
    const std::vector<std::string> t = Tokens(section);
    std::string out = "\n";
    for (size_t i = 0; i + 1 < t.size(); i += 2)
        out += t[i] + " " + MendedDestination(t[i + 1]) + "\n";
    return out;
}

// A bfrange section's ranges, each destination mended; a range counting up
// from one code becomes the list of its codes when one of them is mended.
std::string MendedRanges(const std::string& section)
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
                    mends = mends || CPdfTextMap::Ideograph(first + k) != first + k;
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
            out += MendedDestination(d) + " ";
        out += "]\n";
    }
    return out;
}

// The map's text with every section between `begin` and `end` mended.
std::string MendedSections(std::string map, const std::string& begin, const std::string& end,
                           std::string (*mend)(const std::string&))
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

std::string MendedMap(const std::string& map)
{
    return MendedSections(MendedSections(map, "beginbfchar", "endbfchar", MendedChars), "beginbfrange", "endbfrange",
                          MendedRanges);
}

// The objects the fonts name as their glyph-to-text maps.
std::set<int> TextMapObjects(const std::string& pdf)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    std::set<int> out;
    auto it = reference.globalMatch(QString::fromLatin1(pdf.data(), qsizetype(pdf.size())));
    while (it.hasNext())
        out.insert(it.next().captured(1).toInt());
    return out;
}

// The edit that mends object `number`'s stream; none when it is not a plain
// stream of a direct length or needs nothing.
bool MendObject(const std::string& pdf, int number, Edit* edit)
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
    const std::string mended = MendedMap(pdf.substr(data, size));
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
        for (int number : TextMapObjects(pdf)) {
            Edit edit;
            if (MendObject(pdf, number, &edit))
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
