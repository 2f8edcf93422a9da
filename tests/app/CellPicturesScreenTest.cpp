// Pictures in the record cells of the started runtime: the example's 商品
// gets a picture field 图片 through the designer's own form code; a person
// imports two pictures as records, prints one on its own page, shows it
// full screen and deletes one, all through the cell's context menu.
#include "app/MainFrame.h"
#include "app/PictureViewWnd.h"
#include "app/ZarnApp.h"
#include "forms/DataViewForm.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QImage>

namespace
{

constexpr int kPictureColumn = 4;

class CellPicturesScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图片", kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    CString Picture(const char* name, QRgb colour)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CDib::EncodeFile(image, 24));
        return CString::FromQString(path);
    }
    // A right click on a cell, answered by the menu entry that reads `entry`.
    void CellMenu(CDataViewForm* form, int row, int column, const char* entry)
    {
        ClickCell(form, row, column);
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        CPoint at = cell.CenterPoint();
        view->ClientToScreen(&at);
        Screen::ChooseInNextPopup(entry);
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
    }
};

} // namespace

TEST_F(CellPicturesScreen, ImportedPicturesArePrintedAndADeletedOneLeavesTheFieldEmpty)
{
    ASSERT_EQ(Open("商品"), 1);
    CDataViewForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GetColumnCount(), 5);

    const CString chosen = Picture("p8.bmp", qRgb(200, 0, 0)) + "\n" + Picture("p9.bmp", qRgb(0, 0, 200));
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest&, CString& out) {
        out = chosen;
        return IDOK;
    });
    {
        ModalAnswers fields([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), Screen::Text("导入"));
            ASSERT_TRUE(Screen::Press(d, "编号对应字段"));
            auto* number = ChildById<QComboBox>(d, 1319);
            ASSERT_NE(number, nullptr);
            number->setFocus();
            QTest::keyClick(number, Qt::Key_Down);
            EXPECT_EQ(number->currentText(), Screen::Text("商品号"));
            ASSERT_TRUE(Screen::TypeInto(d, "起始", "8"));
            Screen::Press(d, "导入");
        });
        CellMenu(form, 0, kPictureColumn, "导入图像...");
        SetFileDialogHandler(previous);
        EXPECT_EQ(fields.seen, 1);
    }
    ASSERT_FALSE(recorder.boxes.empty()) << "the import reports";
    EXPECT_NE(U(recorder.boxes.back().text).find("选择的文件全部导入，共2个。"), std::string::npos)
        << U(recorder.boxes.back().text);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 5);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE length(图片) > 100"), 2) << "the pictures' bytes are stored";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 名称 IN ('p8', 'p9')"), 2) << "named after their files";

    // The first imported record's picture, printed on a page of its own.
    int row = -1;
    for (int r = 0; r < form->GetRowCount() && row < 0; ++r) {
        CString text;
        form->GetCellTextAtRow(text, r, 1, nullptr, nullptr);
        if (text == "p8")
            row = r;
    }
    ASSERT_GE(row, 0) << "the form was read again";
    ProgramPdfPrinter printer(m_app.get());
    m_app->m_bPrinterReady = -1;
    {
        ModalAnswers answers([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), Screen::Text("打印图像"));
            Screen::Press(d, "确定");
        });
        CellMenu(form, row, kPictureColumn, "打印图像...");
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(printer.Read().count, 1);

    // 全屏 shows the same picture in the frame's viewer; a key closes it.
    CellMenu(form, row, kPictureColumn, "全屏");
    CPictureViewWnd* viewer = m_app->MainFrame()->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->IsWindowVisible());
    ASSERT_GE(viewer->GetDib().size(), sizeof(BITMAPINFOHEADER));
    const QImage shown = CDib::DecodePacked(viewer->GetDib().data(), std::ptrdiff_t(viewer->GetDib().size()));
    EXPECT_EQ(shown.size(), QSize(6, 4));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(viewer->GetRecordset(), form->GetRecordset());
    viewer->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(viewer->IsWindowVisible());
    EXPECT_EQ(viewer->GetRecordset(), nullptr);

    CellMenu(form, row, kPictureColumn, "删除图像");
    Command(Cmd::kRespond);
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 名称 = 'p8' AND 图片 IS NULL"), 1)
        << "the field is empty in the file";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE length(图片) > 100"), 1);
}
