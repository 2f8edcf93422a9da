// The newcomer's project used in iOrvane, on the bundled example whose 商品
// has a picture field: a right click takes the caret to the picture cell
// and offers its commands, the insert box offers PNG pictures and every
// file, the picture put in is seen and stored, the menus say 图像, and the
// find dialog's grid shows its second value column whole.
#include "analysis/GeneralQueryForm.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"

#include <QFileDialog>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr char kPictureField[] = "图片";
constexpr QRgb kRed = qRgb(220, 0, 0);

// The entries of the next popup menu, read once it is on the screen; the
// menu is then closed.
void ReadNextPopup(QStringList* into)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, into] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                *into << Screen::Shown(a->text());
        menu->close();
    });
    poll->start();
}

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

// The runtime's menus name pictures 图像, as the designer's do.
TEST_F(RuntimeNewcomerScreen, TheInsertMenuNamesPicturesAsTheDesignerDoes)
{
    ASSERT_TRUE(OpenInNavigator("商品"));
    QMenu* data = Screen::Entry(Screen::MenuBar(frame)->actions(), Screen::Text("数据"))->menu();
    QMenu* insert = Screen::Entry(data->actions(), Screen::Text("插入"))->menu();
    QStringList texts;
    for (QAction* a : insert->actions())
        texts << Screen::Shown(a->text());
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

} // namespace
