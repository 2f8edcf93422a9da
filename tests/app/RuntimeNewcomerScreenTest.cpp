// The newcomer's project used in iOrvane, on the bundled example whose 商品
// has a picture field: a right click takes the caret to the picture cell
// and offers its commands, the insert box offers PNG pictures and every
// file, the picture put in is seen and stored, the menus say 图像, and the
// find dialog's grid shows its second value column and a typed date whole.
#include "analysis/DlgRecFind.h"
#include "analysis/GeneralQueryForm.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ClientDC.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"

#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr char kPictureField[] = "图片";
constexpr QRgb kRed = qRgb(220, 0, 0);

class RuntimeNewcomerScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", kPictureField, kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    QPoint CellSpot(CRegularForm* form, int row, const char* field)
    {
        CRect cell = form->GetCellRect(row, FieldColumn(form, field));
        view->LogicalToClient(&cell);
        return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
    }
};

// With the caret in 名称 of the first record, a right click on the second
// record's picture cell moves the caret there and its first menu offers the
// picture commands; 插入图像... offers PNG pictures and every file, and the
// PNG chosen is stored as the BMP it reads as and shown in the cell, not
// described.
TEST_F(RuntimeNewcomerScreen, ARightClickedPictureCellTakesAPngAndShowsIt)
{
    ASSERT_TRUE(OpenInNavigator("商品"));
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const int pictureColumn = FieldColumn(form, kPictureField);
    ASSERT_GE(pictureColumn, 0);
    Screen::Click(view, CellSpot(form, 0, "名称"));

    QStringList entries;
    Screen::ReadNextPopup(&entries);
    Screen::RightClick(view, CellSpot(form, 1, kPictureField));
    Screen::Settle();
    int row = -1, column = -1;
    form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, pictureColumn) << "the caret is in the clicked cell";
    EXPECT_TRUE(entries.contains(Screen::Text("插入图像..."))) << entries.join('|').toStdString();

    QImage red(24, 16, QImage::Format_RGB32);
    red.fill(kRed);
    const QString png = m_dir.filePath("red.png");
    ASSERT_TRUE(red.save(png, "PNG"));
    QStringList filters;
    ModalAnswers answers([&](QDialog* d) {
        if (auto* box = qobject_cast<QFileDialog*>(d)) {
            filters = box->nameFilters();
            Screen::AnswerFileBox(box, png);
        }
    });
    CString number;
    form->GetCellTextAtRow(number, 1, FieldColumn(form, "商品号"), nullptr, nullptr);
    EXPECT_EQ(Screen::ChooseInContextMenu(view, CellSpot(form, 1, kPictureField), {"插入图像..."}), QString());
    EXPECT_TRUE(filters.filter("*.png").size() >= 2) << filters.join('|').toStdString();
    EXPECT_EQ(filters.filter(Screen::Text("所有文件")).size(), 1) << filters.join('|').toStdString();

    // Shown: the cell holds the picture's red, not the text 图片.
    Screen::WaitIdle();
    const QImage shot = Screen::Surface(view)->grab().toImage();
    CRect cell = form->GetCellRect(1, pictureColumn);
    view->LogicalToClient(&cell);
    int redPixels = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            redPixels += (shot.pixel(x, y) | 0xFF000000u) == kRed;
    EXPECT_GT(redPixels, cell.Height() * cell.Height() / 2) << "red pixels in the picture cell";

    QToolButton* keep = Screen::ToolButton(&frame->BrowseToolBar(), "提交");
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(keep->isEnabled());
    QTest::mouseClick(keep, Qt::LeftButton);
    Screen::Settle();
    const COleVariant stored = StoredValue(("SELECT 图片 FROM 商品 WHERE 商品号 = " + number.ToUtf8()).c_str());
    ASSERT_NE(stored.GetByteData(), nullptr) << "the record holds the picture";
    const LongBinaryValue read = ReadLongBinaryValue(stored.GetByteData(), stored.GetByteCount());
    ASSERT_EQ(read.kind, LongBinaryKind::Picture) << "kept as the BMP it reads as";
    EXPECT_EQ(read.pictureType, kPictureBmp);
    const QImage back = QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(read.content), qsizetype(read.contentLength)), "BMP");
    EXPECT_EQ(back.size(), red.size());
    EXPECT_EQ(back.pixel(0, 0) | 0xFF000000u, kRed);
}

// The runtime's menus name pictures 图像, as the designer's do.
TEST_F(RuntimeNewcomerScreen, TheInsertMenuNamesPicturesAsTheDesignerDoes)
{
    ASSERT_TRUE(OpenInNavigator("商品"));
    // Opened as a person opens them: 数据 by its title, then 插入.
    QMenuBar* bar = Screen::MenuBar(frame);
    QAction* dataTitle = Screen::Entry(bar->actions(), Screen::Text("数据"));
    ASSERT_NE(dataTitle, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(dataTitle).center());
    QApplication::processEvents();
    QMenu* data = dataTitle->menu();
    ASSERT_TRUE(data->isVisible()) << "数据 opened";
    QAction* insertEntry = Screen::Entry(data->actions(), Screen::Text("插入"));
    ASSERT_NE(insertEntry, nullptr);
    ASSERT_TRUE(Screen::OpenSubMenu(data, insertEntry)) << "插入 opened";
    QStringList texts;
    for (QAction* a : insertEntry->menu()->actions())
        texts << Screen::Shown(a->text());
    Screen::CloseMenus();
    QApplication::processEvents();
    EXPECT_TRUE(texts.contains(Screen::Text("图像..."))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join(' ').contains(Screen::Text("图象")));
}

// 数据 > 查找... on 订单: the grid's columns are measured in the font its
// dialog shows, so that the second condition's 数值2 fits in it whole.
TEST_F(RuntimeNewcomerScreen, TheFindGridShowsItsSecondValueColumnWhole)
{
    ASSERT_TRUE(OpenInNavigator("订单"));
    int shown = 0;
    ModalAnswers answers([&](QDialog* d) {
        CWnd* owner = CWnd::FromWidget(d);
        auto* grid = owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
        if (grid) {
            ++shown;
            CRect client;
            grid->GetClientRect(&client);
            constexpr int kSecondValueColumn = 5;
            const CRect second = grid->CellRect(0, kSecondValueColumn);
            EXPECT_GT(second.Width(), 0);
            EXPECT_LE(second.right, client.right) << "数值2 ends at " << second.right << " of " << client.right;
        }
        Screen::Press(d, "取消");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(shown, 1);
}

// 数据 > 查找... on 订单: a day typed into 日期's value cell is edited in the
// grid's own font and shown whole beside the calendar's button, and once
// left, whole in its cell and in the condition.
TEST_F(RuntimeNewcomerScreen, TheFindGridShowsATypedDateWhole)
{
    ASSERT_TRUE(OpenInNavigator("订单"));
    constexpr int kDateRow = 2;
    constexpr int kFirstValue = 2;
    constexpr int kSecondValue = 5;
    int shown = 0;
    ModalAnswers answers([&](QDialog* d) {
        CWnd* owner = CWnd::FromWidget(d);
        auto* grid = owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
        if (!grid) {
            Screen::Press(d, "取消");
            return;
        }
        ++shown;
        ASSERT_EQ(grid->GetDisplayName(kDateRow), CString::FromUtf8("日期"));
        const CRect cell = grid->CellRect(kDateRow, kFirstValue);
        Screen::Click(grid, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Type(Screen::Surface(grid), "2026-12-15");
        Screen::Settle();
        ASSERT_EQ(grid->GetEditorKind(), CGeneralQueryForm::kDateEditor);
        LOGFONTA cells{};
        grid->GetFont()->GetObject(sizeof cells, &cells);
        EXPECT_EQ(grid->GetEditor()->GetFirstRunFont()->font.lfHeight, cells.lfHeight) << "the editor draws in the cells' size";
        CClientDC dc(grid);
        CFont* old = dc.SelectObject(grid->GetFont());
        const int text = dc.GetTextExtent(CString("2026-12-15")).cx;
        dc.SelectObject(old);
        ASSERT_TRUE(grid->GetCalendarButton().IsWindowVisible());
        CRect button;
        grid->GetCalendarButton().GetWindowRect(&button);
        grid->ScreenToClient(&button);
        EXPECT_LE(cell.left + 1 + text, button.left) << "the date ends before the calendar's button";

        const CRect other = grid->CellRect(kDateRow + 1, kSecondValue);
        Screen::Click(grid, QPoint(other.CenterPoint().x, other.CenterPoint().y));
        Screen::Settle();
        EXPECT_EQ(U(grid->GetCellPart(kDateRow, 0, CGeneralQueryForm::kValue)), "2026-12-15");
        EXPECT_LE(text + 2, cell.Width()) << "the left cell shows the date whole";
        EXPECT_EQ(ChildById<QPlainTextEdit>(d, CDlgRecFind::IDC_CONDITION)->toPlainText().toStdString(),
                  "([日期]= #2026-12-15#)");
        Screen::Press(d, "取消");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(shown, 1);
}

} // namespace
