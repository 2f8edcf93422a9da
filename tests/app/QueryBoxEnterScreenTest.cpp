// The 查询/查找 box of iOrvane on the example, used as a person does: a
// click into it, the text typed, Enter. A word finds in the form or the
// statistics shown; a select statement opens its records.
#include "app/MainFrame.h"
#include "forms/StatForm.h"
#include "recview/RecordsetView.h"
#include "platform/ui/ComboBoxEx.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class QueryBoxEnterScreenTest : public ExampleProgramTest {
protected:
    // The text typed into the box below the tool bar, then Enter.
    void EnterInQueryBox(const char* text)
    {
        auto* box = qobject_cast<QComboBox*>(frame->GetQueryCombo()->GetWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible()) << "the 查询/查找 box is on the screen";
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        // Keys go where the focus is, as the window system sends them.
        QWidget* typed = QApplication::focusWidget();
        ASSERT_TRUE(typed == box || box->isAncestorOf(typed)) << "the click put the focus into the box";
        QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(typed, Qt::Key_Delete);
        Screen::Type(typed, text);
        QTest::keyClick(typed, Qt::Key_Return);
        Screen::Settle();
    }
};

// A word typed with a form shown moves the cursor to the cell that holds
// it, in another record; with a statistics shown, to the cell of its row.
TEST_F(QueryBoxEnterScreenTest, AWordFindsItsCellInTheShownFormOrStatistics)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 1, 5, 12.5)");
    const struct {
        const char* item;
        const char* word;
        const char* cell;
        bool otherRecord;
    } cases[] = {{"订单", "南湖", "南湖文具", true}, {"商品销量", "7", "7", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenInNavigator(c.item));
        auto* form = dynamic_cast<CRegularForm*>(view->GetBrowseForm());
        ASSERT_NE(form, nullptr) << c.item;
        const int before = form->GetCurrentRecord();
        EnterInQueryBox(c.word);
        EXPECT_TRUE(recorder.boxes.empty()) << c.item << ": " << U(recorder.boxes[0].text);
        int row = 0;
        int column = 0;
        form->GetCurrentCell(&row, &column);
        CString shown;
        form->GetCellTextAtRow(row, column, &shown);
        if (c.otherRecord) {
            EXPECT_NE(form->GetCurrentRecord(), before) << c.item << ": the cursor moved to the match";
        }
        EXPECT_EQ(U(shown), c.cell) << c.item;
        recorder.boxes.clear();
    }
}

// A select statement typed with a form or a statistics shown opens a record
// list of its rows.
TEST_F(QueryBoxEnterScreenTest, ASelectStatementOpensItsRecords)
{
    // Lines to count: a statistics over none opens with a message of its own.
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    for (const char* item : {"订单", "分类销量"}) {
        // Each from a fresh start: the list the one before opened stays out of the way.
        StartOnProject();
        ASSERT_TRUE(OpenInNavigator(item));
        QStringList asked;
        {
            ModalAnswers none([&](QDialog* d) {
                asked << d->windowTitle();
                d->reject();
            });
            EnterInQueryBox("SELECT * FROM 订单 WHERE 订单号 = 1002");
        }
        EXPECT_TRUE(asked.isEmpty()) << item << ": " << asked.join(' ').toStdString();
        EXPECT_TRUE(recorder.boxes.empty()) << item << ": " << U(recorder.boxes[0].text);
        auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
        ASSERT_NE(list, nullptr) << item << ": a record list shows the rows";
        EXPECT_EQ(list->GetRecordCount(), 1) << item;
    }
}

} // namespace
