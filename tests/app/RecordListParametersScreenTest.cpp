// A saved query with a parameter, opened from the navigator of the running
// program on a copy of the example: its value typed into the parameter
// dialog, the record list shows only the matching records and keeps the
// value when sorted and refreshed through its menus.
#include "analysis/GeneralQueryForm.h"
#include "platform/dao/DaoQueryDef.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/project/DesignModelSupport.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

class RecordListParametersScreenTest : public ExampleProgramTest {
protected:
    // A stored query and the design query of the same name that the
    // navigator lists for it.
    void AddStoredQuery(const char* name, const char* sql)
    {
        CZarnDoc* doc = view->GetDocument();
        CDaoQueryDef query(&doc->GetDatabase()->GetDaoDatabase());
        query.Create(G(name), G(sql));
        query.Append();
        design_model::AddQueryRow(*doc, {name, "", "", sql, "", "", "0", ""});
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    }
    // A double click on the navigator's item; the list shown afterwards.
    CRecordsetView* OpenFromNavigator(const char* name)
    {
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, name) : nullptr;
        if (!item)
            return nullptr;
        Screen::Click(nav, item);
        Screen::Settle();
        Screen::DoubleClick(nav, item);
        for (int i = 0; i < 100 && !dynamic_cast<CRecordsetView*>(frame->GetHostedView()); ++i)
            Screen::WaitIdle();
        Screen::Settle();
        return dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    }
    static CGeneralQueryForm* GridOf(QDialog* dialog)
    {
        CWnd* owner = CWnd::FromWidget(dialog);
        return owner ? dynamic_cast<CGeneralQueryForm*>(owner->GetDlgItem(CGeneralQueryForm::kControlId)) : nullptr;
    }
    // Types `value` into the parameter dialog's one row (named `name` when
    // given) and presses 确定.
    static std::function<void(QDialog*)> TypeParameter(const char* value, const char* name = nullptr)
    {
        return [value, name](QDialog* dialog) {
            CGeneralQueryForm* grid = GridOf(dialog);
            if (!grid || grid->GetRowCount() != 1) {
                ADD_FAILURE() << "no parameter row";
                dialog->reject();
                return;
            }
            if (name) {
                EXPECT_EQ(U(grid->GetFieldName(0)), name);
            }
            const CPoint cell = grid->CellRect(0, 2).CenterPoint();
            Screen::Click(grid, QPoint(cell.x, cell.y));
            TypeText(grid, value);
            Screen::Press(dialog, "确定");
        };
    }
    static std::vector<std::string> Names(CRecordsetView* list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetRecordCount(); ++row)
            names.push_back(U(list->GetCellText(row, 1)));
        return names;
    }
    void ChooseInListMenu(CRecordsetView* list, const char* item)
    {
        Screen::ChooseInNextPopup(item);
        CPoint at = list->CurrentCellClientRect().CenterPoint();
        list->ClientToScreen(&at);
        list->SendMessage(WM_CONTEXTMENU, WPARAM(list->GetSafeHwnd()), MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
    }
};

TEST_F(RecordListParametersScreenTest, AStoredQueryAsksItsValueAndKeepsItWhenSortedAndRefreshed)
{
    AddStoredQuery("库存下限", "PARAMETERS [最少] Long; SELECT * FROM 商品 WHERE 库存 >= [最少]");
    std::string asked;
    ModalAnswers answers([&](QDialog* dialog) {
        asked = dialog->windowTitle().toStdString();
        CGeneralQueryForm* grid = GridOf(dialog);
        if (!grid || grid->GetRowCount() != 1) {
            ADD_FAILURE() << "no parameter row";
            dialog->reject();
            return;
        }
        EXPECT_EQ(U(grid->GetFieldName(0)), "最少");
        const CPoint cell = grid->CellRect(0, 2).CenterPoint();
        Screen::Click(grid, QPoint(cell.x, cell.y));
        TypeText(grid, "100");
        Screen::Press(dialog, "确定");
    });
    CRecordsetView* list = OpenFromNavigator("库存下限");
    ASSERT_NE(list, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(asked, "库存下限");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"钢笔", "笔记本"})) << "墨水 has 50";

    list->SetCurrentCell(0, 3);
    ChooseInListMenu(list, "降序排列");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"笔记本", "钢笔"}));
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "刷新"}));
    Screen::Settle();
    EXPECT_EQ(Names(list).size(), 2u) << "the value stays bound";
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// A design query whose custom condition names a parameter asks its value
// and binds it to the statement, which is run as written.
TEST_F(RecordListParametersScreenTest, ADesignQueryAsksTheValueOfItsParameter)
{
    CZarnDoc* doc = view->GetDocument();
    design_model::AddQueryRow(*doc, {"某号商品", "", "", "select * from 商品 where 商品号 = [号]", "<P>DIGI:号</P>", "", "0", ""});
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    ModalAnswers answers(TypeParameter("3", "号"));
    CRecordsetView* list = OpenFromNavigator("某号商品");
    ASSERT_NE(list, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(answers.seen, 1);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"墨水"}));
}

// Back in the history, a query's list comes again with the value typed
// when it was opened, bound as before, without asking it again, and a sort
// keeps it: a design query's named parameter and a stored query's.
TEST_F(RecordListParametersScreenTest, TheHistoryReopensAQueryWithItsParameterValue)
{
    CZarnDoc* doc = view->GetDocument();
    design_model::AddQueryRow(*doc, {"某号商品", "", "", "select * from 商品 where 商品号 = [号]", "<P>DIGI:号</P>", "", "0", ""});
    design_model::AddQueryRow(*doc, {"全部商品", "", "", "select * from 商品", "", "", "0", ""});
    AddStoredQuery("库存下限", "PARAMETERS [最少] Long; SELECT * FROM 商品 WHERE 库存 >= [最少]");
    struct Case {
        const char* query;
        const char* value;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"某号商品", "3", {"墨水"}},
        {"库存下限", "100", {"钢笔", "笔记本"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ModalAnswers answers(TypeParameter(c.value));
        CRecordsetView* list = OpenFromNavigator(c.query);
        ASSERT_NE(list, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        ASSERT_EQ(Names(list), c.names);
        list = OpenFromNavigator("全部商品");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(Names(list).size(), 3u);
        ASSERT_EQ(answers.seen, 1);

        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "前一查询"}));
        Screen::Settle();
        list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(answers.seen, 1) << "the value is not asked again";
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        EXPECT_EQ(Names(list), c.names);
        list->SetCurrentCell(0, 1);
        ChooseInListMenu(list, "降序排列");
        EXPECT_EQ(Names(list).size(), c.names.size()) << "sorted with the value still bound";
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    }
}

// 取消 in the parameter dialog opens nothing.
TEST_F(RecordListParametersScreenTest, CancellingTheParameterDialogOpensNothing)
{
    AddStoredQuery("库存下限", "PARAMETERS [最少] Long; SELECT * FROM 商品 WHERE 库存 >= [最少]");
    ModalAnswers answers([](QDialog* dialog) { Screen::Press(dialog, "取消"); });
    CRecordsetView* list = OpenFromNavigator("库存下限");
    EXPECT_EQ(answers.seen, 1);
    EXPECT_TRUE(!list || !list->GetRecordset()) << "no records shown";
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

} // namespace

// A stored query's list sorted through its menu, left for another item and
// opened again from the navigator, shows its rows in the order it was left in.
TEST_F(RecordListParametersScreenTest, AStoredQuerysListReopensInItsOrder)
{
    AddStoredQuery("全部商品", "SELECT * FROM 商品 ORDER BY 商品号");
    CRecordsetView* list = OpenFromNavigator("全部商品");
    ASSERT_NE(list, nullptr) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    const std::vector<std::string> own = Names(list);
    ASSERT_GE(own.size(), 2u);
    list->SetCurrentCell(0, 1);
    ChooseInListMenu(list, "降序排列");
    const std::vector<std::string> sorted = Names(list);
    ASSERT_NE(sorted, own);

    ASSERT_TRUE(OpenInNavigator("订单"));
    list = OpenFromNavigator("全部商品");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list), sorted) << "the order it was left in";
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}
