// The runtime as a newcomer meets it: a PNG picture put into a record (the
// right click on the picture cell brings the picture commands at once, the
// insert box offers PNG and 所有文件, the SQLite file keeps the picture as a
// BMP, a link to a PNG is refused with its reason), and 查找 wide enough for
// its conditions.
#include "analysis/GeneralQueryForm.h"
#include "platform/core/MessageBox.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QImage>

#include <algorithm>

namespace NewcomerRuntimeRoad {

const char kPictureField[] = "图片";
constexpr QRgb kPictureColour = qRgb(20, 160, 60);

class NewcomerRuntime : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kPictureField, kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    // The middle of a cell, in the view's client points.
    QPoint Middle(CRegularForm* form, int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
    QString WritePng()
    {
        const QString png = m_dir.filePath("green.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(kPictureColour);
        EXPECT_TRUE(picture.save(png, "PNG"));
        return png;
    }
};

TEST_F(NewcomerRuntime, APngGoesInThroughTheCellsMenuAndIsKeptAsABmp)
{
    const QString png = WritePng();
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const int name = FieldColumn(form, "名称");
    const int pictureColumn = FieldColumn(form, kPictureField);
    ASSERT_GE(pictureColumn, 0);
    CString number;
    form->GetCellTextAtRow(number, 0, FieldColumn(form, "商品号"), nullptr, nullptr);

    // The caret in 名称; the right click on the picture cell asks that cell's menu.
    Screen::Click(view, Middle(form, 0, name));
    QStringList filters;
    ModalAnswers answers([&](QDialog* d) {
        auto* box = qobject_cast<QFileDialog*>(d);
        if (!box) {
            Screen::Press(d, "确定");
            return;
        }
        filters = box->nameFilters();
        Screen::AnswerFileBox(box, png);
    });
    const QPoint cell = Middle(form, 0, pictureColumn);
    EXPECT_EQ(Screen::ChooseInContextMenu(view, cell, {"插入图像..."}).toStdString(), "") << "the first right click";
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1) << "插入图像... opened the file box";
    EXPECT_TRUE(filters.filter("*.png").size() >= 1) << filters.join(" | ").toStdString();
    EXPECT_TRUE(filters.filter(Screen::Text("所有文件")).size() == 1) << filters.join(" | ").toStdString();

    // Kept: the SQLite file holds it as a BMP, type 1, which reads back as the picture.
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    const COleVariant stored = StoredValue(("SELECT 图片 FROM 商品 WHERE 商品号 = " + number.ToUtf8()).c_str());
    ASSERT_NE(stored.GetByteData(), nullptr) << "the record holds the picture";
    const LongBinaryValue read = ReadLongBinaryValue(stored.GetByteData(), stored.GetByteCount());
    ASSERT_EQ(read.kind, LongBinaryKind::Picture);
    EXPECT_EQ(read.pictureType, kPictureBmp);
    const QImage back = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(read.content), qsizetype(read.contentLength)), "BMP");
    ASSERT_EQ(back.size(), QSize(40, 30));
    EXPECT_EQ(back.pixel(39, 29) | 0xFF000000u, kPictureColour);
}

// A link keeps the file's type code, and none of the stored codes names PNG:
// the link is refused, saying why, and the cell stays empty.
TEST_F(NewcomerRuntime, ALinkToAPngIsRefusedWithItsReason)
{
    const QString png = WritePng();
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const int pictureColumn = FieldColumn(form, kPictureField);
    ASSERT_GE(pictureColumn, 0);
    const long before = Stored("SELECT COUNT(*) FROM 商品 WHERE 图片 IS NOT NULL");

    bool linked = false;
    ModalAnswers answers([&](QDialog* d) {
        if (auto* box = qobject_cast<QFileDialog*>(d)) {
            if (QAbstractButton* link = Screen::Button(box, "链接")) {
                link->click();
                linked = link->isChecked();
            }
            Screen::AnswerFileBox(box, png);
            return;
        }
        d->accept();
    });
    std::vector<std::string> messages;
    MessageBoxHandler shown;
    shown = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        if (r.kind == MessageBoxRequest::Box)
            messages.push_back(r.text.ToUtf8());
        return shown ? shown(r) : MessageBoxDefaultResult(r.type);
    });
    Screen::Click(view, Middle(form, 0, pictureColumn));
    EXPECT_EQ(Screen::ChooseInContextMenu(view, Middle(form, 0, pictureColumn), {"插入图像..."}).toStdString(), "");
    Screen::Settle();
    ASSERT_TRUE(linked) << "the file box offers 链接";
    SetMessageBoxHandler(shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "PNG图像不能链接，请选择“嵌入”。");

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 图片 IS NOT NULL"), before);
}

// 数据 > 插入 > 图像... spells 图像 as the designer does.
TEST_F(NewcomerRuntime, BothProgramsSpellThePictureEntryAlike)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    Screen::Click(view, Middle(form, 0, FieldColumn(form, kPictureField)));
    ModalAnswers answers([](QDialog* d) { d->reject(); });
    EXPECT_TRUE(Screen::Choose(frame, {"数据", "插入", "图像..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
}

// 查找 on the orders view shows the field and the first two condition groups
// whole, 数值2 among them, with its buttons inside the dialog.
TEST_F(NewcomerRuntime, TheFindDialogShowsTwoWholeConditions)
{
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    int missing = -1;
    QStringList outside;
    ModalAnswers answers([&](QDialog* dialog) {
        Screen::Settle();
        CWnd* owner = CWnd::FromWidget(dialog);
        auto* grid = owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
        if (grid) {
            CRect client;
            grid->GetClientRect(&client);
            const int last = 3 * 2; // the second group's link column
            missing = std::max(0, int(grid->CellRect(0, last).right) - int(client.right));
            const QRect inside(QPoint(0, 0), dialog->size());
            if (!inside.contains(Screen::InDialog(dialog, grid->GetWidget())))
                outside << "grid";
        }
        for (const char* button : {"确定", "取消", "帮助"}) {
            QAbstractButton* b = Screen::Button(dialog, button);
            if (!b || !QRect(QPoint(0, 0), dialog->size()).contains(Screen::InDialog(dialog, b)))
                outside << button;
        }
        dialog->reject();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    EXPECT_EQ(missing, 0) << "pixels of the second condition out of sight";
    EXPECT_TRUE(outside.isEmpty()) << outside.join(", ").toStdString();
}

} // namespace NewcomerRuntimeRoad
