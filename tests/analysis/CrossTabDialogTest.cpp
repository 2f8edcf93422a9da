// The cross-statistics dialog driven as a person would, over a real SQLite
// project database: the field lists by type, the checks kept consistent,
// the expressions following them, and the statement OK builds running.
#include "analysis/DlgCreateCrossTab.h"
#include "db/UserInfo.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/ModalAnswers.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace design_model;

namespace {

// The two tables are set up twice, as SQLite tables and as entries of the design model in doc. The
// dialog is built from doc, while its statement runs on the database, so names and types must be
// changed in both places together.
class CrossTabDialogTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "销售", {{"部门", dbText}, {"地区", dbText}, {"月份", dbLong}, {"年份", dbLong},
                                   {"金额", dbDouble}, {"备注", dbMemo}});
            MakeTable(db, "机密", {{"编号", dbLong}});
            // The five rows of 年份 2000 cover the months 1, 2 and 3. Grouped by 部门 and 地区 they give
            // 一部/北京 with 150 and 70, 一部/上海 with 30 and 二部/北京 with 20. The 1999 row shares its
            // group and month with that last 20, so without the condition the sum there would be
            // 1019.
            const char* rows[] = {"'一部', '北京', 1, 2000, 100", "'一部', '北京', 1, 2000, 50",
                                  "'一部', '北京', 2, 2000, 70",  "'一部', '上海', 3, 2000, 30",
                                  "'二部', '北京', 2, 2000, 20",  "'二部', '北京', 2, 1999, 999"};
            // Each string is pasted in as a ready list of SQL values, so its order must match the
            // columns named here. 备注 is not named and stays NULL.
            for (const char* r : rows)
                Exec(db, (std::string("INSERT INTO 销售 (部门, 地区, 月份, 年份, 金额) VALUES (") + r + ")").c_str());
        });
        AddTable(doc, "销售", {{"部门", kFieldText}, {"地区", kFieldText}, {"月份", kFieldLong}, {"年份", kFieldLong},
                               {"金额", kFieldDouble}, {"备注", kFieldMemo}});
        AddTable(doc, "机密", {{"编号", kFieldLong}});
    }

    // Reads the list from top to bottom, so the position of a text in the result is the index that
    // SetCheck takes for it.
    static std::vector<std::string> Texts(CListBox& list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            texts.push_back(U(text));
        }
        return texts;
    }
    // One number for each item in list order. Comparing the whole vector also catches a check that
    // should have been cleared elsewhere in the list.
    static std::vector<int> Checks(CCheckListBox& list)
    {
        std::vector<int> checks;
        for (int i = 0; i < list.GetCount(); ++i)
            checks.push_back(list.GetCheck(i));
        return checks;
    }
    static std::string Text(QDialog* dialog, int id) { return ChildById<QLineEdit>(dialog, id)->text().toStdString(); }
    static QAbstractButton* Ok(QDialog* dialog) { return ChildById<QAbstractButton>(dialog, IDOK); }
};

} // namespace

TEST_F(CrossTabDialogTest, ChecksStayConsistentAndOkBuildsAStatementThatRuns)
{
    CDlgCreateCrossTab dlg(&doc);
    // The answers are set up before DoModal, which returns only once the dialog is closed. The
    // lambda works on the open dialog and its last click closes it. An ASSERT in it leaves the
    // lambda, not the test.
    ModalAnswers answers([&](QDialog* dialog) {
        auto* tables = ChildById<QComboBox>(dialog, CDlgCreateCrossTab::IDC_TABLE);
        ASSERT_EQ(tables->count(), 2);
        EXPECT_EQ(tables->currentText().toStdString(), "销售") << "the first table is chosen";
        // Texts, integers and dates group; numbers are counted; a memo is neither.
        EXPECT_EQ(Texts(dlg.RowFields()), (std::vector<std::string>{"部门", "地区", "月份", "年份"}));
        // Both lists hold the same fields, so an index means the same field in each: 2 is 月份 and 3
        // is 年份.
        EXPECT_EQ(Texts(dlg.ColumnFields()), Texts(dlg.RowFields()));
        // This list has its own indexes: 年份 is 1 here but 3 among the rows and columns.
        EXPECT_EQ(Texts(dlg.StatisticFields()), (std::vector<std::string>{"月份", "年份", "金额"}));
        EXPECT_FALSE(Ok(dialog)->isEnabled());

        dlg.RowFields().SetCheck(0, 1); // 部门
        dlg.RowFields().SetCheck(2, 1); // 月份
        // A check set from code is followed by SyncChecks before anything is read, since that call
        // settles conflicts between the lists and rewrites the expressions.
        dlg.SyncChecks();
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_ROW_EXPRESSION), "部门,月份");
        dlg.ColumnFields().SetCheck(2, 1); // 月份 as the column leaves the rows
        dlg.SyncChecks();
        // 月份 was checked in both lists. The newer check wins, so the rows go from {1, 0, 1, 0} to
        // {1, 0, 0, 0} and their expression shrinks from two fields to one.
        EXPECT_EQ(Checks(dlg.RowFields()), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_ROW_EXPRESSION), "部门");
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_COLUMN_EXPRESSION), "月份");
        dlg.ColumnFields().SetCheck(3, 1); // only one column field
        dlg.SyncChecks();
        // Before the call both 月份 and 年份 were checked, {0, 0, 1, 1}. The one just added stays.
        EXPECT_EQ(Checks(dlg.ColumnFields()), (std::vector<int>{0, 0, 0, 1}));
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_COLUMN_EXPRESSION), "年份");
        dlg.RowFields().SetCheck(3, 1); // a row field stops being the column field
        dlg.SyncChecks();
        // The conflict the other way round: 年份 moves to the rows and the column list is left with
        // nothing. The earlier 月份 does not come back, which is why OK is still disabled further
        // down.
        EXPECT_EQ(Checks(dlg.ColumnFields()), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_COLUMN_EXPRESSION), "");
        // The statistic field groups nothing, and there is one.
        dlg.StatisticFields().SetCheck(1, 1); // 年份
        dlg.SyncChecks();
        // The match is by field and not by position: index 1 of the statistic list clears index 3
        // of the rows, as both are 年份.
        EXPECT_EQ(Checks(dlg.RowFields()), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_STAT_EXPRESSION), "Sum(年份)");
        dlg.StatisticFields().SetCheck(2, 1); // 金额
        dlg.SyncChecks();
        EXPECT_EQ(Checks(dlg.StatisticFields()), (std::vector<int>{0, 0, 1}));
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_STAT_EXPRESSION), "Sum(金额)");
        auto* function = ChildById<QComboBox>(dialog, CDlgCreateCrossTab::IDC_FUNCTION);
        function->setCurrentIndex(2);
        // In Qt, setCurrentIndex does not emit activated, which is kept for a choice made by the
        // user. The test emits it itself so that the dialog reacts as it would to a person.
        function->activated(2);
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_STAT_EXPRESSION), "Count(金额)");
        // Back to the first function, because the statement expected at the end uses Sum.
        function->setCurrentIndex(0);
        function->activated(0);
        EXPECT_FALSE(Ok(dialog)->isEnabled()) << "no column expression yet";

        // A typed expression stays until the checks change again.
        dlg.ColumnFields().SetCheck(2, 1);
        // The new check is taken in first. Were the row expression typed before this call, the
        // call would be free to rebuild it from the checks.
        dlg.SyncChecks();
        ChildById<QLineEdit>(dialog, CDlgCreateCrossTab::IDC_ROW_EXPRESSION)->setText(QString::fromUtf8("部门,地区"));
        // No check has changed since the last call, so the typed text must survive. Rebuilt from
        // the checks it would read 部门 alone.
        dlg.SyncChecks();
        EXPECT_EQ(Text(dialog, CDlgCreateCrossTab::IDC_ROW_EXPRESSION), "部门,地区");
        ChildById<QLineEdit>(dialog, CDlgCreateCrossTab::IDC_CONDITION)->setText(QString::fromUtf8("年份=2000"));
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // 地区 was typed and never left checked, so its place in SELECT and GROUP BY shows that the
    // statement is made from the texts of the boxes and not from the checks.
    EXPECT_EQ(U(dlg.m_strQuery), "TRANSFORM Sum(金额) SELECT 部门,地区 FROM 销售 WHERE 年份=2000 GROUP BY 部门,地区 PIVOT 月份");
    CDaoRecordset records(&static_cast<CProjectDatabase*>(doc.GetDatabase())->GetDaoDatabase());
    // SQLite has no TRANSFORM statement of its own, so opening this one also shows that the layer
    // below the record set can carry it out.
    records.Open(dbOpenSnapshot, dlg.m_strQuery);
    EXPECT_EQ(records.GetFieldCount(), 5) << "部门, 地区 and the months 1, 2 and 3";
    EXPECT_FALSE(records.IsEOF());
}

// A table the user holds no right on is not offered; with 外部数据库 and no
// file, OK leaves the dialog open.
TEST_F(CrossTabDialogTest, HiddenTablesAreLeftOutAndAnExternalChoiceNeedsAFile)
{
    // The four arrays describe one object by a shared index, so an entry must be added to all of
    // them. The user is handed to doc below and the test does not delete it.
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_objectNames.Add(G("机密"));
    user->m_objectKinds.Add(0);
    user->m_objectKeys.Add(0);
    user->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
    doc.AddUser(user);
    // The login has to be in place before the dialog lists its tables. Without it, as in the test
    // above, both tables are offered.
    doc.SetLoginUser(G("张三"), TRUE);
    CDlgCreateCrossTab dlg(&doc);
    ModalAnswers answers([&](QDialog* dialog) {
        auto* tables = ChildById<QComboBox>(dialog, CDlgCreateCrossTab::IDC_TABLE);
        ASSERT_EQ(tables->count(), 1);
        EXPECT_EQ(tables->itemText(0).toStdString(), "销售");
        auto* file = ChildById<QLineEdit>(dialog, CDlgCreateCrossTab::IDC_FILE);
        EXPECT_FALSE(file->isEnabled());
        ChildById<QAbstractButton>(dialog, CDlgCreateCrossTab::IDC_EXTERNAL)->click();
        EXPECT_TRUE(file->isEnabled());
        EXPECT_EQ(tables->count(), 0) << "no file named yet";
        EXPECT_EQ(dlg.RowFields().GetCount(), 0);
        // All three expressions are filled so that the lack of a table is the one thing left to
        // hold OK back.
        for (int id : {CDlgCreateCrossTab::IDC_ROW_EXPRESSION, CDlgCreateCrossTab::IDC_COLUMN_EXPRESSION,
                       CDlgCreateCrossTab::IDC_STAT_EXPRESSION})
            ChildById<QLineEdit>(dialog, id)->setText("x");
        dlg.SyncChecks();
        // In Qt a click on a disabled button does nothing, so the check below holds whether OK is
        // disabled or refuses when pressed.
        Ok(dialog)->click();
        EXPECT_TRUE(dialog->isVisible()) << "no table to read";
        // A second click switches the external choice off again, which must bring back the
        // project's list and leave the file box empty.
        ChildById<QAbstractButton>(dialog, CDlgCreateCrossTab::IDC_EXTERNAL)->click();
        EXPECT_EQ(tables->count(), 1) << "the project's tables again";
        EXPECT_TRUE(file->text().isEmpty());
        dialog->reject();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
