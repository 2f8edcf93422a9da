// The record hint set as a person sets it: in the designer on the bundled
// example, 记录提示... on 订单明细's goods key chooses 商品 from the related
// tables it offers; the project saved and opened again keeps the hint.
#include "app/ProgramVariant.h"
#include "tests/ModalAnswers.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ItemPropertiesScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <string>

namespace {

constexpr int kRoadHintAllowed = 1472;
constexpr int kRoadHintTable = 1543;
constexpr int kRoadHintAllFields = 1474;

class RecordHintRoadTest : public ItemPropertiesScreen {
protected:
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
    const FieldDefinition& GoodsDefinition()
    {
        const int goods = FieldNode("商品号");
        EXPECT_GE(goods, 0);
        CUnitField* binding = nullptr;
        Form()->ForEachNode([&](int node, CGridNode& n) {
            if (node == goods)
                binding = n.unit->GetBinding();
        });
        return binding->Definition();
    }
};

} // namespace

TEST_F(RecordHintRoadTest, TheHintSetThroughItsDialogIsKeptWithTheProject)
{
    view = Screen::OpenDesignItem(frame, "订单明细");
    ASSERT_NE(view, nullptr);
    const int goods = FieldNode("商品号");
    ASSERT_GE(goods, 0);
    ClickNode(goods);
    int seen = 0;
    {
        ModalAnswers answers([&seen](QDialog* d) {
            ++seen;
            AppTest::DialogControl<QCheckBox>(d, kRoadHintAllowed)->setChecked(true);
            auto* table = AppTest::DialogControl<QComboBox>(d, kRoadHintTable);
            const int at = table->findText(QString::fromUtf8("商品"));
            ASSERT_GE(at, 0) << "the related table is offered";
            table->setCurrentIndex(at);
            emit table->activated(at);
            AppTest::DialogControl<QRadioButton>(d, kRoadHintAllFields)->setChecked(true);
            Screen::Press(d, "确定");
        });
        CRect cell;
        int corners[4];
        ASSERT_TRUE(Form()->GetCellRectFromTopLeft(goods, &cell, corners));
        view->LogicalToClient(&cell);
        const QString missed =
            Screen::ChooseInContextMenu(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y), {"单元", "记录提示..."});
        ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
    }
    ASSERT_EQ(seen, 1);
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();

    // The designer's window goes with it, as when its program ends.
    frame->DestroyWindow();
    frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Open();
    view = Screen::OpenDesignItem(frame, "订单明细");
    ASSERT_NE(view, nullptr);
    const FieldDefinition& d = GoodsDefinition();
    EXPECT_EQ(d.flag6, 1);
    EXPECT_EQ(U(d.textsJtoO[0]), "商品");
    EXPECT_EQ(U(d.textsJtoO[1]), "商品号");
    EXPECT_EQ(d.intP, 0) << "all fields";
}
