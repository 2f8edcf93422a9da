// A dictionary set as a person sets it: in the designer on the example with a
// table 字典 of codes and texts, 单元 > 设置字典信息... on 商品's 名称 picks
// 字典, its code and its text field; the project saved and the runtime
// started on it, typing a code into a 名称 cell offers the dictionary's texts
// and Enter takes one.
#include "app/ProgramVariant.h"
#include "app/SimpleInputList.h"
#include "grid/TableForm.h"
#include "tests/ModalAnswers.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QComboBox>
#include <QTest>

#include <string>

namespace {

constexpr int kMaxNameLength = 40;

class DictionaryRoadTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back({"字典",
                                 {{"代码", kFieldText, true}, {"名称", kFieldText}},
                                 {"INSERT INTO [字典] VALUES ('a1', '甲')", "INSERT INTO [字典] VALUES ('b1', '乙')",
                                  "INSERT INTO [字典] VALUES ('b2', '丙')"}});
        ExampleProgramTest::SetUp();
    }
    // Down steps through the box's entries to `text`, as a person's keys do.
    static void Pick(QDialog* d, const char* label, const char* text)
    {
        auto* combo = qobject_cast<QComboBox*>(Screen::Field(d, label));
        ASSERT_NE(combo, nullptr) << label;
        combo->setFocus();
        if (combo->currentIndex() < 0)
            QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != Screen::Text(text); ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), Screen::Text(text)) << label;
        Screen::Settle();
    }
    void Key(UINT key)
    {
        view->SendMessage(WM_KEYDOWN, key, 0);
        Screen::Settle();
    }
};

} // namespace

TEST_F(DictionaryRoadTest, TheDictionarySetInTheDesignerIsOfferedInTheRuntimesCell)
{
    CMainFrame* designer = StartOn(CProgramVariant::Designer(), project);
    ASSERT_NE(designer, nullptr);
    Screen::Settle();
    CZarnView* design = Screen::OpenDesignItem(designer, "商品");
    ASSERT_NE(design, nullptr);
    CTableForm* goods = design->GetDocument()->GetFormList().GetFormAt(0);
    ASSERT_NE(goods, nullptr);
    const int name = Screen::BoundNode(goods, "名称");
    ASSERT_GE(name, 0);
    CRect cell;
    int corners[4];
    ASSERT_TRUE(goods->GetCellRectFromTopLeft(name, &cell, corners));
    design->LogicalToClient(&cell);
    const QPoint centre(cell.CenterPoint().x, cell.CenterPoint().y);
    Screen::Click(design, centre);
    Screen::Settle();
    {
        ModalAnswers answers([](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), Screen::Text("设置字典"));
            Pick(d, "字典(信息源表)", "字典");
            Pick(d, "索引字段", "代码");
            Pick(d, "正文字段", "名称");
            Screen::Press(d, "确定");
        });
        const QString missed = Screen::ChooseInContextMenu(design, centre, {"单元", "设置字典信息..."});
        ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
        ASSERT_EQ(answers.seen, 1);
    }
    ASSERT_TRUE(Screen::Choose(designer, {"文件", "保存"}));
    Screen::Settle();
    // The designer's window goes with it, as when its program ends.
    designer->DestroyWindow();

    StartOnProject();
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, "名称"));
    ASSERT_NE(form->GetActiveUnit(), nullptr);
    Key(VK_END);
    for (int i = 0; i < kMaxNameLength && !form->GetActiveUnit()->GetText().IsEmpty(); ++i)
        Key(VK_BACK);
    view->SendMessage(WM_CHAR, WPARAM('b'), 1);
    Screen::Settle();
    CSimpleInputList* list = ProgramSimpleInputList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsVisible()) << "the code typed offers the dictionary's texts";
    EXPECT_EQ(list->GetEntryCount(), 2);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(U(form->GetActiveUnit()->GetText()), "丙");
}
