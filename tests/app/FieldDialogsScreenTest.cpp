// The designer on the bundled example: the font dialog with its text-fill
// sheet, the field-type dialog and the window background opened from their
// menus on 商品's units, and what the form, the property grid and a printed
// page show afterwards.
#include "res/PatternBitmaps.h"
#include "tests/PrintPages.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ItemPropertiesScreen.h"
#include "tests/app/KeptPicture.h"
#include "tests/app/ProgramPdfPrinter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTest>

namespace {

class FieldDialogsScreen : public ItemPropertiesScreen {
protected:
    void OpenGoods()
    {
        view = Screen::OpenDesignItem(frame, "商品");
        ASSERT_NE(view, nullptr);
        ASSERT_GE(doc->GetFormList().GetCount(), 1);
    }
    // The node of the unit bound to the field, -1 for none.
    int FieldNode(const char* field)
    {
        int found = -1;
        Form()->ForEachNode([&](int node, CGridNode& n) {
            const CUnitField* b = n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
            if (b && U(b->Definition().fieldName) == field && found < 0)
                found = node;
        });
        return found;
    }
    // The node of the unit that reads the text, -1 for none.
    int TextNode(const char* text)
    {
        int found = -1;
        Form()->ForEachNode([&](int node, CGridNode& n) {
            if (n.holdsUnit && n.unit && U(n.unit->GetText()) == text && found < 0)
                found = node;
        });
        return found;
    }
    CUnit* UnitAt(int node)
    {
        CUnit* unit = nullptr;
        Form()->ForEachNode([&](int n, CGridNode& g) {
            if (n == node)
                unit = g.unit;
        });
        return unit;
    }
    // The unit's cell as the view shows it.
    QImage CellPicture(int node)
    {
        CRect cell;
        int corners[4];
        EXPECT_TRUE(Form()->GetCellRectFromTopLeft(node, &cell, corners));
        view->LogicalToClient(&cell);
        view->Invalidate(FALSE);
        view->UpdateWindow();
        return view->GetSurface()->copy(QRect(cell.left, cell.top, cell.Width(), cell.Height()));
    }
    static void Pick(QDialog* d, int id, const char* text)
    {
        auto* box = AppTest::DialogControl<QComboBox>(d, id);
        ASSERT_NE(box, nullptr) << id;
        const int at = box->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << text;
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    // The pixels of the picture that are near the colour.
    static int CountNear(const QImage& picture, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                count += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                         && std::abs(qBlue(p) - qBlue(colour)) < 40;
            }
        return count;
    }
};

} // namespace

TEST_F(FieldDialogsScreen, AFontChosenInTheDialogShowsOnTheUnitAndUndoTakesItBack)
{
    OpenGoods();
    const int name = TextNode("名称");
    ASSERT_GE(name, 0);
    const int other = TextNode("单价");
    ASSERT_GE(other, 0);
    ClickNode(name);
    ClickNode(other);
    const QImage before = CellPicture(name);

    ClickNode(name);
    Form()->SelectUnit(name);
    int seen = 0;
    {
        ModalAnswers answers([&seen](QDialog* d) {
            ++seen;
            Pick(d, 1049, "黑体");
            auto* size = AppTest::DialogControl<QComboBox>(d, 1045);
            ASSERT_NE(size, nullptr);
            size->setEditText("12");
            Pick(d, 1055, "红色");
            Screen::Press(d, "确定");
        });
        ASSERT_TRUE(Screen::Choose(frame, {"格式", "字体..."}));
        Screen::Settle();
    }
    ASSERT_EQ(seen, 1);
    const RunFormat* run = UnitAt(name)->GetCaretRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->font.lfWeight, 700);
    EXPECT_FLOAT_EQ(run->pointSize, 12.0f);
    EXPECT_EQ(run->textColor, RGB(255, 0, 0));
    ClickNode(other);
    const QImage changed = CellPicture(name);
    EXPECT_NE(changed, before);
    ExpectKeptPicture(changed, "font-bold-12-red.png");

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    ClickNode(other);
    EXPECT_EQ(CellPicture(name), before) << "撤消 restores the unit as it was";
}

TEST_F(FieldDialogsScreen, TheFieldTypeDialogSetsBothSelectedUnits)
{
    OpenGoods();
    const int name = FieldNode("名称");
    const int price = FieldNode("单价");
    ASSERT_GE(name, 0);
    ASSERT_GE(price, 0);
    ClickNode(name);
    Form()->SelectUnit(name);
    Form()->SelectUnit(price);
    int seen = 0;
    {
        ModalAnswers answers([&seen](QDialog* d) {
            ++seen;
            Pick(d, 1160, "货币");
            Screen::Press(d, "确定");
        });
        CRect cell;
        int corners[4];
        ASSERT_TRUE(Form()->GetCellRectFromTopLeft(name, &cell, corners));
        view->LogicalToClient(&cell);
        const QString missed =
            Screen::ChooseInContextMenu(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y), {"单元", "设置数据类型..."});
        ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
    }
    ASSERT_EQ(seen, 1);
    for (int node : {name, price}) {
        ClickNode(node);
        EXPECT_EQ(Row("数据类型"), "货币") << node;
    }
}

// 纹理 in the font dialog opens the text-fill sheet on the run's fill; a
// pattern chosen on its 图案 page in red goes into the unit's run and its
// characters show red.
TEST_F(FieldDialogsScreen, APatternFromTheTextureSheetFillsTheUnitsCharacters)
{
    OpenGoods();
    const int name = TextNode("名称");
    const int other = TextNode("单价");
    ASSERT_GE(name, 0);
    ASSERT_GE(other, 0);
    ClickNode(name);
    Form()->SelectUnit(name);
    const QRgb red = qRgb(255, 0, 0);
    ASSERT_EQ(CountNear(CellPicture(name), red), 0);

    QString sheetTitle;
    // The sheet opens from inside the font dialog, so its answers wait there.
    const auto answerSheet = [&sheetTitle](QDialog* d) {
        sheetTitle = d->windowTitle();
        auto* tabs = d->findChild<QTabBar*>();
        EXPECT_NE(tabs, nullptr);
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (Screen::Shown(tabs->tabText(i)) == Screen::Text("图案"))
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
        Screen::Settle();
        // The last pattern shown, in red on white.
        QWidget* swatch = ChildById<QWidget>(d, 1143);
        EXPECT_NE(swatch, nullptr);
        if (swatch)
            QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, swatch->rect().center());
        Pick(d, 1145, "红色");
        Screen::Press(d, "确定");
    };
    {
        ModalAnswers answers([&answerSheet](QDialog* d) {
            {
                ModalAnswers sheet(answerSheet);
                EXPECT_TRUE(Screen::Press(d, "纹理..."));
                EXPECT_EQ(sheet.seen, 1);
            }
            Screen::Press(d, "确定");
        });
        ASSERT_TRUE(Screen::Choose(frame, {"格式", "字体..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(sheetTitle, Screen::Text("字体纹理"));
    const RunFormat* run = UnitAt(name)->GetCaretRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->textFill.kind, kFillPattern);
    EXPECT_EQ(UINT(run->textFill.style), kPatternBitmapIds[19]);
    EXPECT_EQ(COLORREF(run->textFill.color), RGB(255, 0, 0));
    ClickNode(other);
    EXPECT_GT(CountNear(CellPicture(name), red), 0) << "the characters are filled with the red pattern";
}

// 窗口背景... with a bitmap, then a page printed with the page background on:
// the bitmap covers the page outside the form; with the option off the page
// stays white.
TEST_F(FieldDialogsScreen, TheWindowBackgroundIsPrintedAsThePageBackground)
{
    OpenGoods();
    ClickNode(TextNode("名称"));
    const QString picture = m_dir.filePath("back.bmp");
    QImage red(16, 16, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(picture, "BMP"));
    {
        ModalAnswers answers([&picture](QDialog* d) {
            EXPECT_TRUE(Screen::Press(d, "以图像为背景"));
            EXPECT_TRUE(Screen::TypeInto(d, "设置新图像背景", picture.toUtf8().constData()));
            EXPECT_TRUE(Screen::Press(d, "确定"));
        });
        ASSERT_TRUE(Screen::Choose(frame, {"格式", "窗口背景..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
    }
    ASSERT_EQ(doc->GetWindowBackground().ToUtf8(), picture.toStdString());

    ProgramPdfPrinter printer(m_app.get());
    const auto cornerOfPrintedPage = [&](int pageBackground) {
        m_app->m_bPrintPageBk = pageBackground;
        // Else the printer dialog asks before it writes over the last page.
        QFile::remove(QString::fromStdString(printer.pdf.path));
        // The printer dialog's own button that prints.
        ModalAnswers answers([](QDialog* d) {
            auto* buttons = d->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            d->reject();
        });
        EXPECT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        EXPECT_EQ(printer.Read().count, 1);
        const std::string png = m_dir.filePath("page").toStdString();
        RunCommand("pdftoppm -r 18 -f 1 -l 1 -singlefile -png '" + printer.pdf.path + "' '" + png + "'");
        const QImage page(QString::fromStdString(png + ".png"));
        EXPECT_FALSE(page.isNull());
        return page.isNull() ? QRgb(0) : page.pixel(2, 2) & 0xFFFFFF;
    };
    const QRgb printed = cornerOfPrintedPage(1);
    EXPECT_TRUE(qRed(printed) > 240 && qGreen(printed) < 16 && qBlue(printed) < 16) << std::hex << printed;
    EXPECT_EQ(cornerOfPrintedPage(0), 0xFFFFFFu);
}
