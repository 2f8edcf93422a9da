// A view opened as a record list in iOrvane (查询... on the view, the answer
// as a record list): its columns take the view's own field design, not that
// of the table under it.
#include "analysis/DlgQuery.h"
#include "doc/ZarnDoc.h"
#include "grid/TableForm.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kMasterDetailViewKind = 0x1200;

class RecordListOfViewScreenTest : public ExampleProgramTest {
protected:
    // The view's own design of its 订单 fields, as the designer stores it:
    // 日期 with a format, 客户 taking the user's name from a list of its
    // own that takes no other values; 订单 itself keeps its design.
    void RedesignView()
    {
        CZarnDoc* doc = view->GetDocument();
        ASSERT_EQ(doc->OpenItemByName(CString::FromUtf8("订单及明细"), kMasterDetailViewKind), 1);
        for (int f = 0; f < doc->m_formList.GetCount(); ++f)
            doc->m_formList.GetFormAt(f)->ForEachNode([](int, CGridNode& node) {
                CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
                if (!binding || !binding->IsDefinition() || binding->Definition().tableName != CString::FromUtf8("订单"))
                    return;
                FieldDefinition& d = binding->Definition();
                if (d.fieldName == CString::FromUtf8("日期"))
                    d.format = "yyyy-MM-dd";
                if (d.fieldName == CString::FromUtf8("客户")) {
                    d.autoUser = 1;
                    d.flag1 = 0;
                    binding->InputList().RemoveAll();
                    binding->InputList().AddTail(CString::FromUtf8("西山书局"));
                }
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
    RedesignView();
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
