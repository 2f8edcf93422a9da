// The trend definition dialog driven as a person would, over a real SQLite
// project database: the x axis offered by the table's keys, typed x lists,
// the refusals that keep the dialog open, the period and its comparisons,
// and trend lines taken from the master table's records.
#include "trend/DlgTrendDef.h"
#include "recview/RecViewForDlg.h"
#include "tests/ModalAnswers.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace design_model;

namespace {

// Drives the trend definition dialog through its own controls and checks what it leaves in its
// public members for the caller. SetUp builds the same tables twice, as real SQLite tables and as
// entries in the design model `doc`, because the dialog takes keys and relations from the model
// and records from the database. A test constructs the dialog, hands ModalAnswers a lambda that
// acts while DoModal is blocking, and reads the results after DoModal returns. Inside the lambda
// the table comes first, since the x axis, y candidates and masters depend on it. UpdateControls
// stands in for the idle step that enables buttons, so it has to run between a change and whatever
// relies on it.
class TrendDefDialogTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "日销", {{"日期", dbDate}, {"店", dbText}, {"金额", dbDouble}, {"件数", dbByte},
                                   {"备注", dbText}});
            // The master table: its rows become the trend lines of 日销 through the relation set
            // below.
            MakeTable(db, "店表", {{"店号", dbText}, {"店名", dbText}});
            MakeTable(db, "流水", {{"编号", dbLong}, {"甲", dbText}, {"乙", dbText}, {"丙", dbText},
                                   {"日期", dbDate}, {"金额", dbDouble}});
            // Eleven records, S1 to S11, one more than the ten trend lines the dialog accepts, so
            // the limit can be reached by walking down the records.
            for (int i = 1; i <= 11; ++i)
                Exec(db, ("INSERT INTO 店表 VALUES ('S" + std::to_string(i) + "', '店')").c_str());
        });
        // The trailing true marks a key field. 日销 has the two-part key 日期 and 店, which is what
        // makes the x axis offer both "日期" and "日期;店".
        AddTable(doc, "日销", {{"日期", kFieldDate, "", 50, true}, {"店", kFieldText, "", 50, true},
                               {"金额", kFieldDouble}, {"件数", kFieldByte}, {"备注", kFieldText}});
        AddTable(doc, "店表", {{"店号", kFieldText, "", 50, true}, {"店名", kFieldText}});
        // 编号 is the sole key here and 日期 is a plain field, so this table suits the tests that type
        // an x list by hand.
        AddTable(doc, "流水", {{"编号", kFieldLong, "", 0, true}, {"甲", kFieldText}, {"乙", kFieldText},
                               {"丙", kFieldText}, {"日期", kFieldDate}, {"金额", kFieldDouble}});
        // Ties 店表.店号 to 日销.店. This makes 店表 the master offered for 日销, and it is why a trend line
        // reads [店]="S1", with the detail table's field name and the master's key value.
        SetRelations(doc, {{"店的日销", "店表", "店号", "日销", "店"}});
    }

    static QComboBox* Combo(QDialog* d, int id) { return ChildById<QComboBox>(d, id); }
    // Picks an entry by its text, as a user would from the open list. A failed assertion leaves
    // this helper but not the calling lambda, which goes on with the old choice.
    static void Choose(QDialog* d, int id, const char* text)
    {
        QComboBox* box = Combo(d, id);
        const int i = box->findText(QString::fromUtf8(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
        // Qt emits activated for a user's pick but not for setCurrentIndex, so it is raised by
        // hand; without it, handlers tied to that signal would not run.
        box->activated(i);
    }
    // Replaces the edit text without choosing a list entry, so the dialog has to work out the
    // fields from the text itself.
    static void TypeX(QDialog* d, const char* text) { Combo(d, CDlgTrendDef::IDC_X_AXIS)->setEditText(QString::fromUtf8(text)); }
    static void SetText(QDialog* d, int id, const char* text)
    {
        ChildById<QLineEdit>(d, id)->setText(QString::fromUtf8(text));
    }
    static std::vector<std::string> Items(QComboBox* box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }
    // As after the idle step that follows typing.
    static void ClickOk(CDlgTrendDef& dlg, QDialog* d)
    {
        // click() does nothing on a disabled button, and OK is disabled while x or y is empty. The
        // refresh lets it see the text just set.
        dlg.UpdateControls();
        ChildById<QAbstractButton>(d, IDOK)->click();
    }
    static void Cancel(QDialog* d) { ChildById<QAbstractButton>(d, IDCANCEL)->click(); }
};

} // namespace

TEST_F(TrendDefDialogTest, TheXAxisOffersTheDateKeyAndAllKeysAndOnlyTheDateGivesDateMode)
{
    CDlgTrendDef dlg(&doc);
    // The lambda has to end the dialog itself, here through Cancel, so that DoModal can return.
    ModalAnswers answers([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "创建走势图");
        EXPECT_EQ(d->findChild<QTabBar*>()->count(), 3);
        EXPECT_EQ(Items(Combo(d, CDlgTrendDef::IDC_TABLE)), (std::vector<std::string>{"日销", "店表", "流水"}));
        EXPECT_EQ(ChildById<QLineEdit>(d, CDlgTrendDef::IDC_TITLE)->text().toStdString(), "走势图");
        Choose(d, CDlgTrendDef::IDC_TABLE, "日销");
        EXPECT_EQ(Items(Combo(d, CDlgTrendDef::IDC_X_AXIS)), (std::vector<std::string>{"日期", "日期;店"}));
        std::vector<std::string> candidates;
        for (int i = 0; i < dlg.YCandidates().GetCount(); ++i) {
            CString text;
            dlg.YCandidates().GetText(i, text);
            candidates.push_back(U(text));
        }
        // 日期 and 店 drop out as keys, 件数 as a byte and 备注 as text, which leaves 金额 as the one field
        // to plot.
        EXPECT_EQ(candidates, (std::vector<std::string>{"金额"})) << "no key, no byte, no text";
        // Choosing the table alone does not start date mode; that waits until the date key is
        // picked as the x axis.
        EXPECT_FALSE(dlg.IsDateMode());
        Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期");
        EXPECT_TRUE(dlg.IsDateMode());
        EXPECT_TRUE(ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_MONTH)->isChecked());
        EXPECT_EQ(Combo(d, CDlgTrendDef::IDC_STATISTIC)->currentText().toStdString(), "累计 Sum");
        EXPECT_EQ(Items(Combo(d, CDlgTrendDef::IDC_MASTER)), (std::vector<std::string>{"店表"}));
        ASSERT_NE(dlg.RecordView(), nullptr);
        EXPECT_EQ(dlg.RecordView()->GetRecordCount(), 11) << "the master's records are offered";
        // The tabs show one page at a time.
        d->findChild<QTabBar*>()->setCurrentIndex(2);
        EXPECT_TRUE(Combo(d, CDlgTrendDef::IDC_MASTER)->isVisible());
        EXPECT_TRUE(dlg.RecordView()->IsWindowVisible());
        EXPECT_FALSE(Combo(d, CDlgTrendDef::IDC_TABLE)->isVisible());
        d->findChild<QTabBar*>()->setCurrentIndex(0);
        EXPECT_FALSE(dlg.RecordView()->IsWindowVisible());
        EXPECT_TRUE(Combo(d, CDlgTrendDef::IDC_TABLE)->isVisible());
        // The full key also contains the date, but it is a list of two fields, so date mode ends
        // and the master list is emptied again.
        Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期;店");
        EXPECT_FALSE(dlg.IsDateMode());
        EXPECT_EQ(Combo(d, CDlgTrendDef::IDC_MASTER)->count(), 0);
        Cancel(d);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(TrendDefDialogTest, ATypedXListIsCutAtSemicolonsThenCommasAndEachNameMustBeAField)
{
    struct Case {
        const char* typed;
        std::vector<std::string> fields;
        // Expected m_bGroupByX: 1 for a list the user typed, 0 when the text equals an entry the
        // dialog offers itself.
        int typedList;
        const char* message;
    } cases[] = {
        {"甲;乙,丙", {"甲", "乙", "丙"}, 1, nullptr},
        {"甲,乙", {"甲", "乙"}, 1, nullptr},
        {"编号", {"编号"}, 0, nullptr}, // the keys' own entry
        {"甲; 乙", {}, 0, "指定的横坐标字段不存在!"},
        {"丁", {}, 0, "指定的横坐标字段不存在!"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the count of one message below belongs to this case
        // alone.
        MessageRecorder messages;
        CDlgTrendDef dlg(&doc);
        bool stayedOpen = false;
        ModalAnswers answers([&](QDialog* d) {
            Choose(d, CDlgTrendDef::IDC_TABLE, "流水");
            TypeX(d, c.typed);
            SetText(d, CDlgTrendDef::IDC_Y_TEXT, "金额");
            ClickOk(dlg, d);
            // An accepted OK hides the dialog, so visibility tells a refusal from a success.
            // Cancel is pressed just for the refusal, which would otherwise keep DoModal waiting.
            stayedOpen = d->isVisible();
            if (stayedOpen)
                Cancel(d);
        });
        const INT_PTR result = dlg.DoModal();
        // Checked for both outcomes: a refused list leaves no fields behind. "甲; 乙" is refused
        // because the blank after the semicolon stays part of the name, and " 乙" is not a field.
        EXPECT_EQ(Utf8(dlg.m_saXFields), c.fields) << c.typed;
        if (c.message) {
            EXPECT_TRUE(stayedOpen) << c.typed;
            ASSERT_EQ(messages.boxes.size(), 1u) << c.typed;
            EXPECT_EQ(U(messages.boxes[0].text), c.message);
            EXPECT_EQ(result, IDCANCEL);
        } else {
            EXPECT_EQ(result, IDOK) << c.typed;
            EXPECT_EQ(Utf8(dlg.m_saXNames), c.fields) << c.typed;
            EXPECT_EQ(dlg.m_bGroupByX, c.typedList) << c.typed;
            EXPECT_EQ(dlg.m_bDateAxis, 0);
            EXPECT_TRUE(messages.boxes.empty()) << c.typed;
        }
    }
}

TEST_F(TrendDefDialogTest, RefusalsNameWhatIsMissingAndKeepTheDialogOpen)
{
    // The first case lacks table, x and y together yet expects one message, about the table: that
    // check comes first and stops the rest. " ; " counts as empty, since nothing remains once it
    // is cut and trimmed.
    struct Case {
        const char* table;
        const char* x;
        const char* y;
        const char* message;
    } cases[] = {
        {nullptr, "", "", "请选择数据表。"},
        {"流水", "", "金额", "请指定横坐标。"},
        {"流水", "甲", "", "请选择纵坐标。"},
        {"流水", "甲", " ; ", "请选择纵坐标。"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        CDlgTrendDef dlg(&doc);
        ModalAnswers answers([&](QDialog* d) {
            if (c.table)
                Choose(d, CDlgTrendDef::IDC_TABLE, c.table);
            TypeX(d, c.x);
            SetText(d, CDlgTrendDef::IDC_Y_TEXT, c.y);
            // OK is disabled at idle for an empty x or y: the handler still refuses.
            dlg.OnOK();
            EXPECT_TRUE(d->isVisible()) << c.message;
            Cancel(d);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(messages.boxes.size(), 1u) << c.message;
        EXPECT_EQ(U(messages.boxes[0].text), c.message);
    }
}

TEST_F(TrendDefDialogTest, YTextsAreSplitAtSemicolonsAndTheStatisticLosesItsWord)
{
    // Unlike x names, y texts lose their surrounding blanks and may be expressions such as 件数*2. A
    // semicolon at the very start does not cut, so ";金额" stays one text. Formats run parallel to
    // fields, with an empty entry where none is given.
    struct Case {
        const char* y;
        std::vector<std::string> fields;
        std::vector<std::string> formats;
        int statistic;
        const char* aggregate;
    } cases[] = {
        {" 金额 ; 件数*2 ", {"金额", "件数*2"}, {"", ""}, 0, "Sum"},
        {";金额", {";金额"}, {""}, 2, "Count"},
        {"金额", {"金额"}, {""}, 6, "StDevP"},
        {"金额", {"金额"}, {""}, 9, ""},
    };
    for (const Case& c : cases) {
        CDlgTrendDef dlg(&doc);
        ModalAnswers answers([&](QDialog* d) {
            Choose(d, CDlgTrendDef::IDC_TABLE, "日销");
            Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期");
            SetText(d, CDlgTrendDef::IDC_Y_TEXT, c.y);
            // The list shows a word before the function name, as in "累计 Sum", and the result keeps
            // just "Sum". Entry 9 yields an empty aggregate.
            Combo(d, CDlgTrendDef::IDC_STATISTIC)->setCurrentIndex(c.statistic);
            ClickOk(dlg, d);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.y;
        EXPECT_EQ(Utf8(dlg.m_saYFields), c.fields) << c.y;
        EXPECT_EQ(Utf8(dlg.m_saYFormats), c.formats) << c.y;
        EXPECT_EQ(U(dlg.m_strAggregate), c.aggregate) << c.y;
        EXPECT_EQ(U(dlg.m_strDateField), "日期");
        EXPECT_EQ(dlg.m_bDateAxis, 1);
        EXPECT_EQ(dlg.m_nGranularity, 1) << "month is chosen with the date";
        EXPECT_TRUE(dlg.m_strWhere.IsEmpty()) << "no period";
    }
}

TEST_F(TrendDefDialogTest, APeriodEnteredBackwardsRunsFromTheEarlierDayAndComparesItsYears)
{
    // The start runs from 00:00:00 and the end to 23:59:59, so both boundary days count in full;
    // dates are written month/day/year. Clues cover both ends too: November 2024 to February 2026
    // by month gives 2024, 2025 and 2026, and 7 to 9 March by hour gives days 7, 8 and 9. clues
    // and names match by index.
    struct Case {
        QDate start, end;
        int granularity;
        bool compare;
        const char* where;
        std::vector<std::string> clues;
        std::vector<std::string> names;
    } cases[] = {
        {QDate(2026, 3, 20), QDate(2026, 3, 10), CDlgTrendDef::IDC_DAY, false,
         "([日期] >=#03/10/2026 00:00:00# AND [日期] <=#03/20/2026 23:59:59#)", {}, {}},
        {QDate(2024, 11, 1), QDate(2026, 2, 1), CDlgTrendDef::IDC_MONTH, true,
         "([日期] >=#11/01/2024 00:00:00# AND [日期] <=#02/01/2026 23:59:59#)",
         {"(Year([日期])=2024)", "(Year([日期])=2025)", "(Year([日期])=2026)"},
         {"2024", "2025", "2026"}},
        {QDate(2026, 3, 9), QDate(2026, 3, 7), CDlgTrendDef::IDC_HOUR, true,
         "([日期] >=#03/07/2026 00:00:00# AND [日期] <=#03/09/2026 23:59:59#)",
         {"(Day([日期])=7)", "(Day([日期])=8)", "(Day([日期])=9)"},
         {"7", "8", "9"}},
    };
    for (const Case& c : cases) {
        CDlgTrendDef dlg(&doc);
        ModalAnswers answers([&](QDialog* d) {
            Choose(d, CDlgTrendDef::IDC_TABLE, "日销");
            Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期");
            SetText(d, CDlgTrendDef::IDC_Y_TEXT, "金额");
            ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_PERIOD)->click();
            EXPECT_TRUE(ChildById<QDateEdit>(d, CDlgTrendDef::IDC_START)->isVisible());
            ChildById<QDateEdit>(d, CDlgTrendDef::IDC_START)->setDate(c.start);
            ChildById<QDateEdit>(d, CDlgTrendDef::IDC_END)->setDate(c.end);
            // The refresh lets the dialog take in the new period before a granularity is picked;
            // the second one, after the pick, settles whether a comparison is offered.
            dlg.UpdateControls();
            ChildById<QAbstractButton>(d, c.granularity)->setChecked(true);
            dlg.UpdateControls();
            auto* compare = ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_COMPARE);
            // Ten days of March by day offer no comparison, while months across years and hours
            // across days do.
            EXPECT_EQ(compare->isEnabled(), c.compare);
            compare->setChecked(c.compare);
            ClickOk(dlg, d);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(U(dlg.m_strWhere), c.where);
        EXPECT_EQ(Utf8(dlg.m_saClues), c.clues);
        EXPECT_EQ(Utf8(dlg.m_saClueNames), c.names);
    }
}

// Seconds need a period of ten days at most, minutes thirty, hours less
// than a year; a longer period takes the choice back to months.
TEST_F(TrendDefDialogTest, FineBucketsNeedAShortPeriod)
{
    CDlgTrendDef dlg(&doc);
    ModalAnswers answers([&](QDialog* d) {
        Choose(d, CDlgTrendDef::IDC_TABLE, "日销");
        Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期");
        auto* second = ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_SECOND);
        dlg.UpdateControls();
        EXPECT_FALSE(second->isEnabled()) << "no period";
        ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_PERIOD)->click();
        ChildById<QDateEdit>(d, CDlgTrendDef::IDC_START)->setDate(QDate(2026, 3, 1));
        // 1 to 10 March is ten days counting both ends, the longest period that still allows
        // seconds.
        ChildById<QDateEdit>(d, CDlgTrendDef::IDC_END)->setDate(QDate(2026, 3, 10));
        dlg.UpdateControls();
        ASSERT_TRUE(second->isEnabled());
        second->setChecked(true);
        // One day more makes eleven: seconds are disabled and the checked choice falls back to
        // month, while minutes and hours remain within their limits.
        ChildById<QDateEdit>(d, CDlgTrendDef::IDC_END)->setDate(QDate(2026, 3, 11));
        dlg.UpdateControls();
        EXPECT_FALSE(second->isEnabled());
        EXPECT_TRUE(ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_MONTH)->isChecked());
        EXPECT_TRUE(ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_MINUTE)->isEnabled());
        EXPECT_TRUE(ChildById<QAbstractButton>(d, CDlgTrendDef::IDC_HOUR)->isEnabled());
        Cancel(d);
    });
    dlg.DoModal();
}

TEST_F(TrendDefDialogTest, TrendLinesComeFromMasterRecordsUpToTen)
{
    MessageRecorder messages;
    CDlgTrendDef dlg(&doc);
    ModalAnswers answers([&](QDialog* d) {
        Choose(d, CDlgTrendDef::IDC_TABLE, "日销");
        Choose(d, CDlgTrendDef::IDC_X_AXIS, "日期");
        dlg.ShowPage(2);
        CRecViewForDlg* records = dlg.RecordView();
        ASSERT_NE(records, nullptr);
        ASSERT_EQ(dlg.Lines().GetColumnCount(), 1);
        dlg.UpdateControls();
        QAbstractButton* add = nullptr;
        // The add button is found by its arrow caption, so changing that caption breaks this
        // lookup.
        for (auto* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QString::fromUtf8("→"))
                add = b;
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isEnabled());
        add->click();
        // The record has not moved, so the second click offers S1 again. It is dropped without a
        // message, as the single box counted further down shows.
        add->click();
        EXPECT_EQ(dlg.Lines().GetItemCount(), 1) << "the same line once";
        EXPECT_EQ(U(dlg.Lines().GetItemText(0, 0)), "([店]=\"S1\")");
        // Ten steps down from S1. The first nine add S2 to S10 and fill the list to ten; the last
        // reaches S11, which is refused with the one message.
        for (int i = 1; i < 11; ++i) {
            records->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
            dlg.AddTrendLine();
        }
        EXPECT_EQ(dlg.Lines().GetItemCount(), 10);
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(U(messages.boxes[0].text), "走势线个数不能大于10。");
        // An edited label is kept as typed.
        dlg.Lines().SetItemText(9, 0, G("([店]=\"自定\")"));
        // RemoveTrendLine works on the list's selected line, so row 0, the S1 line, is selected
        // first.
        dlg.Lines().SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        dlg.RemoveTrendLine();
        EXPECT_EQ(dlg.Lines().GetItemCount(), 9);
        SetText(d, CDlgTrendDef::IDC_Y_TEXT, "金额");
        ClickOk(dlg, d);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The records were shown through the project's database, which stays open.
    EXPECT_TRUE(doc.IsDatabaseOpen());
    ASSERT_EQ(dlg.m_saLines.GetSize(), 9);
    // With S1 gone the rows move up by one: S2 is now first, and the edited label goes from index
    // 9 to 8.
    EXPECT_EQ(U(dlg.m_saLines[0]), "([店]=\"S2\")");
    EXPECT_EQ(U(dlg.m_saLines[8]), "([店]=\"自定\")");
}

TEST_F(TrendDefDialogTest, TheConditionGridWritesTheDescription)
{
    CDlgTrendDef dlg(&doc);
    ModalAnswers answers([&](QDialog* d) {
        Choose(d, CDlgTrendDef::IDC_TABLE, "流水");
        TypeX(d, "甲");
        SetText(d, CDlgTrendDef::IDC_Y_TEXT, "金额");
        dlg.ShowPage(1);
        CGeneralQueryForm& grid = dlg.Grid();
        ASSERT_GT(grid.GetRowCount(), 0);
        // The row is looked up by field name rather than assumed from the table's field order; -1
        // means it was not found.
        int row = -1;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            if (U(grid.GetFieldName(r)) == "甲")
                row = r;
        ASSERT_GE(row, 0);
        grid.SetCellPart(row, 0, CGeneralQueryForm::kOperator, G("="));
        grid.SetCellPart(row, 0, CGeneralQueryForm::kValue, G("x"));
        // The operator and value were set from code, so the grid is told to announce the change
        // before OK collects the condition.
        grid.NotifyChanged();
        ClickOk(dlg, d);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Checks just that the field is named, leaving the description's exact wording free; the whole
    // text is printed on failure.
    EXPECT_NE(U(dlg.m_strCondDescription).find("甲"), std::string::npos) << U(dlg.m_strCondDescription);
}
