// Regular forms in Tables files and on the clipboard: byte-identical round
// trips, stored row blocks placed one after the other, the version block,
// files written at another resolution, and damaged data refused whole.
#include "forms/AutoListForm.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ScreenScale.h"
#include "units/UnitField.h"

#include <QMimeData>

namespace {

// Writes regular forms out, reads them back and compares bytes as well as cells, so that a stored
// value no getter looks at is covered too. SerializedForm gives the bytes that go on the
// clipboard, SaveTablesFile writes whole documents, and PasteForm reads a form from a data object
// or straight from bytes. Each reading goes into a document or form of its own, apart from the
// refusals and the last paste. The tests of damaged data and of another resolution change bytes or
// the screen scale in between. The clipboard format is registered by name, and the same name gives
// the same number on each call.
UINT RegularFormat() { return RegisterClipboardFormat(LoadStringById(303)); }

// Three columns of five rows, with text, colour and a line style in some cells.
CRegularForm* SampleForm(TestDocument& d)
{
    CRegularForm* form = AddRegularForm(d, 5, 3);
    // Cells in rows 0, 2 and 4 leave rows 1 and 3 as further rows of the blocks above them, so the
    // sample stores blocks with further rows as well as separate cells.
    SetCellText(form, 0, 0, "编号");
    SetCellText(form, 2, 1, "two\nlines");
    CellAt(form, 2, 2)->SetBackColour(RGB(255, 255, 0));
    CellAt(form, 4, 0)->SetText(CString("x"));
    return form;
}

TEST(RegularFormStorage, AFormRoundTripsByteForByteThroughATablesFileAndTheClipboard)
{
    const std::string first = TestFilePath("regular.tbl");
    const std::string second = TestFilePath("again.tbl");
    // Declared outside the block, so the bytes outlive the document they came from; the loaded
    // form can share nothing with it.
    Bytes copy;
    {
        TestDocument d;
        CRegularForm* form = SampleForm(d);
        copy = SerializedForm(form);
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(first));
    ASSERT_EQ(e.list.GetCount(), 1);
    auto* loaded = dynamic_cast<CRegularForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CellAt(loaded, 0, 0)->GetText(), CString::FromUtf8("编号"));
    EXPECT_EQ(CellAt(loaded, 2, 1)->GetText(), CString("two\nlines"));
    EXPECT_EQ(CellAt(loaded, 2, 2)->GetBackColour(), RGB(255, 255, 0));
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    // Saving the loaded form again must give the same file, which also covers what the three cells
    // above do not show.
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));

    // On the clipboard, into an empty document: placed where it stood, the same bytes.
    ASSERT_TRUE(OpenClipboard());
    // Emptying drops the formats left from before and has to come between opening the clipboard
    // and setting the data. The clipboard is closed again before the data object attaches to it.
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(RegularFormat(), copy.data(), copy.size()));
    ASSERT_TRUE(CloseClipboard());
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    TestDocument f;
    CTableForm* pasted = f.list.PasteForm(f.dc, &data, RegularFormat(), FORM_INSERT_AFTER, 0, nullptr, 0, -1, 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetKind(), FORM_KIND_REGULAR);
    // The bytes include the left and top of the form, so equality also means that pasting did not
    // move it.
    EXPECT_EQ(SerializedForm(pasted), copy);
}

TEST(RegularFormStorage, AnAutomaticListKeepsItsModeBehindTheRegularFormInATablesFile)
{
    const std::string first = TestFilePath("autolist.tbl");
    const std::string second = TestFilePath("autolist-again.tbl");
    {
        TestDocument d;
        auto* list = AddRegularForm<CAutoListForm>(d, 3, 2);
        SetCellText(list, 1, 1, "合计");
        list->SetMode(CAutoListForm::StatisticsColumns);
        ASSERT_EQ(list->MakeStatColumns(), 2);
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(first));
    // The cast fails if the file is read back as a plain regular form, even though the cells would
    // be the same.
    auto* loaded = dynamic_cast<CAutoListForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr) << "read as an automatic list";
    EXPECT_EQ(loaded->GetMode(), CAutoListForm::StatisticsColumns);
    EXPECT_EQ(loaded->GetColumnBinding(1)->Definition().columnContentKind, 0x2000);
    EXPECT_EQ(CellAt(loaded, 1, 1)->GetText(), CString::FromUtf8("合计"));
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST(RegularFormStorage, StoredBlocksStartAfterEachOtherAndTheLastReachesTheRowLimit)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 5, 2);
    // Blocks of 4, 0 and 10 further rows, stored as they are.
    SetCellText(form, 5, 0, "a");
    SetCellText(form, 6, 0, "b");
    CUnitArray* last = form->LocateRow(6);
    ASSERT_NE(last, nullptr);
    // The last block now ends at row 16, well short of the row limit, and is stored that way.
    last->SetFurtherRows(10);
    const Bytes stored = SerializedForm(form);

    TestDocument e;
    CTableForm* read = e.list.PasteForm(e.dc, nullptr, RegularFormat(), FORM_INSERT_AFTER, 1, stored.data(),
                                        int(stored.size()), -1, 0);
    auto* pasted = dynamic_cast<CRegularForm*>(read);
    ASSERT_NE(pasted, nullptr);
    // Each start is the one before plus its further rows plus one: 0 + 4 + 1 = 5 and 5 + 0 + 1 =
    // 6. The last block is stretched from 10 to 32760 further rows to end at row 32766.
    EXPECT_EQ(BlockStarts(pasted), (std::vector<int>{0, 5, 6}));
    EXPECT_EQ(pasted->CountRows(), 32767) << "the last block reaches row 32766";
    EXPECT_EQ(CellAt(pasted, 6, 0)->GetText(), CString("b"));

    // One stored block reaches the row limit, whatever it was stored with.
    TestDocument g;
    CRegularForm* single = AddRegularForm(g, 5, 2);
    // The head is also the last block here, so its 3 further rows are overridden in the same way
    // when it is read.
    static_cast<CUnitArray*>(single->GetRows()->GetHead())->SetFurtherRows(3);
    const Bytes one = SerializedForm(single);
    auto* reread = dynamic_cast<CRegularForm*>(
        g.list.PasteForm(g.dc, nullptr, RegularFormat(), FORM_INSERT_AFTER, 1, one.data(), int(one.size()), -1, 0));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(BlockStarts(reread), std::vector<int>{0});
    EXPECT_EQ(reread->CountRows(), 32767);
}

TEST(RegularFormStorage, OnlyTheCurrentVersionCarriesTheVersionBlock)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 2, 2);
    form->SetVersionValue(7);
    const Bytes current = SerializedForm(form, kTablesFileVersion);
    const Bytes older = SerializedForm(form, "0001.0900");
    // The current version puts one 32-bit value in front, and everything after it is the same as
    // in the older one.
    ASSERT_EQ(current.size(), older.size() + 4);
    EXPECT_EQ(Get32(current, 0), 7);
    EXPECT_TRUE(std::equal(older.begin(), older.end(), current.begin() + 4));

    const struct {
        const Bytes& bytes;
        const char* version;
        int value;
    } reads[] = {{current, kTablesFileVersion, 7}, {older, "0001.0900", 0}};
    for (const auto& r : reads) {
        CRegularForm read;
        // CMemFile wants a writable buffer, but the archive only loads from it, so the bytes stay
        // as they are.
        CMemFile file(const_cast<BYTE*>(r.bytes.data()), UINT(r.bytes.size()));
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar, 0, nullptr, r.version);
        // Without a version block the value is 0, and the columns after it are still read from the
        // right place.
        EXPECT_EQ(read.GetVersionValue(), r.value) << r.version;
        EXPECT_EQ(read.GetColumnCount(), 2);
    }
}

TEST(RegularFormStorage, AFormCutShortOrCountingBeyondItsBytesIsRefusedAndChangesNothing)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 3, 1);
    // Text in row 2 makes two blocks: rows 0 and 1, and the rest from row 2 on.
    SetCellText(form, 2, 0, "z");
    const Bytes copy = SerializedForm(form);
    // version, run, alignment, colour, vertical alignment, height, left, top, six styles, three ints
    constexpr size_t kColumnCount = 4 + 208 + 1 + 4 + 4 + 4 + 4 + 4 + 6 * 24 + 12;
    // The row limit is the last of the three ints, directly before the column count: offset 385
    // against 389.
    constexpr size_t kRowLimit = kColumnCount - 4;
    // These two checks tie the offsets to the layout. If a field is added in front, the test stops
    // here instead of damaging some other value.
    ASSERT_EQ(Get32(copy, kColumnCount), 1);
    ASSERT_EQ(Get32(copy, kRowLimit), 32767);
    // Looks for the block count 2, followed by the first block's height 30 and its 1 further row.
    // That puts the further rows 8 bytes behind the count, where the last case writes 40000, more
    // than the 32767 rows allowed.
    const size_t blocks = FindWords(copy, {2, 30, 1});
    ASSERT_NE(blocks, std::string::npos);
    // Works on a copy, so each case has a single damaged value and nothing else wrong with it.
    const auto damaged = [&](size_t at, int32_t value) {
        Bytes b = copy;
        Put32(b, at, value);
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the columns", Bytes(copy.begin(), copy.begin() + long(kColumnCount + 10))},
        {"cut in the last cell", Bytes(copy.begin(), copy.end() - 6)},
        {"more columns than bytes", damaged(kColumnCount, 0x7FFFFFFF)},
        {"more blocks than bytes", damaged(blocks, 0x7FFFFFFF)},
        {"no row to hold the rows", damaged(kRowLimit, 0)},
        {"blocks past the row limit", damaged(blocks + 8, 40000)},
    };
    CTableForm* current = d.list.GetCurrentForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so that every refusal has to show its own message.
        MessageLog log;
        EXPECT_EQ(d.list.PasteForm(d.dc, nullptr, RegularFormat(), FORM_INSERT_AFTER, 1, c.bytes.data(),
                                   int(c.bytes.size()), -1, 0),
                  nullptr);
        EXPECT_TRUE(ShowedString(log, 117));
        EXPECT_EQ(d.list.GetCount(), 1);
        EXPECT_EQ(d.list.GetCurrentForm(), current);
    }

    // Every cut of a Tables file holding it is refused, the list left empty.
    const std::string path = TestFilePath("cut.tbl");
    ASSERT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
    const Bytes file = ReadBytes(path);
    ExpectEveryCutRefused(file);
}

TEST(RegularFormStorage, AFileWrittenAt120DpiReadsAt96ScaledWithoutDrift)
{
    const std::string path = TestFilePath("dpi120.tbl");
    {
        TestDocument d;
        CRegularForm* form = AddRegularForm(d, 5, 3);
        CUIntArray widths;
        for (int i = 0; i < 3; ++i)
            widths.Add(61);
        // Selecting a whole row covers all three columns, so the three widths each find theirs.
        form->SelectRow(0);
        form->SetSelectedColumnWidths(widths);
        SetCellText(form, 2, 0, "y");
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 120;
        const BOOL saved = SaveTablesFile(d.list, path.c_str(), 0);
        // The scale is shared by the whole program, so it is set back before the result is
        // checked; a failed save would otherwise leave 120 dpi to the tests that follow.
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
        ASSERT_TRUE(saved);
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(path));
    auto* form = dynamic_cast<CRegularForm*>(e.list.GetFormAt(0));
    ASSERT_NE(form, nullptr);
    // Stored at (16, 16), 183 x 150, rows of 30.
    const CRect area = form->GetRecordAreaBounds();
    // 16 * 0.8 is 12.8 and is cut to 12.
    EXPECT_EQ(area.left, 12);
    EXPECT_EQ(area.top, 12);
    EXPECT_EQ(area.bottom, int((16 + 150) * 0.8f));
    // The edges are scaled, not the widths: 77, 138 and 199 become 61, 110 and 159. Scaling each
    // width of 61 to 48 and adding them up from 12 would end at 156, 3 short.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(form->GetColumnRight(c), int((16 + 61 * (c + 1)) * 0.8f)) << c;
    EXPECT_EQ(form->GetRecordRowHeight(), 24);
    EXPECT_EQ(form->LocateRow(2)->GetHeight(), 24) << "the block's first row is scaled by 0.8";

    // Rows read afterwards, from the clipboard, are not scaled again.
    const Bytes copy = SerializedForm(form);
    auto* pasted = dynamic_cast<CRegularForm*>(
        e.list.PasteForm(e.dc, nullptr, RegularFormat(), FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()), -1, 0));
    ASSERT_NE(pasted, nullptr);
    // A second scaling would make the height 19.
    EXPECT_EQ(pasted->LocateRow(2)->GetHeight(), 24);
}

} // namespace
