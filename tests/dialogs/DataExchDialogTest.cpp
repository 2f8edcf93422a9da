// The data transfer dialog on SQLite files: names it refuses, paths without
// an extension, rules that follow the table choices, and runs numbered
// in its report.
#include "../ModalAnswers.h"
#include "calc/VariantText.h"
#include "dialogs/DlgDataExch.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class DataExchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.mdb", "b.mdb"}) {
            CDaoDatabase db;
            db.Create(Path(name));
            for (const char* table : {"T1", "T2"}) {
                CDaoTableDef td(&db);
                td.Create(table);
                td.CreateField(G("号"), dbLong, 4);
                td.CreateField(G("名"), dbText, 20);
                td.Append();
            }
            if (CString(name) == "b.mdb")
                db.Execute(G("INSERT INTO [T1] VALUES (1, '甲')"));
            db.Close();
        }
    }
    CString Path(const char* name) const { return CString::FromQString(m_dir.filePath(name)); }
    static void SetText(QDialog* d, int id, const CString& text) { ChildById<QLineEdit>(d, id)->setText(text.ToQString()); }
    static void Choose(QDialog* d, int id, int index)
    {
        auto* combo = ChildById<QComboBox>(d, id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& b : recorder.boxes)
            out.push_back(U(b.text));
        return out;
    }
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
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 0);
        auto* map = ChildById<QTreeWidget>(d, CDlgDataExch::IDC_MAP);
        ASSERT_EQ(map->topLevelItemCount(), 2);
        EXPECT_EQ(map->topLevelItem(1)->text(3), QString::fromUtf8("名"));
        map->topLevelItem(1)->setText(6, "x");
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 1);
        EXPECT_EQ(map->topLevelItem(1)->text(6), "x") << "a new source table keeps the rules";
        Choose(d, CDlgDataExch::IDC_SOURCE_TABLE, 0);
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 1);
        Choose(d, CDlgDataExch::IDC_TARGET_TABLE, 0);
        EXPECT_EQ(map->topLevelItem(1)->text(6), "") << "a new target table drops them";
        ASSERT_TRUE(dialog.CanImport());
        dialog.OnOK();
        EXPECT_TRUE(dialog.CanImport());
        dialog.OnOK();
        report = ChildById<QPlainTextEdit>(d, CDlgDataExch::IDC_REPORT)->toPlainText().toStdString();
        d->reject();
    });
    dialog.DoModal();
    EXPECT_NE(report.find("----------1----------"), std::string::npos) << report;
    EXPECT_NE(report.find("----------2----------"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  1个记录被导入。"), std::string::npos) << report;
    EXPECT_NE(report.rfind("导入个数:  1个记录被导入。"), report.find("导入个数:  1个记录被导入。")) << report;
}

TEST_F(DataExchDialogTest, BadNamesAreRefusedAndAProjectReadsItsDatabase)
{
    CDlgDataExch dialog;
    ModalAnswers answers([&](QDialog* d) {
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a.mdb"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, ".mdb");
        EXPECT_FALSE(dialog.CanImport());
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
    int targetTables = 0, sourceTables = 0;
    ModalAnswers answers([&](QDialog* d) {
        SetText(d, CDlgDataExch::IDC_TARGET_PATH, Path("a"));
        SetText(d, CDlgDataExch::IDC_SOURCE_PATH, Path("b"));
        targetTables = ChildById<QComboBox>(d, CDlgDataExch::IDC_TARGET_TABLE)->count();
        sourceTables = ChildById<QComboBox>(d, CDlgDataExch::IDC_SOURCE_TABLE)->count();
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
    EXPECT_TRUE(Boxes().empty()) << Boxes().front();
    const std::string target = U(Path("a.mdb"));
    EXPECT_NE(report.find("到数据库“" + target + "”中的数据表“T1”"), std::string::npos) << report;
    EXPECT_NE(report.find("导入个数:  1个记录被导入。"), std::string::npos) << report;
    CDaoDatabase db;
    db.Open(Path("a.mdb"), FALSE, TRUE);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT [名] FROM [T1]"));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(U(VariantToText(rs.GetFieldValue(0))), "甲");
    rs.Close();
    db.Close();
}
