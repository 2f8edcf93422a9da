// .dbf files written byte by byte for the tests, and read back as another
// program (GDAL's ogrinfo) reads them.
#pragma once

#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dbf_bytes {

using Bytes = std::string;

// These writers overwrite bytes in place and never grow the string, so the buffer must already
// reach past the last byte written.
inline void Le16(Bytes& b, size_t at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char((v >> 8) & 0xFF); }
inline void Le32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF); }
// High byte first, as .fpt memo files store their numbers: 10 becomes 00 00 00 0A.
inline void Be32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * (3 - i))) & 0xFF); }
// Takes the bytes a CString holds for the text; the tests store them in tables marked with
// language byte 0x7A.
inline std::string Gbk(const char* utf8) { return CString::FromUtf8(utf8).str(); }

struct Field {
    const char* name;
    char type;
    int length;
    int decimals = 0;
    unsigned char flags = 0;
};

// A .dbf written byte by byte: header, descriptors, records (each given whole,
// deletion flag included), end mark.
inline Bytes MakeDbf(unsigned char version, unsigned char codePage, const std::vector<Field>& fields,
              const std::vector<Bytes>& records, bool backlink = false)
{
    // Version 0x30 tables keep 263 more bytes behind the descriptors. One field gives 32 + 32 + 1
    // = 65 bytes, or 328 with them.
    size_t header = 32 + 32 * fields.size() + 1 + (backlink ? 263 : 0);
    // Starts at 1 for the deletion flag that leads each record.
    size_t recLen = 1;
    for (const Field& f : fields)
        recLen += size_t(f.length);
    Bytes b(header, '\0');
    b[0] = char(version);
    // Date of the last change: years since 1900, month, day.
    b[1] = 126; b[2] = 5; b[3] = 1;
    Le32(b, 4, uint32_t(records.size()));
    Le16(b, 8, unsigned(header));
    Le16(b, 10, unsigned(recLen));
    b[29] = char(codePage);
    size_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t d = 32 + 32 * i;
        // The terminating zero comes from the zero-filled header, so a name may have at most 10
        // characters before the type at byte 11.
        std::memcpy(&b[d], fields[i].name, std::strlen(fields[i].name));
        b[d + 11] = fields[i].type;
        // Offsets count from the start of the record, where byte 0 is the deletion flag, so the
        // first field is at 1.
        Le32(b, d + 12, uint32_t(offset));
        b[d + 16] = char(fields[i].length);
        b[d + 17] = char(fields[i].decimals);
        b[d + 18] = char(fields[i].flags);
        offset += size_t(fields[i].length);
    }
    b[32 + 32 * fields.size()] = 0x0D;
    for (const Bytes& r : records) {
        // Catches a wrongly built record here; otherwise it would shift all records behind it.
        EXPECT_EQ(r.size(), recLen);
        b += r;
    }
    return b + "\x1A";
}

// Left-justified, blank-padded cell.
inline Bytes Cell(const std::string& s, size_t width)
{
    // The width counts bytes, not characters: a two-character GBK name takes 4 bytes and gets 6
    // blanks in a width of 10. A cut must not split a character.
    Bytes c = s.substr(0, width);
    return c + Bytes(width - c.size(), ' ');
}
// The text must not be longer than the width, because the unsigned subtraction would wrap round.
inline Bytes Right(const std::string& s, size_t width) { return Bytes(width - s.size(), ' ') + s; }

inline void Write(const std::string& path, const Bytes& b)
{
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // an earlier file of that name is replaced.
    std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The records as another program reads them: GDAL's ogrinfo, each feature's
// fields as "NAME=value" joined by '|'. Empty when ogrinfo could not run.
inline std::vector<std::string> GdalRows(const std::string& dbf)
{
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-q"), QStringLiteral("-al"), QString::fromStdString(dbf)});
    // A program that fails to start, runs past 60 seconds or exits with an error marks the test as
    // failed as well as returning no rows.
    if (!ogr.waitForFinished(60000) || ogr.exitCode() != 0) {
        ADD_FAILURE() << "ogrinfo did not read " << dbf << ": " << ogr.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::string> rows;
    for (const QString& line : QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("OGRFeature(")))
            rows.emplace_back();
        // Field lines are indented and hold " = "; anything before the first feature is dropped.
        const qsizetype eq = line.indexOf(QLatin1String(" = "));
        if (rows.empty() || !line.startsWith(QLatin1String("  ")) || eq < 0)
            continue;
        // The first word is the name and the type behind it is left out: "  AMOUNT (Real) = 12.50"
        // becomes "AMOUNT=12.50".
        const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
        rows.back() += (rows.back().empty() ? "" : "|") + name.toStdString() + "=" + line.mid(eq + 3).toStdString();
    }
    return rows;
}

// Lets a test skip itself instead of failing where the program is not installed.
inline bool HaveOgrinfo()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty();
}

} // namespace dbf_bytes
