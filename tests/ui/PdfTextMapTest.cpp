// Printed Chinese reads back from the PDF as it was drawn: 金 and 户, not the
// radical ⾦ or ⼾ the toolkit's writer names the shared glyph by; and the
// mended file is still whole (every cross reference lands on its object).
#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/PdfTextMap.h"
#include "tests/FileSizeLimit.h"
#include "tests/PrintPages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kA4Width = 595, kA4Height = 842;

// The objects whose cross reference does not land on "N 0 obj".
std::string MisplacedObjects(const std::string& pdf)
{
    const size_t start = pdf.rfind("startxref");
    if (start == std::string::npos)
        return "no startxref";
    const size_t table = std::stoul(pdf.substr(start + 10));
    if (pdf.compare(table, 4, "xref") != 0)
        return "startxref misses the table";
    size_t line = pdf.find('\n', table) + 1;
    int first = 0, count = 0;
    std::sscanf(pdf.c_str() + line, "%d %d", &first, &count);
    std::string wrong;
    for (int i = 0; i < count; ++i) {
        line = pdf.find('\n', line) + 1;
        if (pdf[line + 17] != 'n')
            continue;
        const std::string head = std::to_string(first + i) + " 0 obj";
        if (pdf.compare(std::stoul(pdf.substr(line, 10)), head.size(), head) != 0)
            wrong += " " + std::to_string(first + i);
    }
    return wrong;
}

// A PDF of one font whose glyph-to-text map is `map`, its cross references
// right.
std::string PdfWithMap(const std::string& map)
{
    const std::string before = "%PDF-1.4\n1 0 obj\n<< /Type /Font /ToUnicode 2 0 R >>\nendobj\n";
    const std::string object = "2 0 obj\n<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map
                               + "\nendstream\nendobj\n";
    const std::string after = "3 0 obj\n<< /Type /Catalog >>\nendobj\n";
    const std::string body = before + object + after;
    char entries[128];
    std::snprintf(entries, sizeof entries, "%010zu 00000 n \n%010zu 00000 n \n%010zu 00000 n \n",
                  size_t(9), before.size(), before.size() + object.size());
    return body + "xref\n0 4\n0000000000 65535 f \n" + entries + "trailer\n<< /Size 4 >>\nstartxref\n"
           + std::to_string(body.size()) + "\n%%EOF\n";
}

// `text` with its first `from` put as `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string FileText(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

TEST(PdfTextMap, RadicalsAndStrokesStandForTheirIdeographs)
{
    const struct {
        uint32_t code, ideograph;
    } cases[] = {
        {0x2FA6, 0x91D1}, // ⾦ 金
        {0x2F0A, 0x5165}, // ⼊ 入
        {0x2F47, 0x65E5}, // ⽇ 日
        {0x2F54, 0x6C34}, // ⽔ 水
        {0x2F00, 0x4E00}, // ⼀ 一
        {0x2E8C, 0x5C0F}, // ⺌ 小, the first of a range
        {0x2E8D, 0x5C0F}, // ⺍ 小, its last
        {0x31D0, 0x4E00}, // ㇐ 一, a stroke
        {0x91D1, 0x91D1}, // an ideograph stays
        {0x0041, 0x0041}, // so does a letter
        {0x2E80, 0x2E80}, // and a radical with no ideograph
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPdfTextMap::Ideograph(c.code), c.ideograph) << std::hex << c.code;
}

// Words drawn on a page read back as drawn, the file whole, in the faces
// the programs print Chinese with. Their characters share a glyph with
// another code point in those fonts: a radical (金 日 水 一 入 页 户 长),
// a character of the extension (胶 with 㬵), a symbol (〈〉 ～).
TEST(PdfTextMap, PrintedIdeographsReadBackAsDrawn)
{
    const char* const words[] = {"押金", "入库", "日期", "水费", "一二三", "人口",
                                 "小计", "总金额12.5", "客户", "户口", "胶水",
                                 "页码", "长度", "〈书名〉", "１～９"};
    for (const char* face : {"宋体", "黑体"}) {
        SCOPED_TRACE(face);
        PdfPrinter printer(kA4Width, kA4Height);
        const PdfPages pages = printer.Print(1, [&](CDC& dc, int) {
            CFont font;
            font.CreatePointFont(120, CString::FromUtf8(face));
            CFont* old = dc.SelectObject(&font);
            int y = 40;
            for (const char* word : words) {
                dc.TextOut(40, y, CString::FromUtf8(word));
                y += 30;
            }
            dc.SelectObject(old);
        });
        for (const char* word : words)
            EXPECT_NE(pages.Find(word), nullptr) << word << " reads back as drawn";
        EXPECT_EQ(MisplacedObjects(FileText(printer.path)), "");
    }
}

// A range of the map counting up from a radical becomes the list of its
// ideographs; its neighbours and the rest of the file are kept.
TEST(PdfTextMap, ACountedRangeOfRadicalsBecomesItsIdeographs)
{
    const std::string pdf = PdfWithMap("/CIDInit /ProcSet findresource begin\n1 beginbfchar\n<0003> <0041>\nendbfchar\n"
                                       "2 beginbfrange\n<0001> <0002> <2F00>\n<0004> <0005> [<2FA6> <62BC> ]\n"
                                       "endbfrange\nendcmap\n");
    ASSERT_EQ(MisplacedObjects(pdf), "");

    const std::string mended = CPdfTextMap::Mended(pdf);
    EXPECT_NE(mended.find("<0003> <0041>\n"), std::string::npos) << mended;
    EXPECT_NE(mended.find("<0001> <0002> [<4E00> <4E28> ]"), std::string::npos) << mended;
    EXPECT_NE(mended.find("<0004> <0005> [<91D1> <62BC> ]"), std::string::npos) << mended;
    EXPECT_EQ(mended.find("<2F"), std::string::npos) << mended;
    EXPECT_EQ(MisplacedObjects(mended), "");
    EXPECT_EQ(CPdfTextMap::Mended(mended), mended) << "nothing left to mend";
}

// A map or table the toolkit does not write leaves the whole file as it was,
// though a radical in it would be mended: nothing is mended on a guess, and
// no text makes the mending fail or run on.
TEST(PdfTextMap, ADamagedMapLeavesTheFileUnmended)
{
    const std::string radical = "1 beginbfchar\n<0003> <2FA6>\nendbfchar\n";
    const std::string sound = PdfWithMap(radical);
    ASSERT_NE(CPdfTextMap::Mended(sound), sound) << "the undamaged file is mended";
    const struct {
        const char* damage;
        std::string pdf;
    } cases[] = {
        {"a code of no hex digit", PdfWithMap("2 beginbfchar\n<0003> <2FA6>\n<0004> <ZZZZ>\nendbfchar\n")},
        {"a code of hex and letters", PdfWithMap("2 beginbfchar\n<0003> <2FA6>\n<0004> <2FZZ>\nendbfchar\n")},
        {"a range counting down", PdfWithMap(radical + "1 beginbfrange\n<0005> <0001> <2F00>\nendbfrange\n")},
        {"a range counting past one UTF-16 unit", PdfWithMap("1 beginbfrange\n<0000> <DFFF> <2F00>\nendbfrange\n")},
        {"a range of a code of no hex digit", PdfWithMap(radical + "1 beginbfrange\n<0001> <00ZZ> <2F00>\nendbfrange\n")},
        {"the table's start past the end", Replaced(sound, "startxref\n", "startxref\n9")},
        {"the table's start on no table", Replaced(sound, "startxref\n", "startxref\n1")},
        {"an entry's offset not a number", Replaced(sound, "0000000009 00000 n", "abcdefghij 00000 n")},
        {"a map longer than the file", Replaced(sound, "/Length ", "/Length 9999")},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("damaged.pdf").toStdString();
    for (const auto& c : cases) {
        EXPECT_EQ(CPdfTextMap::Mended(c.pdf), c.pdf) << c.damage;
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.pdf.data(), qint64(c.pdf.size()));
        file.close();
        CPdfTextMap::MendFile(path);
        EXPECT_EQ(FileText(path), c.pdf) << c.damage << ": the file as it was";
    }
}

// A rewrite the disk cannot take whole (a file-size limit, as on a nearly
// full disk) leaves the written file as it was, and says so; no partial file
// stays beside it.
TEST(PdfTextMap, AMendThatCannotBeWrittenWholeLeavesTheFileAsItWas)
{
    const std::string pdf = PdfWithMap("1 beginbfrange\n<0001> <0040> <2F00>\nendbfrange\n");
    ASSERT_GT(CPdfTextMap::Mended(pdf).size(), pdf.size() + 64) << "the mended file is larger";
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.pdf").toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf.data(), qint64(pdf.size()));
    file.close();
    bool mended = true;
    {
        FileSizeLimit limit(pdf.size() + 64);
        mended = CPdfTextMap::MendFile(path);
    }
    EXPECT_FALSE(mended) << "a failure is no success";
    EXPECT_EQ(FileText(path), pdf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
}
