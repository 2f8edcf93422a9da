// iOrvane offscreen on the example: 查询... with a view chosen in the
// dialog's tree offers the view's fields and opens the statement they make,
// over the view's base or over its related tables joined.
#include "analysis/DlgGeneralQuery.h"
#include "analysis/GeneralQueryForm.h"
#include "app/MainFrame.h"
#include "project/ZarnDoc.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/project/DesignModelSupport.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the query dialog from the menu command to the opened record list. QueryView chooses a
// view, sets one condition and returns what the dialog offered and the statement it made;
// ListColumn then reads the records that the statement brought. The list belongs to the frame, so
// a test has to call QueryView before it looks at the list.
class ViewQueryScreenTest : public ExampleProgramTest {
protected:
    // The field names in the order the dialog showed them, and the statement as the dialog held it
    // after OK.
    struct Answer {
        std::vector<std::string> rows;
        std::string sql;
    };
    // 查询... with `viewName` chosen, `value` put on the row of `field`, the
    // answer opened as a record list.
    Answer QueryView(const char* viewName, const char* field, const char* value)
    {
        Answer answer;
        // Runs while the command below is still waiting for the modal dialog, and fills the answer
        // by reference.
        ModalAnswers answers([&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDlgGeneralQuery*>(CWnd::FromWidget(dialog));
            auto* tree = ChildById<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
            ASSERT_TRUE(dlg && tree);
            // The search goes through all levels of the tree, and the name must occur exactly
            // once, or it wouldn't be clear which item to choose.
            const auto found = tree->findItems(QString::fromUtf8(viewName), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1);
            tree->setCurrentItem(found[0]);
            CGeneralQueryForm& grid = dlg->Grid();
            int row = -1;
            // The loop doesn't stop at the field it looks for, since the caller wants all the
            // names. If the field isn't there, row stays at -1 and the check after the loop names
            // it.
            for (int r = 0; r < grid.GetRowCount(); ++r) {
                answer.rows.push_back(U(grid.GetFieldName(r)));
                if (answer.rows.back() == field)
                    row = r;
            }
            ASSERT_GE(row, 0) << field;
            grid.SetCellPart(row, 0, CGeneralQueryForm::kValue, CString::FromUtf8(value));
            // The value was written straight into the grid, so the change is announced by hand
            // before OK is clicked.
            grid.NotifyChanged();
            auto* asList = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_RECORD_LIST);
            // Clicked only when it isn't chosen yet, as a second click could switch it off.
            if (!asList->isChecked())
                asList->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
            answer.sql = U(dlg->m_strSql);
        });
        Command(Cmd::kQuery);
        // The list may appear some time after the dialog has closed. The wait ends after 100
        // rounds at most, and the tests check for themselves that a list is there.
        for (int i = 0; i < 100 && !frame->GetRecordList(); ++i)
            Screen::WaitIdle();
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1);
        return answer;
    }
    // Gives an empty result when no record list is open.
    std::vector<std::string> ListColumn(int column)
    {
        std::vector<std::string> cells;
        CRecordsetView* list = frame->GetRecordList();
        for (long r = 0; list && r < list->GetRecordCount(); ++r)
            cells.push_back(U(list->GetCellText(r, column)));
        return cells;
    }
};

} // namespace

TEST_F(ViewQueryScreenTest, AViewOnOneTableQueriesThatTable)
{
    const Answer answer = QueryView("订单及明细", "客户", "南湖文具");
    // Guards the range of three names taken below; the view may offer further fields after them.
    ASSERT_GE(answer.rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(answer.rows.begin(), answer.rows.begin() + 3),
              (std::vector<std::string>{"订单号", "客户", "日期"}));
    EXPECT_EQ(answer.sql, "SELECT [订单号],[客户],[日期] FROM [订单] WHERE ([客户]= \"南湖文具\")");
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRecordCount(), 1);
}

// The example's relation of goods to order lines joins a view over both.
TEST_F(ViewQueryScreenTest, AViewOverRelatedTablesJoinsThem)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1002, 1, 4, 12.5)");
    design_model::AddView(*view->GetDocument(), "商品销售",
                          design_model::ViewBlob("", {{"商品.名称", kFieldText, {}, {}},
                                                      {"订单明细.数量", kFieldLong, {}, {}}}));
    const Answer answer = QueryView("商品销售", "商品.名称", "钢笔");
    EXPECT_EQ(answer.rows, (std::vector<std::string>{"商品.名称", "订单明细.数量"}));
    // The last term comes from the relation between the tables and not from the value typed.
    // Without it 钢笔 would be paired with all three lines, and the list would have three rows
    // instead of two.
    EXPECT_EQ(answer.sql, "SELECT [商品].[名称],[订单明细].[数量] FROM [商品],[订单明细] WHERE ([商品].[名称]= "
                          "\"钢笔\") AND ([商品].[商品号] = [订单明细].[商品号])");
    ASSERT_NE(frame->GetRecordList(), nullptr);
    EXPECT_EQ(ListColumn(0), (std::vector<std::string>{"钢笔", "钢笔"}));
    EXPECT_EQ(ListColumn(1), (std::vector<std::string>{"2", "4"})) << "the lines of 钢笔 only";
}
