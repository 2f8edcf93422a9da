// A view opened as a record list in iOrvane (查询... on the view, the answer
// as a record list): its columns take the view's own field design, not that
// of the table under it.
#include "analysis/DlgQuery.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMasterDetailViewKind = 0x1200;

class RecordListOfViewScreenTest : public ExampleProgramTest {
protected:
    // The view's own design of its fields, as the designer stores it, with
    // `change` made to the design of each field of `table`.
    void RedesignView(const char* table, const std::function<void(CUnitField&)>& change)
    {
        CZarnDoc* doc = view->GetDocument();
        ASSERT_EQ(doc->OpenItemByName(CString::FromUtf8("订单及明细"), kMasterDetailViewKind), 1);
        for (int f = 0; f < doc->GetFormList().GetCount(); ++f)
            doc->GetFormList().GetFormAt(f)->ForEachNode([&](int, CGridNode& node) {
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (binding && binding->IsDefinition() && binding->Definition().tableName == CString::FromUtf8(table))
                    change(*binding);
            });
        ASSERT_TRUE(doc->CommitCurrentForm(0));
        doc->ResetCurrentItem();
    }
    // 查询... on the view from the navigator, its answer a record list.
    CRecordsetView* QueryViewAsList()
    {
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, "订单及明细") : nullptr;
        if (!item) {
            ADD_FAILURE() << "the navigator lists no 订单及明细";
            return nullptr;
        }
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText("[订单号]>0");
            auto* readOnly = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_READ_ONLY);
            if (readOnly->isChecked())
                readOnly->click();
            auto* asList = ChildById<QAbstractButton>(dialog, CDlgQuery::IDC_RECORD_LIST);
            if (!asList->isChecked())
                asList->click();
            Screen::Press(dialog, "查询");
        });
        Screen::Click(nav, item);
        Screen::Settle();
        Screen::ChooseInNextPopup("查询...");
        Screen::RightClick(nav, item);
        for (int i = 0; i < 100 && !frame->GetRecordList(); ++i)
            Screen::WaitIdle();
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1) << "查询... opened no dialog";
        return frame->GetRecordList();
    }
    int ColumnTitled(CRecordsetView* list, const char* title)
    {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (list->GetColumnTitle(c).ToUtf8() == title)
                return c;
        ADD_FAILURE() << "no column " << title;
        return 0;
    }
};

std::vector<std::string> Entries(const CStringList* list)
{
    std::vector<std::string> out;
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        out.push_back(list->GetNext(p).ToUtf8());
    return out;
}

} // namespace

TEST_F(RecordListOfViewScreenTest, ColumnsTakeTheViewsOwnFieldDesign)
{
    // 日期 with a format, 客户 taking the user's name from a list of its own
    // that takes no other values.
    RedesignView("订单", [](CUnitField& binding) {
        FieldDefinition& d = binding.Definition();
        if (d.fieldName == CString::FromUtf8("日期"))
            d.format = "yyyy-MM-dd";
        if (d.fieldName == CString::FromUtf8("客户")) {
            d.autoUser = 1;
            d.flag1 = 0;
            binding.InputList().RemoveAll();
            binding.InputList().AddTail(CString::FromUtf8("西山书局"));
        }
    });
    CRecordsetView* list = QueryViewAsList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRecordCount(), 2);
    const int date = ColumnTitled(list, "日期");
    const int customer = ColumnTitled(list, "客户");
    EXPECT_EQ(list->GetColumnFormat(date).ToUtf8(), "yyyy-MM-dd");
    EXPECT_EQ(list->GetUserNameField(), list->FieldOfColumn(customer));
    EXPECT_TRUE(list->IsChoiceOnly(customer)) << "the view's list takes no other values, the table's does";
    EXPECT_EQ(Entries(list->GetColumnChoices(customer)), (std::vector<std::string>{"西山书局"}));
}

// A view whose design says 客户 is a number while the table stores text: the
// list says so when it opens and takes no typing, so the file keeps the text.
TEST_F(RecordListOfViewScreenTest, AViewFieldOfAnotherKindLeavesTheListReadOnly)
{
    RedesignView("订单", [](CUnitField& binding) {
        if (binding.Definition().fieldName == CString::FromUtf8("客户"))
            binding.Definition().fieldKind = kFieldLong;
    });
    std::string shown;
    const CMsgBatch::DetailsPresenter previous =
        CMsgBatch::SetDetailsPresenter([&](const CString& texts, const CString& details) { shown = U(texts + details); });
    CRecordsetView* list = QueryViewAsList();
    CMsgBatch::SetDetailsPresenter(previous);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(shown.find("类型不匹配。你无法通过本记录列表更新数据。"), std::string::npos) << shown;
    EXPECT_NE(shown.find("视图“订单及明细”中某字段"), std::string::npos) << shown;
    EXPECT_NE(shown.find("该字段名为：“订单.客户”"), std::string::npos) << shown;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        EXPECT_EQ(list->GetEditUnit(c), nullptr) << U(list->GetColumnTitle(c));

    const int customer = ColumnTitled(list, "客户");
    for (int c = list->GetCurrentColumn(); c < customer; ++c)
        SendKey(list, Qt::Key_Right);
    TypeText(list, "X");
    SendKey(list, Qt::Key_Down);
    Screen::Settle();
    EXPECT_FALSE(list->HasPendingEdits());
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 客户 = 'X'"), 0);
}

// 折扣, a double of 订单, whose design in the view names no format (as a
// design made before types had their formats does): the list shows it as a
// double shows by default, in decimals, not as an exponent.
class DoubleWithoutFormatScreenTest : public RecordListOfViewScreenTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"订单", "折扣", kFieldDouble}};
        RecordListOfViewScreenTest::SetUp();
    }
};

TEST_F(DoubleWithoutFormatScreenTest, ADoubleWithoutFormatShowsInDecimals)
{
    Execute("UPDATE [订单] SET [折扣] = 25000000000000000 WHERE [订单号] = 1001");
    RedesignView("订单", [](CUnitField& binding) {
        if (binding.Definition().fieldName == CString::FromUtf8("折扣"))
            binding.Definition().format.Empty();
    });
    CRecordsetView* list = QueryViewAsList();
    ASSERT_NE(list, nullptr);
    const int discount = ColumnTitled(list, "折扣");
    ASSERT_TRUE(list->GetColumnFormat(discount).IsEmpty()) << "the view names no format";
    EXPECT_EQ(U(list->GetCellText(0, discount)), "25000000000000000.00");
}
