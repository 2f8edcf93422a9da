// iOrvane offscreen on the example: 查询... with 商品 read directly opens the
// table itself; its records then go in the order of one of its indexes, are
// sought through that index, and an edit saved in that order is stored.
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgSeek.h"
#include "analysis/DlgSortByIndex.h"
#include "analysis/SeekQueryForm.h"
#include "forms/DataViewForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/ShownProperties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The index of that name picked in the dialog's list as a person picks it.
bool PickIndex(QDialog* dialog, int listId, const char* name)
{
    auto* indexes = ChildById<QComboBox>(dialog, listId);
    const int at = indexes ? indexes->findText(QString::fromUtf8(name)) : -1;
    if (at < 0)
        return false;
    indexes->setCurrentIndex(at);
    emit indexes->activated(at);
    return true;
}

// A dialog the answer left open is cancelled: the test goes on to its checks.
void AnswerOrCancel(QDialog* dialog, const std::function<void()>& answer)
{
    answer();
    if (dialog->isVisible())
        dialog->reject();
}

class IndexOrderRoadTest : public ExampleProgramTest {
protected:
    // The stock of the goods, an index of its own: 墨水 50, 钢笔 100, 笔记本 200.
    void BeforeStart() override
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        CDaoTableDef goods(&db);
        goods.Open(G("商品"));
        CDaoIndexInfo index;
        index.m_strName = G("库存序");
        index.SetFields({{G("库存"), FALSE}});
        goods.CreateIndex(index);
        goods.Close();
        db.Close();
    }
    // 查询..., 商品 picked in the tree, 直接读表 and not 只读, then 查询.
    CRegularForm* ReadGoodsDirectly()
    {
        ModalAnswers answers([](QDialog* dialog) {
            AnswerOrCancel(dialog, [dialog] {
                auto* tree = ChildById<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
                ASSERT_NE(tree, nullptr);
                QTreeWidgetItem* goods = Screen::TreeItem(tree, "商品");
                ASSERT_NE(goods, nullptr);
                Screen::Click(tree, goods);
                ASSERT_TRUE(Screen::Press(dialog, "直接读表")) << "a table can be read directly";
                QAbstractButton* readOnly = Screen::Button(dialog, "只读");
                ASSERT_NE(readOnly, nullptr);
                if (readOnly->isChecked())
                    Screen::Press(dialog, "只读");
                EXPECT_TRUE(Screen::Press(dialog, "查询")) << "no condition is asked for";
            });
        });
        EXPECT_TRUE(Screen::Choose(frame, {"数据", "查询..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1);
        return view->GetDataView();
    }
    static int CurrentRow(CRegularForm* form)
    {
        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        return row;
    }
    std::string CurrentName(CRegularForm* form)
    {
        CString text;
        form->GetCellTextAtRow(CurrentRow(form), FieldColumn(form, "名称"), &text);
        return U(text);
    }
    // A right click on the current record's 名称 and the entry of that text chosen.
    QString ChooseInRecordMenu(CRegularForm* form, const char* entry)
    {
        CRect cell = form->GetCellRect(CurrentRow(form), FieldColumn(form, "名称"));
        view->LogicalToClient(&cell);
        const CPoint at = cell.CenterPoint();
        return Screen::ChooseInContextMenu(view, QPoint(at.x, at.y), {entry});
    }
};

} // namespace

TEST_F(IndexOrderRoadTest, AGoodsTableReadDirectlyGoesInIndexOrderSeeksAndSaves)
{
    CRegularForm* goods = ReadGoodsDirectly();
    ASSERT_NE(goods, nullptr);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    ASSERT_NE(goods->GetRecordset(), nullptr);
    EXPECT_EQ(goods->GetRecordset()->GetType(), dbOpenTable);

    const ShownProperties shown = ShowPropertiesDialog(frame);
    ASSERT_GE(shown.lines.size(), 2u);
    EXPECT_EQ(shown.lines[0], "数据表，数据表(Table-type recordset)");
    EXPECT_EQ(shown.lines[1], "商品");

    {
        ModalAnswers byStock([](QDialog* dialog) {
            AnswerOrCancel(dialog, [dialog] {
                ASSERT_TRUE(PickIndex(dialog, CDlgSortByIndex::IDC_INDEXES, "库存序"));
                EXPECT_TRUE(Screen::Press(dialog, "确定"));
            });
        });
        EXPECT_EQ(ChooseInRecordMenu(goods, "索引排序..."), QString());
        EXPECT_EQ(byStock.seen, 1);
    }
    ASSERT_TRUE(goods->IsIndexOrderMode());

    std::vector<std::string> walked{CurrentName(goods)};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
        Screen::Settle();
        walked.push_back(CurrentName(goods));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"墨水", "钢笔", "笔记本"}));

    {
        ModalAnswers seek([](QDialog* dialog) {
            AnswerOrCancel(dialog, [dialog] {
                auto* dlg = dynamic_cast<CDlgSeek*>(CWnd::FromWidget(dialog));
                ASSERT_NE(dlg, nullptr);
                ASSERT_TRUE(PickIndex(dialog, CDlgSeek::IDC_INDEXES, "库存序"));
                ASSERT_EQ(dlg->Grid().GetRowCount(), 1);
                dlg->Grid().SetCellPart(0, 0, CGeneralQueryForm::kValue, CString::FromUtf8("100"));
                EXPECT_TRUE(Screen::Press(dialog, "确定"));
            });
        });
        ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
        Screen::Settle();
        EXPECT_EQ(seek.seen, 1);
    }
    EXPECT_EQ(CurrentName(goods), "钢笔");

    // The found record's price typed over and saved by moving on in the order.
    ClickCell(goods, CurrentRow(goods), FieldColumn(goods, "单价"));
    Screen::Key(view, Qt::Key_Home);
    for (int i = 0; i < 8; ++i)
        Screen::Key(view, Qt::Key_Delete);
    TypeText(view, "13.5");
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(StoredText("SELECT CAST(单价 AS TEXT) FROM 商品 WHERE 商品号 = 1"), "13.5");
    EXPECT_EQ(StoredText("SELECT CAST(单价 AS TEXT) FROM 商品 WHERE 商品号 = 2"), "6") << "the other goods stay";
    EXPECT_EQ(StoredText("SELECT CAST(单价 AS TEXT) FROM 商品 WHERE 商品号 = 3"), "8.8");
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
    EXPECT_TRUE(goods->IsIndexOrderMode()) << "the saved record keeps the order";
    EXPECT_EQ(CurrentName(goods), "笔记本");
}
