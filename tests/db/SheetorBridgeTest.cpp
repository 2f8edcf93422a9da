// The spreadsheet bridge library, loaded by name as the exports load it; its
// workbook goes to a recording opener and is read back.
#include "platform/core/ProgramLibrary.h"
#include "platform/shell/DocumentOpener.h"
#include "platform/shell/SpreadsheetBridge.h"
#include "tests/RecordingDesktopOpener.h"
#include "tests/XlsxReadBack.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

class SheetorBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_library.Load("Sheetor.dll")) << U(CProgramLibrary::PathOf("Sheetor.dll"));
        m_bring = reinterpret_cast<BringExcelTopEntry>(m_library.Resolve("BringExcelTop"));
        m_sheetor = reinterpret_cast<SheetorEntry>(m_library.Resolve("Sheetor"));
        m_finish = reinterpret_cast<FinishSheetorEntry>(m_library.Resolve("FinishSheetor"));
        ASSERT_TRUE(m_bring && m_sheetor && m_finish);
    }
    int Put(std::initializer_list<const char*> texts, int firstColumn = 0)
    {
        CStringArray row;
        for (const char* t : texts)
            row.Add(G(t));
        return m_sheetor(&row, firstColumn);
    }
    // The one workbook the opener was given, read back and removed.
    QStringList Finished()
    {
        m_finish();
        const QStringList opened = m_opener.Opened(1);
        if (opened.size() != 1)
            return {"opened: " + opened.join(',')};
        const QStringList lines = XlsxSheetLines(opened[0]);
        QFile::remove(opened[0]);
        return lines;
    }

    RecordingDesktopOpener m_opener;
    CProgramLibrary m_library;
    BringExcelTopEntry m_bring = nullptr;
    SheetorEntry m_sheetor = nullptr;
    FinishSheetorEntry m_finish = nullptr;
};

TEST_F(SheetorBridgeTest, RowsLandAtTheirRowAndColumnAndTheWorkbookIsOpened)
{
    EXPECT_EQ(Put({"1", "x"}), 0) << "no workbook before BringExcelTop";
    ASSERT_EQ(m_bring(), 1);
    EXPECT_EQ(Put({"1", "编号", "名称"}), 1);
    EXPECT_EQ(Put({"3", "2", "it's"}), 1);
    EXPECT_EQ(Put({"2", "1"}), 1) << "a short row";
    EXPECT_EQ(Put({"4", "右"}, 2), 1);
    EXPECT_EQ(Put({"5"}), 1) << "nothing to write";
    EXPECT_EQ(Put({"0", "x"}), 0);
    EXPECT_EQ(Put({"6", "x"}, 52), 0);
    EXPECT_EQ(Put({"6", "x"}, -1), 0);
    EXPECT_EQ(Finished(), QStringList({"编号|名称", "1", "2|it's", "||右"}));
}

TEST_F(SheetorBridgeTest, AFinishedWorkbookTakesNoMoreRowsAndTheNextExportStartsAnew)
{
    m_finish(); // without a workbook: nothing is opened
    ASSERT_EQ(m_bring(), 1);
    Put({"1", "a"});
    EXPECT_EQ(Finished(), QStringList({"a"}));
    // Still attached: the next row starts the next workbook.
    EXPECT_EQ(Put({"1", "b"}), 1);
    m_finish();
    const QStringList opened = m_opener.Opened(2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(XlsxSheetLines(opened[1]), QStringList({"b"}));
    QFile::remove(opened[1]);
}

// The workbook handed to the spreadsheet program is the program's own: an
// owner-only file in its private folder (which goes when the program ends),
// whatever the umask, never a file of the shared temporary folder.
TEST_F(SheetorBridgeTest, TheOpenedWorkbookIsPrivateToItsOwner)
{
    const mode_t previous = ::umask(022);
    ASSERT_EQ(m_bring(), 1);
    Put({"1", "私密"});
    m_finish();
    ::umask(previous);
    const QStringList opened = m_opener.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    const QFileInfo workbook(opened[0]);
    EXPECT_TRUE(workbook.dir().dirName().startsWith("TempFiles.")) << opened[0].toStdString();
    EXPECT_TRUE(workbook.absolutePath().startsWith(QString::fromLocal8Bit(std::getenv("XDG_CACHE_HOME"))));
    struct stat st;
    ASSERT_EQ(::stat(opened[0].toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(workbook.absolutePath().toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(XlsxSheetLines(opened[0]), QStringList({"私密"}));
}

// The cells of a row go right from the first column, named on past Z and AZ.
TEST_F(SheetorBridgeTest, CellsRunRightFromTheFirstColumnAcrossTheLetterBoundaries)
{
    ASSERT_NE(m_library.Resolve("LoadExcel"), nullptr) << "all four exports";
    ASSERT_EQ(m_bring(), 1);
    struct Case {
        int firstColumn;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {24, {"Y", "Z", "AA", "AB", "AC"}},
        {50, {"AY", "AZ", "BA"}},
        {0, {"A"}},
        {51, {"AZ", "BA"}},
    };
    std::map<QString, QString> expected;
    for (int row = 1; const Case& c : cases) {
        CStringArray cells;
        cells.Add(CString(std::to_string(row).c_str()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            const std::string text = std::to_string(row) + "-" + std::to_string(i);
            cells.Add(CString(text.c_str()));
            expected[QString(c.names[i]) + QString::number(row)] = QString::fromStdString(text);
        }
        EXPECT_EQ(m_sheetor(&cells, c.firstColumn), 1) << c.firstColumn;
        ++row;
    }
    EXPECT_EQ(Put({"9", "x"}, 52), 0);
    EXPECT_EQ(Put({"9", "x"}, -1), 0);
    m_finish();
    const QStringList opened = m_opener.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(XlsxCellsByName(opened[0]), expected) << "nothing of row 9";
    QFile::remove(opened[0]);
}

// A row of element 0 alone has nothing to write: it answers 1 and no
// workbook is started, so finishing opens nothing.
TEST_F(SheetorBridgeTest, ARowWithoutCellsStartsNoWorkbook)
{
    ASSERT_EQ(m_bring(), 1);
    EXPECT_EQ(Put({"1"}), 1);
    CStringArray empty;
    EXPECT_EQ(m_sheetor(&empty, 0), 1);
    m_finish();
    EXPECT_TRUE(m_opener.Opened().isEmpty());
}

// The typed entry: numbers and dates land as values under their formats,
// texts as texts, and the title row stays in sight.
TEST_F(SheetorBridgeTest, TypedCellsLandAsValuesUnderTheTitleRow)
{
    const auto cells = reinterpret_cast<SheetorCellsEntry>(m_library.Resolve("SheetorCells"));
    ASSERT_NE(cells, nullptr);
    XlsxCell amount = XlsxCell::Text(G("￥700.50"));
    amount.kind = XlsxCell::kNumber;
    amount.value = 700.5;
    amount.format = G("\"￥\"0.00");
    XlsxCell day = XlsxCell::Text(G("2026-01-05"));
    day.kind = XlsxCell::kDate;
    day.value = 46027;
    XlsxCell early = XlsxCell::Text(G("1900-01-01"));
    early.kind = XlsxCell::kDate;
    early.value = 2; // the sheet counts its first days differently: the text goes
    const XlsxCell titles[] = {XlsxCell::Text(G("单价")), XlsxCell::Text(G("日期")), XlsxCell::Text(G("早"))};
    const XlsxCell values[] = {amount, day, early};
    ASSERT_EQ(m_bring(), 1);
    EXPECT_EQ(cells(1, 1, titles, 3), 1);
    EXPECT_EQ(cells(2, 1, values, 3), 1);
    EXPECT_EQ(cells(3, 1, values, 0), 1) << "nothing to write";
    EXPECT_EQ(cells(0, 1, values, 1), 0);
    EXPECT_EQ(cells(3, 52, values, 1), 0);
    m_finish();
    const QStringList opened = m_opener.Opened(1);
    ASSERT_EQ(opened.size(), 1);
    const std::map<QString, XlsxTypedCell> expected = {
        {"B1", {"text", "单价", "General"}},          {"C1", {"text", "日期", "General"}},
        {"D1", {"text", "早", "General"}},            {"B2", {"number", "700.5", "\"￥\"0.00"}},
        {"C2", {"number", "46027", "yyyy-mm-dd"}}, {"D2", {"text", "1900-01-01", "General"}},
    };
    EXPECT_EQ(XlsxTypedCells(opened[0]), expected);
    EXPECT_EQ(XlsxFrozenCell(opened[0]), "A2");
    QFile::remove(opened[0]);
}

TEST(ProgramLibrary, OnlyLibrariesBesideTheProgramLoad)
{
    CProgramLibrary library;
    EXPECT_FALSE(library.Load("NoSuchBridge.dll"));
    EXPECT_FALSE(library.Load("../Sheetor.dll"));
    EXPECT_FALSE(library.Load("/tmp/Sheetor.dll"));
    EXPECT_EQ(library.Resolve("Sheetor"), nullptr);
}

TEST(DesktopPrograms, ATypeHasAProgramWhenTheDesktopNamesOne)
{
    RecordingDesktopOpener opener;
    EXPECT_TRUE(HasDesktopProgramFor(kXlsxMediaType));
    EXPECT_FALSE(HasDesktopProgramFor(""));
}

} // namespace
