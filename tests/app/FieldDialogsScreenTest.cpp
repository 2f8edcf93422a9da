// The designer on the bundled example: the font dialog and the field-type
// dialog opened from their menus on 商品's units, and what the form and the
// property grid show afterwards.
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ItemPropertiesScreen.h"
#include "tests/app/KeptPicture.h"

#include <QComboBox>
#include <QImage>

namespace {

class FieldDialogsScreen : public ItemPropertiesScreen {
protected:
    void OpenGoods()
    {
        view = Screen::OpenDesignItem(frame, "商品");
        ASSERT_NE(view, nullptr);
        ASSERT_GE(doc->m_formList.GetCount(), 1);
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
