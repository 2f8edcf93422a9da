// The record hint set as a person sets it: in the designer on the bundled
// example, 记录提示... on 订单明细's goods key chooses 商品 from the related
// tables it offers; the project saved and opened again keeps the hint.
#include "app/ProgramVariant.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ItemPropertiesScreen.h"
#include "tests/app/RecordHintDesigner.h"

#include <string>

namespace {

using RecordHintRoadTest = ItemPropertiesScreen;

} // namespace

TEST_F(RecordHintRoadTest, TheHintSetThroughItsDialogIsKeptWithTheProject)
{
    view = Screen::OpenDesignItem(frame, "订单明细");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Screen::SetRecordHint(view, Form(), "商品号", "商品"));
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
    const CUnitField* goods = Binding(Screen::BoundNode(Form(), "商品号"));
    ASSERT_NE(goods, nullptr);
    const FieldDefinition& d = goods->Definition();
    EXPECT_EQ(d.flag6, 1);
    EXPECT_EQ(U(d.textsJtoO[0]), "商品");
    EXPECT_EQ(U(d.textsJtoO[1]), "商品号");
    EXPECT_EQ(d.intP, 0) << "all fields";
}
