// 数据传递... and 数据迁移... in the started runtime on the example: the rows of
// sales.mdb's 订单明细 reach a second SQLite database through the mapping, one
// of them converted by a typed rule.
#include "calc/ExceptionText.h"
#include "calc/VariantText.h"
#include "dialogs/DlgAppToTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QPlainTextEdit>

namespace {

class DataTransferScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        // Two order lines beside the program's own connection.
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project));
        db.Execute(G("INSERT INTO [订单明细] VALUES (1, 1001, 1, 3, 12.5)"));
        db.Execute(G("INSERT INTO [订单明细] VALUES (2, 1001, 2, 5, 6)"));
        db.Close();
        second = CString::FromQString(m_dir.filePath("second.mdb"));
        CDaoDatabase target;
        target.Create(second);
        CDaoTableDef td(&target);
        td.Create(G("明细"));
        td.CreateField(G("明细号"), dbLong, 4);
        td.CreateField(G("数量"), dbLong, 4);
        td.CreateField(G("单价"), dbDecimal, 16);
        td.Append();
        target.Close();
    }
    // A person opens the drop-down list and steps down to `text`.
    static void Pick(QDialog* d, const char* label, const char* text)
    {
        auto* combo = qobject_cast<QComboBox*>(Screen::Field(d, label));
        ASSERT_NE(combo, nullptr) << label;
        combo->setFocus();
        for (int i = 0; i < combo->count() && combo->currentText() != Screen::Text(text); ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), Screen::Text(text));
        Screen::Settle();
    }
    std::string SecondRows()
    {
        CDaoDatabase db;
        db.Open(second, FALSE, TRUE);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G("SELECT [明细号],[数量],[单价] FROM [明细] ORDER BY [明细号]"));
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int i = 0; i < 3; ++i)
                out += U(VariantToText(rs.GetFieldValue(i))) + (i < 2 ? "|" : ";");
        rs.Close();
        db.Close();
        return out;
    }
    CString second;
};

} // namespace

TEST_F(DataTransferScreen, OrderLinesReachASecondDatabaseThroughTheirRules)
{
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        ASSERT_EQ(d->windowTitle(), Screen::Text("数据传递：源数据库之源表--->目标数据库之目标表"));
        ASSERT_TRUE(Screen::TypeInto(d, "目标数据库", second.ToUtf8().c_str()));
        ASSERT_TRUE(Screen::TypeInto(d, "源数据库", ProjectDatabasePath(project).ToUtf8().c_str()));
        Pick(d, "目标表", "明细");
        Pick(d, "源表", "订单明细");
        auto* map = ChildById<QTreeWidget>(d, 1304);
        ASSERT_EQ(map->topLevelItemCount(), 3);
        EXPECT_EQ(map->topLevelItem(0)->text(3), Screen::Text("明细号")) << "same name and kind match at once";
        EXPECT_EQ(map->topLevelItem(2)->text(3), QString()) << "currency does not match a decimal by itself";

        // 单价 from the drop-down of its source cell, with the rule of two decimals.
        Screen::Click(map, map->topLevelItem(2));
        Screen::Settle();
        CWnd* spin = CWnd::FromWidget(map)->GetDlgItem(450);
        ASSERT_TRUE(spin && spin->IsWindowVisible());
        Screen::Click(spin, QPoint(4, 4));
        Screen::Settle();
        QWidget* choices = QApplication::focusWidget();
        ASSERT_NE(choices, nullptr);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(choices, Qt::Key_Down);
        QTest::keyClick(choices, Qt::Key_Return);
        Screen::Settle();
        EXPECT_EQ(map->topLevelItem(2)->text(3), Screen::Text("单价"));
        ASSERT_TRUE(Screen::TypeInto(d, "转换规则", "2"));
        ASSERT_TRUE(Screen::Press(d, "导入"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭")) << "a run that added records closes";
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "数据传递..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_NE(report.find("----------1----------"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  2个记录被导入。"), std::string::npos) << report;
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << "without the rule the decimal refuses: " << report;
    EXPECT_EQ(SecondRows(), "1|3|12.5;2|5|6;");
}

// Dialog 393 on a record list's records standing on their last row: 全部数据
// adds them all.
TEST_F(DataTransferScreen, AllTheDataOfARecordListIsAddedFromItsFirstRecord)
{
    const CString goods = CString::FromQString(m_dir.filePath("goods.mdb"));
    try {
        CDaoDatabase db;
        db.Create(goods);
        CDaoTableDef td(&db);
        td.Create(G("商品"));
        td.CreateField(G("商品号"), dbLong, 4);
        td.CreateField(G("名称"), dbText, 20);
        td.CreateField(G("单价"), dbCurrency, 8);
        td.CreateField(G("库存"), dbLong, 4);
        td.Append();
        for (int i = 11; i <= 13; ++i)
            db.Execute(FormatString(G("INSERT INTO [商品] VALUES (%d, '纸%d', 1.5, 10)").GetString(), i, i));
        db.Close();
    } catch (CDaoException* e) {
        FAIL() << U(GetDaoExceptionText(e, FALSE, TRUE));
    }
    CDaoDatabase db;
    db.Open(goods, FALSE, TRUE);
    CDaoRecordset source(&db);
    source.Open(dbOpenSnapshot, G("SELECT * FROM [商品] ORDER BY [商品号]"), dbReadOnly);
    source.MoveLast();
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        // Whatever fails below, the dialog closes.
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        EXPECT_EQ(d->windowTitle(), Screen::Text("添加到数据表"));
        auto* map = ChildById<QTreeWidget>(d, 1304);
        ASSERT_EQ(map->topLevelItemCount(), 4) << "the first table, 商品, is chosen";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(map->topLevelItem(i)->text(3), map->topLevelItem(i)->text(0));
        ASSERT_TRUE(Screen::Press(d, "添加"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    });
    CDlgAppToTable dialog(view->GetDocument(), &source, nullptr);
    dialog.DoModal();
    source.Close();
    db.Close();
    EXPECT_NE(report.find("指定范围内的记录数:  3个。"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  3个记录被添加。"), std::string::npos) << report;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [商品] WHERE [商品号] > 10"), 3);
}
