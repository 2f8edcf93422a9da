// Pictures, metafiles and stored files in the record cells of a form over a
// real SQLite table: the values the setters build, pasted bitmaps, undo of a
// set picture, and one record per imported file.
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "forms/RegularForm.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/Dib.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

// A form whose own record cells take long-binary values, as a data view's do.
class CellTakingForm : public CRegularForm
{
public:
    using CRegularForm::CRegularForm;
    int TakesLongBinaryValues() const override { return 1; }
};

// These are positions in the column list of OpenForm, counted from 0, and must change with it.
constexpr int kPictureColumn = 2;
constexpr int kFileColumn = 3;

class LongBinaryCellsTest : public ProjectDatabaseTest
{
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            CDaoTableDef td(&db);
            td.Create(G("图库"));
            td.CreateField(G("编号"), dbText, 10, 0);
            td.CreateField(G("名称"), dbText, 50, 0);
            td.CreateField(G("图片"), dbLongBinary, 0, 0);
            td.CreateField(G("文档"), dbLongBinary, 0, 0);
            td.Append();
            // The key is the name and not the number. The import test depends on this: a second
            // record named "one" is refused even though its number would be new.
            CDaoIndexInfo pk;
            pk.m_strName = G("主索引");
            std::vector<CDaoIndexFieldInfo> keyFields{{G("名称"), FALSE}};
            pk.SetFields(keyFields);
            pk.m_bPrimary = TRUE;
            pk.m_bUnique = TRUE;
            td.CreateIndex(pk);
        });
    }
    // Builds the form in the order its parts depend on each other: the database first, then the
    // bindings, then the slots, states and units made from them, and last the SQL and its
    // recordset. Rows a test wants to see must be inserted before this call.
    CellTakingForm* OpenForm()
    {
        auto* form = AddRegularForm<CellTakingForm>(d, 4, 4);
        form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        const BoundColumn columns[] = {{"图库.编号", kFieldText},
                                       {"图库.名称", kFieldText},
                                       {"图库.图片", kFieldPicture},
                                       {"图库.文档", kFieldDocument}};
        int c = 0;
        for (const auto& col : columns) {
            // The running number c becomes the binding's position, which is what kPictureColumn
            // and kFileColumn refer to. Text gets a size of 50, the other kinds -1. The format is
            // added in the same pass so that both lists stay parallel.
            form->AddFieldBinding(G(col.name), col.kind, col.kind == kFieldText ? 50 : -1, c++, 0, CString());
            form->AddColumnFormat(CString(), 0, col.kind);
        }
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        CStringArray tables;
        const CString sql = form->BuildFromWhere(CString(), tables);
        int failed = 0;
        EXPECT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr);
        return form;
    }
    // A file in the scratch folder with the bytes; its path.
    CString Write(const char* name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope, so its bytes are written out before the
        // caller uses the path.
        f.write(bytes);
        return PathOf(name);
    }
    static QImage Image(QRgb colour)
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // Reads the cell that is current, so a test has to activate the right one first.
    static std::vector<BYTE> Current(CRegularForm* form) { return form->GetCurrentContentBlock()->GetContents(); }
    // Counts through a recordset of its own, so the result is what the table holds and not what
    // the form shows.
    long Count()
    {
        CDaoRecordset rs(&doc.GetDatabase()->GetDaoDatabase());
        rs.Open(dbOpenSnapshot, G("SELECT COUNT(*) FROM [图库]"));
        COleVariant v = rs.GetFieldValue(0);
        // lVal is one member of a union and is only valid once the value has the type VT_I4.
        v.ChangeType(VT_I4);
        return v.lVal;
    }
    // Writes each record as number, bar, name and semicolon, such as "P0007|one;", with "-" for a
    // null. Sorting by name makes the text independent of the order of insertion.
    std::string Names()
    {
        CDaoRecordset rs(&doc.GetDatabase()->GetDaoDatabase());
        rs.Open(dbOpenSnapshot, G("SELECT [编号],[名称] FROM [图库] ORDER BY [名称]"));
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int i = 0; i < 2; ++i) {
                const COleVariant v = rs.GetFieldValue(i);
                out += v.vt == VT_NULL ? std::string("-") : U(VariantToText(v));
                out += i ? ";" : "|";
            }
        }
        return out;
    }

    TestDocument d;
    MessageRecorder messages;
};

// The header of a 256-colour DIB of 2 x 2 pixels with the colour count given.
std::vector<BYTE> PaletteDib(DWORD usedColours)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = usedColours;
    // The size is 40 for the header, 1024 for 256 palette entries and 8 for the pixels, as each
    // row of 2 bytes is padded to 4: 1072 bytes. The palette is present in full even when the
    // header gives its colour count as 0.
    std::vector<BYTE> dib(sizeof h + 256 * 4 + 2 * 4);
    std::memcpy(dib.data(), &h, sizeof h);
    return dib;
}

// Bytes 10 to 13 of a bitmap file header hold the distance from the file's start to the pixels. A
// value that is no picture, or is shorter than the 14-byte header, gives 0, which no valid bitmap
// has.
DWORD BitsOffsetOf(const std::vector<BYTE>& value)
{
    const LongBinaryValue read = ReadLongBinaryValue(value.data(), value.size());
    DWORD offset = 0;
    if (read.kind == LongBinaryKind::Picture && read.contentLength >= 14)
        std::memcpy(&offset, read.content + 10, 4);
    return offset;
}

} // namespace

TEST_F(LongBinaryCellsTest, TheSettersBuildTheValuesOfTheirKinds)
{
    CellTakingForm* form = OpenForm();
    const QByteArray bmp = CDib::EncodeFile(Image(qRgb(200, 10, 10)), 24);
    const CString picture = Write("red.bmp", bmp);
    const CString text = Write("a.txt", "hello");
    const CString bare = Write("README", "plain");

    form->ActivateCell(0, kPictureColumn, 0);
    ASSERT_TRUE(form->SetPictureFromFile(picture, -1, -1, FALSE));
    std::vector<BYTE> value = Current(form);
    LongBinaryValue read = ReadLongBinaryValue(value.data(), value.size());
    EXPECT_EQ(read.kind, LongBinaryKind::Picture);
    EXPECT_EQ(read.pictureType, 1);
    // An embedded picture keeps the bytes of its file unchanged, header included.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(read.content), qsizetype(read.contentLength)), bmp);

    // With TRUE the cell stores the path instead of the picture, so the value reads back as a
    // different kind.
    ASSERT_TRUE(form->SetPictureFromFile(picture, -1, -1, TRUE)) << "链接";
    value = Current(form);
    read = ReadLongBinaryValue(value.data(), value.size());
    EXPECT_EQ(read.kind, LongBinaryKind::PictureFileName);
    EXPECT_EQ(U(read.path), U(picture));

    form->ActivateCell(0, kFileColumn, 0);
    const struct {
        CString path;
        const char* extension;
    } files[] = {{text, ".txt"}, {bare, ""}};
    for (const auto& f : files) {
        ASSERT_TRUE(form->SetFileFromPath(f.path, -1, -1, FALSE));
        value = Current(form);
        // A stored file begins with the marker, then the extension with its dot, then a NUL.
        // README has no extension, so there the NUL follows the marker directly.
        const CString marker = GetFileBlobMarker() + f.extension;
        // The value must be longer than the marker, as the byte right after it is read below.
        ASSERT_GT(value.size(), size_t(marker.GetLength()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data()), size_t(marker.GetLength())),
                  std::string(marker.GetString()));
        EXPECT_EQ(value[size_t(marker.GetLength())], 0) << "the NUL right after " << f.extension;
    }
    // The file cell is still the current one from the loop above.
    EXPECT_FALSE(form->SetPictureFromFile(picture, -1, -1, FALSE)) << "a file cell takes no picture";
}

TEST_F(LongBinaryCellsTest, APastedPaletteBitmapKeepsItsBitsOffsetWhateverItsColourCount)
{
    CellTakingForm* form = OpenForm();
    form->ActivateCell(0, kPictureColumn, 0);
    for (DWORD used : {256u, 0u}) {
        const std::vector<BYTE> dib = PaletteDib(used);
        ASSERT_TRUE(form->PastePicture(dib.data(), dib.size())) << used;
        // The offset is 14 for the file header, 40 for the info header and 1024 for the palette. A
        // count of 0 means all 256 colours at 8 bits, so taking it literally would give 54 and
        // show palette bytes as pixels.
        EXPECT_EQ(BitsOffsetOf(Current(form)), 1078u) << used;
    }
    std::vector<BYTE> cut = PaletteDib(0);
    // 100 bytes hold the header and 15 palette entries but no pixels, so the paste has to be
    // refused from the length alone.
    cut.resize(100);
    EXPECT_FALSE(form->PastePicture(cut.data(), cut.size())) << "bits beyond the bytes";
}

TEST_F(LongBinaryCellsTest, AnUnknownPictureChangesNothingAndTheEmptyRowGetsItsOwnBlock)
{
    doc.GetDatabase()->GetDaoDatabase().Execute(G("INSERT INTO [图库] ([编号],[名称]) VALUES ('1','x')"));
    CellTakingForm* form = OpenForm();
    const CString notPicture = Write("notes.bmp", "not a picture at all");
    form->ActivateCell(2, kPictureColumn, 0);
    // A nonzero offset means that the position lies outside any block of its own. The test follows
    // this number to see when the row gets one.
    ASSERT_NE(form->GetCurrentPosition().offset, 0) << "the empty row below the last block";
    std::vector<int> types;
    // Takes the place of the window's undo store and keeps only the type, the first 4 bytes of
    // each record.
    d.wnd.push = [&](const void* record, int) {
        int type = 0;
        std::memcpy(&type, record, 4);
        types.push_back(type);
        return 1;
    };
    // The file's name ends in .bmp but its content is text, so the content decides. The refusal
    // has to come before a block is made or an undo record is pushed.
    EXPECT_FALSE(form->SetPictureFromFile(notPicture, -1, -1, FALSE));
    EXPECT_NE(form->GetCurrentPosition().offset, 0);
    EXPECT_TRUE(types.empty()) << "no undo record";

    const CString picture = Write("blue.bmp", CDib::EncodeFile(Image(qRgb(0, 0, 200)), 24));
    ASSERT_TRUE(form->SetPictureFromFile(picture, -1, -1, FALSE));
    EXPECT_EQ(form->GetCurrentPosition().offset, 0) << "the row got a block of its own";
    EXPECT_FALSE(Current(form).empty());
    // One successful set pushes exactly one undo record, although it also created the block.
    EXPECT_EQ(types, std::vector<int>{0x1900});
}

TEST_F(LongBinaryCellsTest, ImportedFilesBecomeRecordsWithNamesNumbersAndDuplicatesReported)
{
    CellTakingForm* form = OpenForm();
    const CString paths[] = {Write("one.bmp", CDib::EncodeFile(Image(qRgb(1, 2, 3)), 24)),
                             Write("two.bmp", CDib::EncodeFile(Image(qRgb(4, 5, 6)), 24)),
                             Write("a.b.bmp", CDib::EncodeFile(Image(qRgb(7, 8, 9)), 24))};
    form->ActivateCell(0, kPictureColumn, 0);
    CRegularForm::FileImportSettings s;
    s.field = kPictureColumn;
    s.kind = 16;
    s.nameField = 1;
    s.numberField = 0;
    // The number is the prefix followed by start plus running, padded to the length of width: 7 +
    // 0 gives P0007 for the first file and 7 + 2 gives P0009 for the third.
    s.start = 7;
    s.prefix = "P";
    s.width = "0000";
    // The batch has to exist before the imports, as the message of the duplicate is read from its
    // texts afterwards.
    CMsgBatch batch;
    for (const CString& path : paths) {
        EXPECT_EQ(form->ImportFileAsRecord(path, s), 0);
        // The import does not advance the counter itself, so without this line each record would
        // get P0007.
        ++s.running;
    }
    EXPECT_EQ(Count(), 3);
    // The records come sorted by name, so the third file is first. Only the last extension is
    // removed: "a.b.bmp" becomes "a.b".
    EXPECT_EQ(Names(), "P0009|a.b;P0007|one;P0008|two;");
    EXPECT_EQ(form->ImportFileAsRecord(paths[0], s), 1) << "a duplicate goes on";
    EXPECT_EQ(Count(), 3);
    ASSERT_GT(CMsgBatch::GetTexts().GetSize(), 0);
    EXPECT_EQ(U(CMsgBatch::GetTexts()[0]), "记录集中已经包含文件\"one\"。");
    s.kind = 99;
    EXPECT_EQ(form->ImportFileAsRecord(paths[0], s), 1) << "an unknown kind writes nothing";
    EXPECT_EQ(Count(), 3);
}
