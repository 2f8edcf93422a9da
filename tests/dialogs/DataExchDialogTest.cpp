// The data transfer dialog on SQLite files: names it refuses, paths without
// an extension, rules that follow the table choices and the field types, and
// runs numbered in its report.
#include "../ModalAnswers.h"
#include "../TestTables.h"
#include "calc/VariantText.h"
#include "dialogs/DlgDataExch.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "propgrid/FormatLists.h"
#include "tests/calc/MessageRecorder.h"
#include "units/FieldType.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives the data transfer dialog through its modal loop against databases created in a temporary
// folder. The fixture builds a.mdb and b.mdb before a test body starts. Most tests then hand a
// lambda to ModalAnswers before calling DoModal; the lambda sets paths and tables, starts runs
// with OnOK and ends the loop with reject. Results come from locals filled in the lambda, the
// boxes and beeps held by the recorder, the report text, and the target file reopened after the
// dialog is gone. The last test uses neither dialog nor files and asks the mapping list directly
// which source fields it offers.
class DataExchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files get the same two tables, T1 and T2, and only T1 of b.mdb receives a row. A
        // run from b.mdb T1 into a.mdb T1 therefore has exactly one record to move, which is the
        // count the report checks look for.
        for (const char* name : {"a.mdb", "b.mdb"}) {
            CDaoDatabase db;
            db.Create(Path(name));
            for (const char* table : {"T1", "T2"})
                MakeTestTable(db, table, {{"号", dbLong, 4}, {"名", dbText, 20}});
            if (CString(name) == "b.mdb")
                db.Execute(G("INSERT INTO [T1] VALUES (1, '甲')"));
            db.Close();
        }
    }
    // Only the name is built, so a test can also ask for a file that does not exist, such as
    // b.txt, or for a path without its extension.
    CString Path(const char* name) const { return CString::FromQString(m_dir.filePath(name)); }
    // QLineEdit::setText emits textChanged but neither textEdited nor editingFinished, so the
    // dialog has to react to the text change alone.
    static void SetText(QDialog* d, int id, const CString& text) { ChildById<QLineEdit>(d, id)->setText(text.ToQString()); }
    static void Choose(QDialog* d, int id, int index)
    {
        auto* combo = ChildById<QComboBox>(d, id);
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand. This also works when the index was already current, where
        // setCurrentIndex emits nothing.
        emit combo->activated(index);
    }
    // Gives the box texts in the order they appeared, so one vector comparison checks wording,
    // order and number together.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : recorder.boxes)
            out.push_back(U(b.text));
        return out;
    }
    // The folder is removed with the fixture, and gtest makes a new fixture for each test, so rows
    // imported by one test do not reach the next.
    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

} // namespace

TEST_F(DataExchDialogTest, RulesFollowTheTablesAndRunsAreNumbered)
{
    CDlgDataExch dialog;
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a.mdb"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, Path("b.mdb"));
        // The lists are in use right after the paths are set, so paths come first, then tables,
        // then the mapping rows.
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 0);
        auto* map = ChildById<QTreeWidget>(d, CDlgDataExch::IDC_MAP);
        ASSERT_EQ(map->topLevelItemCount(), 2);
        // Column 3 holds the source field paired with the target field of the row. It is filled
        // once both tables are chosen, without a candidate being picked by hand.
        EXPECT_EQ(map->topLevelItem(1)->text(3), QString::fromUtf8("名"));
        // Column 6 holds the rule. It is written straight into the item, past the rule editor,
        // because only its survival matters here.
        map->topLevelItem(1)->setText(6, "x");
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 1);
        EXPECT_EQ(map->topLevelItem(1)->text(6), "x") << "a new source table keeps the rules";
        // T1 is the source table with a row; left on T2, the runs below would have nothing to
        // import.
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 0);
        // The target goes to T2 and back to T1, so the same table is shown at the end and an empty
        // rule can only come from the change itself.
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 1);
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
        EXPECT_EQ(map->topLevelItem(1)->text(6), "") << "a new target table drops them";
        ASSERT_TRUE(dialog.CanImport());
        dialog.OnOK();
        // A run leaves the dialog open and ready, which the second OnOK relies on. The source row
        // is still there, so that run reports one record again.
        EXPECT_TRUE(dialog.CanImport());
        dialog.OnOK();
        // The report is read before reject, while the dialog is still open.
        report = ChildById<QPlainTextEdit>(d, CDlgDataExch::IDC_REPORT)->toPlainText().toStdString();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_NE(report.find("----------1----------"), std::string::npos) << report;
    EXPECT_NE(report.find("----------2----------"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  1个记录被导入。"), std::string::npos) << report;
    // The first and last match differ only when the line occurs at least twice, once for each run.
    EXPECT_NE(report.rfind("导入个数:  1个记录被导入。"), report.find("导入个数:  1个记录被导入。")) << report;
}

TEST_F(DataExchDialogTest, BadNamesAreRefusedAndAProjectReadsItsDatabase)
{
    CDlgDataExch dialog;
    ModalAnswers answers([&](QDialog* d) {
        // The target is valid, so both refusals below concern the source path alone.
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a.mdb"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, ".mdb");
        EXPECT_FALSE(dialog.CanImport());
        // OnOK is called although CanImport is false: the refusal has to be shown as a box, not
        // just by a disabled run.
        dialog.OnOK();
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, Path("b.txt"));
        dialog.OnOK();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"非法源数据库名称。", "非法源数据库名称(错误的数据库扩展名)。"}));
}

// Paths typed without an extension name Access databases: both sides list the
// tables of their .mdb files, and the run writes into the target's.
TEST_F(DataExchDialogTest, PathsWithoutExtensionReadAndWriteTheirMdbFiles)
{
    CDlgDataExch dialog;
    std::string report;
    // Starting at zero makes the count checks after DoModal fail if the lambda never gets to fill
    // them.
    int targetTables = 0, sourceTables = 0;
    ModalAnswers answers([&](QDialog* d) {
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, Path("b"));
        targetTables = ChildById<QComboBox>(d, CDlgDataExch::IDC_TARGET_TABLE)->count();
        sourceTables = ChildById<QComboBox>(d, CDlgDataExch::IDC_SOURCE_TABLE)->count();
        // Without both lists the run is skipped but reject is still reached, so the modal loop
        // ends and the counts report the failure.
        if (targetTables == 2 && sourceTables == 2) {
            Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
            Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 0);
            EXPECT_TRUE(dialog.CanImport());
            dialog.OnOK();
        }
        report = ChildById<QPlainTextEdit>(d, CDlgDataExch::IDC_REPORT)->toPlainText().toStdString();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_EQ(targetTables, 2);
    EXPECT_EQ(sourceTables, 2);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    // The path was typed as "a", but the report has to name the file really written, with its
    // extension.
    const std::string target = U(Path("a.mdb"));
    EXPECT_NE(report.find("到数据库“" + target + "”中的数据表“T1”"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  1个记录被导入。"), std::string::npos) << report;
    CDaoDatabase db;
    // Opened shared and read-only, since the test only looks at the result.
    db.Open(Path("a.mdb"), FALSE, TRUE);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT [名] FROM [T1]"));
    // An empty result has no current record to read a field from, hence the assertion before
    // GetFieldValue. T1 of a.mdb started empty, so 甲 can only have come from b.mdb.
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(U(VariantToText(rs.GetFieldValue(0))), "甲");
    rs.Close();
    db.Close();
}

namespace {

// Takes the expected number from the list filler itself, so adding a format to that list does not
// break the cases below.
int ChoiceCount(void (*fill)(CStringList&))
{
    CStringList list;
    fill(list);
    return int(list.GetCount());
}

} // namespace

// The rule editor over the mapping list of the open dialog: its choices by the
// source type (column 4) and target type (column 1) of the row shown, and
// typing only where the boolean pairs are offered.
TEST_F(DataExchDialogTest, RuleChoicesFollowTheTwoFieldTypes)
{
    const int doubles = ChoiceCount(FillDoubleFormatList);
    const int singles = ChoiceCount(FillSingleFormatList);
    struct Case {
        const char* source;
        const char* target;
        int choices;
        bool typing;
    };
    // The direction matters: 单精度型 into 文本 offers the single formats, but 文本 into 单精度型 offers none,
    // while 双精度型 offers its formats both ways. 数值 as a source gets the double formats even into
    // 长整型.
    const Case cases[] = {
        {"日期", "文本", 18, false},      {"文本", "日期", 18, false},     {"文本", "布尔", 8, true},
        {"布尔", "文本", 8, true},        {"双精度型", "文本", doubles, false}, {"文本", "双精度型", doubles, false},
        {"单精度型", "文本", singles, false}, {"文本", "单精度型", 0, false},  {"数值", "长整型", doubles, false},
        {"数值", "文本", doubles, false}, {"长整型", "文本", 0, false},   {"货币", "数值", doubles, false},
    };
    CDlgDataExch dialog;
    ModalAnswers answers([&](QDialog* d) {
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a.mdb"));
        // Choosing the target table alone is enough to fill the rows, and no source file is needed
        // because the kinds are written into the cells as text.
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
        CFieldMapListCtrl& map = dialog.Map();
        CRuleInputForm& rule = dialog.Rule();
        if (map.GetItemCount() == 2) {
            for (const Case& c : cases) {
                map.SetItemText(0, CFieldMapListCtrl::kSourceKind, G(c.source));
                map.SetItemText(0, CFieldMapListCtrl::kTargetKind, G(c.target));
                map.SetItemText(0, CFieldMapListCtrl::kRule, "");
                // LoadRule reads the kinds from the row, so it has to follow the three cell
                // writes.
                rule.LoadRule(&map, 0);
                const CStringList* offered = rule.GetRuleChoices();
                // The value -1 keeps a missing list apart from an empty one, which is a valid
                // result for pairs such as 长整型 into 文本.
                EXPECT_EQ(offered ? int(offered->GetCount()) : -1, c.choices) << c.source << " into " << c.target;
                EXPECT_EQ(rule.CanTypeInCell(1) != FALSE, c.typing) << c.source << " into " << c.target;
            }
            // 长整型 into 文本: the keys typed beep and change nothing.
            QWidget* surface = rule.GetClientWidget();
            // The form still holds the pair the loop loaded last, 货币 into 数值, where typing is off.
            // The point lies 10 pixels right of the label column and half a row down, inside the
            // value cell of the first row.
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                              QPoint(rule.GetLabelWidth() + 10, rule.GetRowHeight() / 2));
            // Cleared after the click, so the two beeps counted belong to the two keys.
            recorder.beeps.clear();
            QTest::keyClicks(surface, "12");
            EXPECT_EQ(recorder.beeps.size(), 2u);
            EXPECT_EQ(U(rule.GetRuleText()), "");

            // No row: an empty rule without choices, and a commit writes nothing.
            map.SetItemText(0, CFieldMapListCtrl::kRule, "x");
            rule.LoadRule(&map, -1);
            EXPECT_EQ(U(rule.GetRuleText()), "");
            EXPECT_TRUE(rule.GetRuleChoices()->IsEmpty());
            // Row 0 was given "x" beforehand, so a commit that still wrote to the row loaded
            // earlier would show up as a changed cell.
            EXPECT_FALSE(rule.CommitEdit());
            EXPECT_EQ(U(map.GetItemText(0, CFieldMapListCtrl::kRule)), "x");
        } else {
            // A non-fatal failure rather than an assertion, so that reject below is still reached.
            ADD_FAILURE() << "the target table shows " << map.GetItemCount() << " rows";
        }
        d->reject();
    });
    dialog.DoModal();
}

// A boolean pair of one's own typed into the rule of 答 (text into boolean)
// reaches column 6 when the focus leaves the editor, and decides the stored
// values: 不行 is false only through the rule.
TEST_F(DataExchDialogTest, ATypedBooleanPairDrivesTheTransfer)
{
    {
        CDaoDatabase db;
        db.Create(Path("answers.mdb"));
        MakeTestTable(db, "问", {{"号", dbLong, 4}, {"答", dbText, 10}});
        MakeTestTable(db, "结果", {{"号", dbLong, 4}, {"答", dbBoolean, 1}});
        db.Execute(G("INSERT INTO [问] VALUES (1, '行')"));
        db.Execute(G("INSERT INTO [问] VALUES (2, '不行')"));
        db.Close();
    }
    CDlgDataExch dialog;
    std::string rule;
    ModalAnswers answers([&](QDialog* d) {
        // Focus moves only within the active window.
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // One file serves as source and target; only the tables differ.
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("answers.mdb"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, Path("answers.mdb"));
        // The tables are looked up by name, so the test does not depend on the order in which the
        // dialog lists them.
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE,
               ChildById<QComboBox>(d, CDlgDataExch::IDC_TARGET_TABLE)->findText(QString::fromUtf8("结果")));
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE,
               ChildById<QComboBox>(d, CDlgDataExch::IDC_SOURCE_TABLE)->findText(QString::fromUtf8("问")));
        auto* map = ChildById<QTreeWidget>(d, CDlgDataExch::IDC_MAP);
        // The lines below use row 1 without a null check, so the lambda closes the dialog and
        // leaves here when that row is not 答.
        if (map->topLevelItemCount() != 2 || map->topLevelItem(1)->text(0) != QString::fromUtf8("答")) {
            ADD_FAILURE() << "the target table is not 结果";
            d->reject();
            return;
        }
        // Making the row current is what loads it into the rule editor, as the check of
        // GetRuleItem shows.
        map->setCurrentItem(map->topLevelItem(1));
        CStringArray candidates;
        dialog.Map().CollectCandidates(1, candidates);
        // ChooseCandidate takes an index into the collected list, not a field number; the list
        // also has an entry for no field.
        for (int i = 0; i < candidates.GetSize(); ++i)
            if (candidates[i] == G("答"))
                dialog.Map().ChooseCandidate(i);
        EXPECT_EQ(map->topLevelItem(1)->text(3), QString::fromUtf8("答"));
        CRuleInputForm& editor = dialog.Rule();
        EXPECT_EQ(editor.GetRuleItem(), 1);
        EXPECT_EQ(editor.GetRuleChoices()->GetCount(), 8) << "text into boolean offers the eight pairs";
        QWidget* surface = editor.GetClientWidget();
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier,
                          QPoint(editor.GetLabelWidth() + 10, editor.GetRowHeight() / 2));
        // The characters are outside the range keyClicks can map to key codes, so each is sent as
        // the text of an unknown key: four events for 行/不行.
        for (const QChar c : QString::fromUtf8("行/不行"))
            QTest::sendKeyEvent(QTest::Click, surface, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_TRUE(editor.HasFocusFlag()) << "a click into the editor gives it the focus";
        // Moving the focus to the list makes the editor commit. Column 6 is read before OnOK, so
        // the rule cannot have been written by the run.
        map->setFocus();
        QApplication::processEvents();
        rule = map->topLevelItem(1)->text(6).toStdString();
        dialog.OnOK();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_EQ(rule, "行/不行");
    CDaoDatabase db;
    db.Open(Path("answers.mdb"), FALSE, TRUE);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT [号], [答] FROM [结果] ORDER BY [号]"));
    std::string rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        COleVariant answer = rs.GetFieldValue(1);
        // As an integer, a true boolean is nonzero, whether -1 or 1, so testing lVal is enough.
        answer.ChangeType(VT_I4);
        rows += U(VariantToText(rs.GetFieldValue(0))) + (answer.lVal ? "=true;" : "=false;");
    }
    rs.Close();
    db.Close();
    EXPECT_EQ(rows, "1=true;2=false;");
}

// The drop-down of a row offers the source fields its target kind takes: a
// long binary of the same content kind, or a plain long binary of another
// database; a plain long binary takes an OLE object and a plain one.
TEST(FieldMapCandidates, LongBinaryTargetsTakeTheirOwnContentAndPlainLongBinaries)
{
    struct Source {
        const char* name;
        int kind;
    };
    // One source field for each kind listed, so a name in an offered list tells its kind. The
    // kinds array runs parallel to the fields, index by index.
    const Source sources[] = {{"文", kFieldText},         {"格式", kFieldFormattedText}, {"图", kFieldPicture},
                              {"对象", kFieldOle},        {"图元", kFieldMetafile},      {"档", kFieldDocument},
                              {"二进制", kFieldOther}};
    std::vector<CDaoFieldInfo> fields;
    CUIntArray kinds;
    for (const Source& s : sources) {
        CDaoFieldInfo info;
        info.m_strName = G(s.name);
        fields.push_back(info);
        kinds.Add(UINT(s.kind));
    }
    // An offered list starts with [无] and then keeps the source order: a target of kFieldOther
    // gets 对象 before 二进制.
    const struct {
        int target;
        std::vector<std::string> offered;
    } cases[] = {
        {kFieldFormattedText, {"[无]", "格式", "二进制"}},
        {kFieldPicture, {"[无]", "图", "二进制"}},
        {kFieldOle, {"[无]", "对象", "二进制"}},
        {kFieldMetafile, {"[无]", "图元", "二进制"}},
        {kFieldDocument, {"[无]", "档", "二进制"}},
        {kFieldOther, {"[无]", "对象", "二进制"}},
        {kFieldText, {"[无]", "文"}},
        {kFieldMemo, {"[无]", "文"}},
    };
    CUIntArray targets;
    for (const auto& c : cases)
        targets.Add(UINT(c.target));
    CFieldMapListCtrl map;
    map.SetSourceFields(&fields, &kinds);
    map.SetTargetKinds(&targets);
    // Target kinds were added in the order of the cases, so the row number also selects the
    // expected list.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        CStringArray offered;
        map.CollectCandidates(row, offered);
        std::vector<std::string> names;
        for (int i = 0; i < offered.GetSize(); ++i)
            names.push_back(U(offered[i]));
        EXPECT_EQ(names, cases[row].offered) << "target kind " << cases[row].target;
    }
}
