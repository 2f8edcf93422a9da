// Documents and metafiles in the record cells of the started runtime, worked
// through the cells' own menus: put in from a file, opened with the
// desktop's program, saved to a file of the person's choosing and deleted.
#include "tests/RecordingDesktopOpener.h"
#include "tests/StoredFields.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/FileBoxTyping.h"
#include "tests/ModalAnswers.h"
#include "tests/gdi/EmfBuilder.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/Unit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <string>
#include <vector>

namespace
{

const char kDocumentCell[] = "文档";
const char kMetafileCell[] = "图元";

class CellDocumentsScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kDocumentCell, kFieldDocument}, {"商品", kMetafileCell, kFieldMetafile}};
        ExampleProgramTest::SetUp();
    }
    // A right click on the first record's cell of `field`, answered by the
    // menu entry `entry`; the file boxes it opens are answered with `names`
    // typed in the test's folder. Answers how many boxes opened.
    int OnCell(CRegularForm* form, const char* field, const char* entry, const QString& names = QString())
    {
        QString title;
        ModalAnswers answers(FileBoxAnswer(m_dir.path(), names, &title));
        const int column = FieldColumn(form, field);
        ClickCell(form, 0, column);
        CRect cell = form->GetCellRect(0, column);
        view->LogicalToClient(&cell);
        CPoint at = cell.CenterPoint();
        view->ClientToScreen(&at);
        QString missed;
        Screen::ChooseInNextPopup({entry}, &missed);
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
        EXPECT_TRUE(missed.isEmpty()) << entry << ": " << missed.toStdString();
        return answers.seen;
    }
    QByteArray Read(const QString& name)
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    std::vector<std::string> FirstRecord()
    {
        return StoredFields(U(ProjectDatabasePath(project)), "SELECT * FROM 商品 WHERE 商品号 = 1");
    }
    std::string StoredIn(const char* field)
    {
        const auto rows = StoredRows(U(ProjectDatabasePath(project)), "SELECT name FROM pragma_table_info('商品')");
        const std::vector<std::string> record = FirstRecord();
        for (size_t i = 0; i < rows.size() && i < record.size(); ++i)
            if (rows[i][0] == std::string("text '") + field + "'")
                return record[i];
        return "no field " + std::string(field);
    }
    // Leaving the record writes it.
    void LeaveRecord()
    {
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "第一个记录"}));
        Screen::Settle();
    }
};

} // namespace

// 插入文档... stores the chosen file's bytes; 打开文档 hands the desktop a
// copy of them; 保存文档... writes them to the file named; 删除文档 empties
// the cell. The metafile cell does the same with 插入图元..., 保存图元... and
// 删除图元. Each step reaches the SQLite file, and no other field changes.
TEST_F(CellDocumentsScreen, DocumentsAndMetafilesGoInOpenSaveAndGoAgain)
{
    const char raw[] = "%PDF-1.4\nplan\0\x01\xfe\r\n end";
    const QByteArray document(raw, int(sizeof raw - 1));
    WriteChosenFile(m_dir.filePath("plan.pdf"), document);
    const QByteArray square = EmfBuilder()
                                  .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0}) // CREATEBRUSHINDIRECT #1
                                  .Add(37, {1})                              // SELECTOBJECT #1
                                  .Add(43, {10, 10, 90, 90})                 // RECTANGLE
                                  .Finish();
    WriteChosenFile(m_dir.filePath("square.emf"), square);
    const std::vector<std::string> before = FirstRecord();
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(OnCell(form, kDocumentCell, "插入文档...", "plan.pdf"), 1);
    EXPECT_EQ(OnCell(form, kMetafileCell, "插入图元...", "square.emf"), 1);
    LeaveRecord();
    const auto* documentBytes = reinterpret_cast<const BYTE*>(document.constData());
    const auto* squareBytes = reinterpret_cast<const BYTE*>(square.constData());
    EXPECT_EQ(StoredIn(kDocumentCell), StoredBlob(MakeFileValue(G(".pdf"), documentBytes, size_t(document.size()))));
    EXPECT_EQ(StoredIn(kMetafileCell), StoredBlob(MakeMetafileValue(squareBytes, size_t(square.size()))));
    std::vector<std::string> after = FirstRecord();
    EXPECT_EQ(ChangedFields(before, after).size(), 2u) << "the two cells alone";

    {
        RecordingDesktopOpener opener;
        EXPECT_EQ(OnCell(form, kDocumentCell, "打开文档"), 0);
        const QStringList opened = opener.Opened(1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QFileInfo(opened[0]).suffix(), "pdf");
        QFile copy(opened[0]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), document);
    }
    EXPECT_EQ(OnCell(form, kDocumentCell, "保存文档...", "kept.pdf"), 1);
    EXPECT_EQ(Read("kept.pdf"), document);
    EXPECT_EQ(OnCell(form, kMetafileCell, "保存图元...", "kept.emf"), 1);
    EXPECT_EQ(Read("kept.emf"), square);

    OnCell(form, kDocumentCell, "删除文档");
    OnCell(form, kMetafileCell, "删除图元");
    LeaveRecord();
    EXPECT_EQ(StoredIn(kDocumentCell), "null");
    EXPECT_EQ(StoredIn(kMetafileCell), "null");
    EXPECT_EQ(FirstRecord(), before) << "back as it was";
}
