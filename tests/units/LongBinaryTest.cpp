/*
 * Checks how files, pictures, metafiles and formatted text are packed into the bytes of one
 * database value and read back. A value is a fixed prefix, a tag naming its kind, for files also
 * the extension, then a NUL and the payload; a link carries a path instead of the content. The
 * tests write small files to a temporary folder, compare the packed bytes with ones built by hand,
 * and feed them to the reader. What the reader returns points into those bytes, so they must stay
 * alive while it is used. Refusals leave a null variant.
 */
#include "units/LongBinary.h"

#include "calc/MsgBatch.h"
#include "platform/core/File.h"
#include "platform/gdi/EnhMetaFile.h"
#include "tests/units/GbkLiterals.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using Bytes = std::string; // byte strings, zeros included

// Spelled out here instead of taken from GetBlobMarkerPrefix, so that a change to the stored
// format makes the tests fail.
const char kPrefix[] = "ZARN DEFINED LARGE BINARY OBJECT";

Bytes FromVariant(const COleVariant& v)
{
    EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
    return Bytes(reinterpret_cast<const char*>(v.GetByteData()), v.GetByteCount());
}

Bytes FromValue(const LongBinaryBytes& v) { return Bytes(v.begin(), v.end()); }

// Gives the four bytes lowest first, as the stored type codes and the BMP and EMF fields have
// them: 58 becomes 3A 00 00 00. The cast to unsigned keeps the sign out of the shifts.
Bytes Int32(int n)
{
    const auto u = static_cast<uint32_t>(n);
    return Bytes{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// Adding a "\0" literal to a string adds nothing, as the literal ends at its zero, so the
// terminator is built by count.
Bytes Nul() { return Bytes(1, '\0'); }

// The result points into b, so b must outlive it; a temporary will do only within one expression.
LongBinaryValue Read(const Bytes& b)
{
    return ReadLongBinaryValue(reinterpret_cast<const BYTE*>(b.data()), b.size());
}

Bytes Content(const LongBinaryValue& v) { return Bytes(reinterpret_cast<const char*>(v.content), v.contentLength); }

// A 1x1 24-bit BMP: "BM" header, info header and one padded row.
Bytes TinyBmp()
{
    // The pixels start at 54, after 14 bytes of file header and 40 of info header; with the 4-byte
    // row the file has 58.
    Bytes b = "BM" + Int32(58) + Int32(0) + Int32(54);
    b += Int32(40) + Int32(1) + Int32(1) + Bytes{1, 0, 24, 0} + Int32(0) + Int32(4) + Int32(2835) + Int32(2835) +
         Int32(0) + Int32(0);
    b += Bytes{'\x10', '\x20', '\x30', '\0'};
    return b;
}

// A metafile with only its header and end record.
Bytes TinyEmf()
{
    ENHMETAHEADER h;
    h.rclBounds = {0, 0, 9, 9};
    h.rclFrame = {0, 0, 264, 264};
    h.szlDevice = {1024, 768};
    h.szlMillimeters = {271, 203};
    h.nBytes = sizeof h + 20;
    h.nRecords = 2;
    Bytes b(reinterpret_cast<const char*>(&h), sizeof h);
    // The end record is five numbers, 5 x 4 = 20 bytes, which is what nBytes adds to the header:
    // type 14, its size, no palette entries, their offset, and the size again, so that a reader
    // can find the record from the end of the file.
    return b + Int32(14) + Int32(20) + Int32(0) + Int32(16) + Int32(20);
}

// Gives each test a folder of its own and an open message batch. The batch's texts are reached
// through static calls, not through the member, so TearDown empties them after each test.
class LongBinaryTest : public ::testing::Test {
protected:
    // Makes the folders in the name first, as one case needs archive.d. The path comes back as Gbk
    // made it, the form in which links store it, so checks compare with this and not with the
    // UTF-8 name. The file is closed as f goes out of scope, before a test reads it.
    CString Write(const std::string& name, const Bytes& bytes)
    {
        const QString path = dir.path() + "/" + QString::fromStdString(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qsizetype(bytes.size()));
        return Gbk(path.toStdString().c_str());
    }
    static std::string Path(const CString& p) { return std::string(p.GetString()); }

    QTemporaryDir dir;
    CMsgBatch scope;
    void TearDown() override { CMsgBatch::Clear(); }
};

TEST_F(LongBinaryTest, MarkersAreThePrefixAndTheirTag)
{
    const struct {
        CString (*marker)();
        const char* tag;
    } markers[] = {
        {GetOleBlobMarker, "OLEInZarnDatabase"},
        {GetFileBlobMarker, "FileInZarnDatabase"},
        {GetFileNameBlobMarker, "FileNameInZarnDatabase"},
        {GetPictureBlobMarker, "PictureInZarnDatabase"},
        {GetCompressedPictureBlobMarker, "CompressPictureInZarnDatabase"},
        {GetPictureFileNameBlobMarker, "PictureFileNameInZarnDatabase"},
        {GetFormattedTextBlobMarker, "FormattedTextInZarnDatabase"},
        {GetMetafileBlobMarker, "MetaInZarnDatabase"},
        {GetMetafileNameBlobMarker, "MetaNameInZarnDatabase"},
    };
    EXPECT_EQ(std::string(GetBlobMarkerPrefix()), kPrefix);
    EXPECT_EQ(GetBlobMarkerPrefix().GetLength(), 32);
    for (const auto& m : markers)
        EXPECT_EQ(std::string(m.marker()), std::string(kPrefix) + m.tag);
}

TEST_F(LongBinaryTest, FilesGoInBehindTheirMarkerAndComeBackUnchanged)
{
    // The zeros inside the data show that content is taken by length: the first NUL in the value
    // ends the marker, and later ones belong to the file.
    const Bytes data = Bytes("PK\x03\x04", 4) + Nul() + "body" + Nul() + "\xFF\xFE";
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"report.xlsx", ".xlsx"},
        {"README", ""},             // no dot: the bare marker, then the NUL
        {"archive.d/notes", ""},    // a dot in a folder name is no extension
        {"a.b.c", ".c"},
        {"说明.doc", ".doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = Write(c.name, data);
        // The extension runs from the last dot of the file's own name, so a.b.c gives .c, and the
        // marker for report.xlsx ends in FileInZarnDatabase.xlsx.
        const Bytes marker = std::string(kPrefix) + "FileInZarnDatabase" + c.extension;

        COleVariant v;
        ASSERT_TRUE(FileToVariant(path, v, FALSE));
        EXPECT_EQ(FromVariant(v), marker + Nul() + data);
        const Bytes backBytes = FromVariant(v); // the value points into these bytes
        const LongBinaryValue back = Read(backBytes);
        EXPECT_EQ(back.kind, LongBinaryKind::File);
        EXPECT_EQ(std::string(back.extension), c.extension);
        EXPECT_EQ(Content(back), data);

        // With TRUE the value links to the file: the path takes the place of the content and ends
        // in a NUL of its own.
        ASSERT_TRUE(FileToVariant(path, v, TRUE));
        const Bytes nameMarker = std::string(kPrefix) + "FileNameInZarnDatabase" + c.extension;
        EXPECT_EQ(FromVariant(v), nameMarker + Nul() + Path(path) + Nul());
        const Bytes nameBytes = FromVariant(v); // the value points into these bytes
        const LongBinaryValue name = Read(nameBytes);
        EXPECT_EQ(name.kind, LongBinaryKind::FileName);
        EXPECT_EQ(std::string(name.extension), c.extension);
        EXPECT_EQ(name.path, path);
    }
}

TEST_F(LongBinaryTest, PicturesKeepTheirTypeAndBytes)
{
    const Bytes gif = Bytes("GIF89a\x01\0\x01\0", 10) + Bytes(6, '\0') + ";";
    const Bytes jpeg = Bytes("\xFF\xD8\xFF\xE0", 4) + Bytes(12, '\x11');
    const struct {
        const char* name;
        Bytes bytes;
        int type;
        const char* tag;
    } cases[] = {
        {"p.bmp", TinyBmp(), 1, "PictureInZarnDatabase"},
        {"p.gif", gif, 2, "CompressPictureInZarnDatabase"},
        {"p.jpg", jpeg, 5, "CompressPictureInZarnDatabase"},
        {"p.tif", Bytes("II*\0\x08\0\0\0", 8), 6, "CompressPictureInZarnDatabase"},
        {"photo", jpeg, 5, "CompressPictureInZarnDatabase"}, // the bytes tell, not the name
        {"p.pcx", Bytes("\x0A\x05\x01\x08", 4) + Bytes(12, '\0'), 3, "CompressPictureInZarnDatabase"},
        {"p.TGA", Bytes("\0\0\x02\0", 4) + Bytes(14, '\0'), 4, "CompressPictureInZarnDatabase"}, // no signature
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = Write(c.name, c.bytes);
        COleVariant v;
        ASSERT_TRUE(PictureFileToVariant(path, v, FALSE));
        // Picture markers carry no extension; the type code follows the NUL instead. For p.gif
        // that is 02 00 00 00 and then the file as it is. Type 1, the BMP, has its own tag, while
        // the others share the compressed one.
        EXPECT_EQ(FromVariant(v), std::string(kPrefix) + c.tag + Nul() + Int32(c.type) + c.bytes);
        const Bytes backBytes = FromVariant(v); // the value points into these bytes
        const LongBinaryValue back = Read(backBytes);
        EXPECT_EQ(back.kind, c.type == 1 ? LongBinaryKind::Picture : LongBinaryKind::CompressedPicture);
        EXPECT_EQ(back.pictureType, c.type);
        EXPECT_EQ(Content(back), c.bytes);

        ASSERT_TRUE(PictureFileToVariant(path, v, TRUE));
        // Links to BMPs and to compressed pictures share one tag, so the type code before the path
        // is what tells them apart.
        EXPECT_EQ(FromVariant(v),
                  std::string(kPrefix) + "PictureFileNameInZarnDatabase" + Nul() + Int32(c.type) + Path(path) + Nul());
        const Bytes nameBytes = FromVariant(v); // the value points into these bytes
        const LongBinaryValue name = Read(nameBytes);
        EXPECT_EQ(name.kind, LongBinaryKind::PictureFileName);
        EXPECT_EQ(name.pictureType, c.type);
        EXPECT_EQ(name.path, path);
    }
}

TEST_F(LongBinaryTest, NoPictureAndMissingFilesAreRefusedWithTheirReason)
{
    const CString text = Write("notes.bmp", "just text, named like a picture");
    COleVariant v;
    EXPECT_FALSE(PictureFileToVariant(text, v, FALSE));
    EXPECT_EQ(v.vt, VT_NULL);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "不是图像格式的文件。");
    CMsgBatch::Clear();

    // x is a plain file and no missing.gif exists. Even a link, which stores no content, is
    // refused when its file cannot be found.
    EXPECT_FALSE(PictureFileToVariant(Write("x", "") + "/../missing.gif", v, TRUE));
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_FALSE(FileToVariant(Gbk((dir.path() + "/missing.txt").toStdString().c_str()), v, FALSE));
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_FALSE(MetafileFileToVariant(text, v, FALSE)) << "text is no metafile";
    EXPECT_EQ(v.vt, VT_NULL);
}

// A PNG, which no stored picture type names, goes in as the BMP it reads as;
// a link to one is refused, saying why, as a link keeps the file's type code.
TEST_F(LongBinaryTest, APngIsKeptAsTheBmpItReadsAs)
{
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(0, 120, 240));
    const QString file = dir.filePath("logo.png");
    ASSERT_TRUE(picture.save(file, "PNG"));
    const CString path = Gbk(file.toStdString().c_str());
    COleVariant v;
    ASSERT_TRUE(PictureFileToVariant(path, v, FALSE));
    const Bytes bytes = FromVariant(v);
    const LongBinaryValue back = Read(bytes);
    EXPECT_EQ(back.kind, LongBinaryKind::Picture);
    EXPECT_EQ(back.pictureType, 1);
    // The picture is compared after decoding, not byte by byte, as the test does not fix how the
    // BMP is written. Pixel (4, 2) is the last one of the 5 x 3 picture.
    const Bytes bmp = Content(back);
    const QImage shown = QImage::fromData(QByteArray(bmp.data(), qsizetype(bmp.size())), "BMP");
    ASSERT_EQ(shown.size(), QSize(5, 3));
    EXPECT_EQ(shown.pixel(4, 2), qRgb(0, 120, 240));

    // Emptied first, so the one text counted below has to come from the refused link.
    CMsgBatch::Clear();
    EXPECT_FALSE(PictureFileToVariant(path, v, TRUE));
    EXPECT_EQ(v.vt, VT_NULL);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "PNG图像不能链接，请选择“嵌入”。");
    CMsgBatch::Clear();
}

TEST_F(LongBinaryTest, MetafilesGoInBehindTheirMarker)
{
    const Bytes emf = TinyEmf();
    // The sample is checked on its own first, so a refusal further down cannot be put down to a
    // bad sample.
    ASSERT_TRUE(CEnhMetaFile::Validate(QByteArray(emf.data(), qsizetype(emf.size()))));
    const CString path = Write("drawing.emf", emf);
    COleVariant v;
    ASSERT_TRUE(MetafileFileToVariant(path, v, FALSE));
    EXPECT_EQ(FromVariant(v), std::string(kPrefix) + "MetaInZarnDatabase" + Nul() + emf);
    const Bytes backBytes = FromVariant(v); // the value points into these bytes
    const LongBinaryValue back = Read(backBytes);
    EXPECT_EQ(back.kind, LongBinaryKind::Metafile);
    EXPECT_EQ(Content(back), emf);

    ASSERT_TRUE(MetafileFileToVariant(path, v, TRUE));
    EXPECT_EQ(FromVariant(v), std::string(kPrefix) + "MetaNameInZarnDatabase" + Nul() + Path(path) + Nul());
    EXPECT_EQ(Read(FromVariant(v)).path, path);
}

TEST_F(LongBinaryTest, FormattedTextGoesInBehindItsMarker)
{
    const Bytes stored = Bytes("\x02\0\0\0", 4) + "\xB8\xF1\xCA\xBD" + Nul() + "\x01";
    const LongBinaryBytes value =
        MakeFormattedTextValue(reinterpret_cast<const BYTE*>(stored.data()), stored.size());
    EXPECT_EQ(FromValue(value), std::string(kPrefix) + "FormattedTextInZarnDatabase" + Nul() + stored);
    const Bytes backBytes = FromValue(value);
    const LongBinaryValue back = Read(backBytes);
    EXPECT_EQ(back.kind, LongBinaryKind::FormattedText);
    EXPECT_EQ(Content(back), stored);

    COleVariant v;
    BytesToVariant(value, v);
    EXPECT_EQ(FromVariant(v), FromValue(value));
    // Empty bytes turn into a null variant, not an array of length 0, and replace what v held.
    BytesToVariant(LongBinaryBytes(), v);
    EXPECT_EQ(v.vt, VT_NULL);
}

TEST_F(LongBinaryTest, DataWithoutAWholeMarkerOrHeaderIsNoValue)
{
    const std::string p = kPrefix;
    // A marker counts when prefix, known tag and NUL are all there. A file tag may run on into an
    // extension, so FileInZarnDatabase.txt is read, but MetaInZarnDatabaseX is not. Pictures also
    // need their four type bytes and links the NUL after the path, while a metafile may have an
    // empty payload.
    const struct {
        const char* what;
        Bytes data;
        LongBinaryKind kind;
    } cases[] = {
        {"empty", "", LongBinaryKind::None},
        {"prefix only", p, LongBinaryKind::None},
        {"prefix and NUL", p + Nul(), LongBinaryKind::None},
        {"no NUL after the marker", p + "OLEInZarnDatabase", LongBinaryKind::None},
        {"unknown tag", p + "SoundInZarnDatabase" + Nul() + "x", LongBinaryKind::None},
        {"tag with a tail", p + "MetaInZarnDatabaseX" + Nul() + "x", LongBinaryKind::None},
        {"other prefix", "ZARN DEFINED LARGE BINARY OBJEC_MetaInZarnDatabase" + Nul(), LongBinaryKind::None},
        {"picture without its type", p + "PictureInZarnDatabase" + Nul() + "\1\0", LongBinaryKind::None},
        {"name without its NUL", p + "MetaNameInZarnDatabase" + Nul() + "/tmp/a.emf", LongBinaryKind::None},
        {"OLE", p + "OLEInZarnDatabase" + Nul() + "item", LongBinaryKind::Ole},
        {"empty metafile", p + "MetaInZarnDatabase" + Nul(), LongBinaryKind::Metafile},
        {"stored file", p + "FileInZarnDatabase.txt" + Nul() + "abc", LongBinaryKind::File},
        {"file name", p + "FileNameInZarnDatabase.txt" + Nul() + "/a.txt" + Nul(), LongBinaryKind::FileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.data).kind, c.kind);
    }
    // A null pointer counts as no value, whatever length comes with it.
    EXPECT_EQ(ReadLongBinaryValue(nullptr, 100).kind, LongBinaryKind::None);
}

} // namespace
