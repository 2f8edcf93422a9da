// 数据传递... in the started runtime and designer on the example: the rows of
// sales.mdb's tables reach a second SQLite database through the mapping, with
// rules picked in the rule editor; 添加到 on a record list's records, also
// into the order lines through their stock trigger.
#include "calc/ExceptionText.h"
#include "calc/VariantText.h"
#include "dialogs/DlgAppToTable.h"
#include "dialogs/DropCellList.h"
#include "dialogs/FieldMapListCtrl.h"
#include "forms/ChoiceListWnd.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/TestTables.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QPlainTextEdit>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace {

// What a person does in the transfer dialogs, in either program.
struct TransferDialogUser {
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
    // The row's source cell offers its candidates; keys step to `name`.
    static void PickSource(QTreeWidget* map, int row, const char* name)
    {
        Screen::Click(map, map->topLevelItem(row));
        Screen::Settle();
        auto* list = dynamic_cast<CDropCellList*>(CWnd::FromWidget(map));
        ASSERT_NE(list, nullptr);
        CWnd* spin = list->GetDlgItem(CDropCellList::kSpinId);
        ASSERT_TRUE(spin && spin->IsWindowVisible()) << "row " << row << " offers no source fields";
        Screen::Click(spin, QPoint(4, 4));
        Screen::Settle();
        CChoiceListWnd& choices = list->GetChoiceList();
        ASSERT_TRUE(choices.IsWindowVisible());
        for (int i = 0; i < choices.GetDisplayItems().GetSize() && choices.GetItemLabel(choices.GetHotIndex()) != G(name); ++i)
            Screen::Key(&choices, Qt::Key_Down);
        ASSERT_EQ(U(choices.GetItemLabel(choices.GetHotIndex())), name);
        Screen::Key(&choices, Qt::Key_Return);
        Screen::Settle();
    }
    // The rule editor of the dialog's mapping list.
    static CInputForm* RuleEditor(QDialog* d)
    {
        return dynamic_cast<CInputForm*>(CWnd::FromWidget(Screen::Field(d, "转换规则")));
    }
    // The rows of a query on a database file, fields joined by "|", rows ended by ";".
    static std::string Rows(const CString& path, const char* sql)
    {
        CDaoDatabase db;
        db.Open(path, FALSE, TRUE);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G(sql));
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                const COleVariant value = rs.GetFieldValue(i);
                // A double reads as a person writes it, not in its full precision.
                out += value.vt == VT_R8 ? FormatString("%g", value.dblVal).GetString() : U(VariantToText(value));
                out += i + 1 < rs.GetFieldCount() ? "|" : ";";
            }
        rs.Close();
        db.Close();
        return out;
    }
};

class DataTransferScreen : public ExampleProgramTest, protected TransferDialogUser {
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
        MakeTestTable(target, "明细", {{"明细号", dbLong, 4}, {"数量", dbLong, 4}, {"单价", dbDouble, 8}});
        target.Close();
    }
    std::string SecondRows() { return Rows(second, "SELECT [明细号],[数量],[单价] FROM [明细] ORDER BY [明细号]"); }
    CString second;
};

// The example with an archive of three order lines, two of goods 1 and one
// of goods 2, which are not yet in 订单明细.
class AddToOrderLinesScreen : public DataTransferScreen {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(LineArchive({"INSERT INTO [明细存档] VALUES (11, 1002, 1, 3, 12.5)",
                                             "INSERT INTO [明细存档] VALUES (12, 1002, 2, 4, 6)",
                                             "INSERT INTO [明细存档] VALUES (13, 1002, 1, 5, 12.5)"}));
        DataTransferScreen::SetUp();
    }
    // In the open dialog: 订单明细 as the target (and `source` as the source
    // table when given), every field matched by its own name, then `button`
    // and 关闭; `report` takes what the dialog reported.
    static void IntoOrderLines(QDialog* d, const char* source, const char* button, std::string& report)
    {
        Pick(d, "目标表", "订单明细");
        if (source)
            Pick(d, "源表", source);
        auto* map = ChildById<QTreeWidget>(d, 1304);
        ASSERT_EQ(map->topLevelItemCount(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(map->topLevelItem(i)->text(3), map->topLevelItem(i)->text(0)) << "the same fields match";
        ASSERT_TRUE(Screen::Press(d, button));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    }
    // 打开(栅格) from the navigator's menu of the table.
    void OpenInGrid(const char* table)
    {
        auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
        ASSERT_NE(nav, nullptr);
        QTreeWidgetItem* item = Screen::TreeItem(nav, table);
        ASSERT_NE(item, nullptr) << table;
        Screen::Click(nav, item);
        Screen::Settle();
        Screen::ChooseInNextPopup("打开(栅格)");
        Screen::RightClick(nav, item);
        Screen::Settle();
    }
};

// An archive whose lines take more 墨水 (goods 3, 50 in stock) than there is.
class AddBeyondStockScreen : public AddToOrderLinesScreen {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(LineArchive({"INSERT INTO [明细存档] VALUES (11, 1002, 3, 30, 8.8)",
                                             "INSERT INTO [明细存档] VALUES (12, 1002, 3, 30, 8.8)",
                                             "INSERT INTO [明细存档] VALUES (13, 1002, 3, 1, 8.8)"}));
        DataTransferScreen::SetUp();
    }
};

// The designer started on a fresh copy of the example, beside a second
// database whose tables take the example's orders and a price list.
class DataTransferDesignerScreen : public AppTest::ProgramTest, protected TransferDialogUser {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromQString(m_dir.path());
        ASSERT_TRUE(MakeExampleProject(folder, messages)) << (messages.GetSize() ? messages[0].ToUtf8() : "");
        project = folder + "/" + ExampleProjectName();
        second = folder + "/second";
        CDaoDatabase db;
        db.Create(second + ".mdb");
        MakeTestTable(db, "订单副本", {{"订单号", dbLong, 4}, {"日期", dbText, 30}});
        MakeTestTable(db, "价目", {{"名称", dbText, 20}, {"价", dbText, 20}});
        MakeTestTable(db, "价格", {{"名称", dbText, 20}, {"价", dbDouble, 8}});
        db.Execute(G("INSERT INTO [价目] VALUES ('钢笔', '1,234.50')"));
        db.Close();
        frame = StartOn(CProgramVariant::Designer(), project);
        ASSERT_NE(frame, nullptr);
        Screen::Settle();
    }
    // The target and source tables, then the row's source field and its
    // rule, picked as a person picks them.
    static void MapWithRule(QDialog* d, const char* target, const char* source, int row, const char* field,
                            const char* rule)
    {
        Pick(d, "目标表", target);
        Pick(d, "源表", source);
        auto* map = ChildById<QTreeWidget>(d, 1304);
        ASSERT_GT(map->topLevelItemCount(), row);
        EXPECT_EQ(map->topLevelItem(0)->text(3), map->topLevelItem(0)->text(0)) << "the same name and kind match";
        EXPECT_EQ(map->topLevelItem(row)->text(3), QString()) << "another kind waits to be picked";
        PickSource(map, row, field);
        ASSERT_EQ(map->topLevelItem(row)->text(3), Screen::Text(field));
        CInputForm* editor = RuleEditor(d);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(Screen::PickInGridRow(editor, "规则", rule)) << rule;
    }

    QTemporaryDir m_dir;
    CString project;
    CString second;
    CMainFrame* frame = nullptr;
    MessageRecorder recorder;
};

// The example with a table of pictures and documents, 相册, as the source;
// a second example whose table 图库 names its picture and document fields
// otherwise, as the target.
class PictureTransferScreen : public ExampleProgramTest, protected TransferDialogUser {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(Album());
        ExampleProgramTest::SetUp();
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project));
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, G("SELECT [编号],[图片],[文件] FROM [相册]"));
        for (int i = 0; i < kRecords; ++i) {
            rs.AddNew();
            rs.SetFieldValue(0, COleVariant(LONG(i + 1)));
            const std::string picture = Bytes("GIF89a", i), document = Bytes("%PDF-1.4\n", i + 7);
            rs.SetFieldValue(1, COleVariant(reinterpret_cast<const BYTE*>(picture.data()), ULONG(picture.size())));
            rs.SetFieldValue(2, COleVariant(reinterpret_cast<const BYTE*>(document.data()), ULONG(document.size())));
            rs.Update();
        }
        rs.Close();
        db.Close();
        CStringArray messages;
        const CString folder = CString::FromQString(m_targetDir.path());
        const ExampleExtraTable gallery{"图库",
                                        {{"号", kFieldLong, true}, {"照片", kFieldPicture}, {"附件", kFieldDocument}},
                                        {}};
        ASSERT_TRUE(MakeExampleProject(folder, messages, nullptr, 0, nullptr, 0, &gallery, 1))
            << (messages.GetSize() ? messages[0].ToUtf8() : "");
        target = folder + "/" + ExampleProjectName();
    }
    static ExampleExtraTable Album()
    {
        return {"相册", {{"编号", kFieldLong, true}, {"图片", kFieldPicture}, {"文件", kFieldDocument}}, {}};
    }
    // A file's worth of bytes behind its head: every byte value, zero among them.
    static std::string Bytes(const char* head, int seed)
    {
        constexpr int kBody = 3000;
        std::string bytes = head;
        for (int i = 0; i < kBody; ++i)
            bytes += char((i * 7 + seed) & 0xFF);
        return bytes;
    }
    // Each value of the statement's rows, as SQLite itself reads it from the file.
    static std::vector<std::string> StoredBytes(const CString& path, const char* sql)
    {
        std::vector<std::string> out;
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path.ToUtf8().c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    for (int c = 0; c < sqlite3_column_count(st); ++c) {
                        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, c));
                        out.emplace_back(data ? data : "", size_t(sqlite3_column_bytes(st, c)));
                    }
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return out;
    }
    static constexpr int kRecords = 2;
    QTemporaryDir m_targetDir;
    CString target;
};

} // namespace

TEST_F(DataTransferScreen, OrderLinesReachASecondDatabaseThroughTheMapping)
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
        EXPECT_EQ(map->topLevelItem(2)->text(3), QString()) << "currency does not match a double by itself";
        // 单价 from the drop-down of its source cell; currency into double takes no rule.
        PickSource(map, 2, "单价");
        EXPECT_EQ(map->topLevelItem(2)->text(3), Screen::Text("单价"));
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
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << report;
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
    // The names as they were typed, the example's own goods as they were.
    const CString stored = ProjectDatabasePath(project);
    EXPECT_EQ(Rows(stored, "SELECT [商品号],[名称],[库存] FROM [商品] WHERE [商品号] > 10 ORDER BY [商品号]"),
              "11|纸11|10;12|纸12|10;13|纸13|10;");
    EXPECT_EQ(Rows(stored, "SELECT [商品号],[名称],[库存] FROM [商品] WHERE [商品号] <= 10 ORDER BY [商品号]"),
              "1|钢笔|100;2|笔记本|200;3|墨水|50;");
}

// In the designer, 高级 > 数据传递...: the project typed as the source reads
// its .mdb, the target typed without extension is second.mdb; a date format
// picked for 日期 and a number format picked for the text 价 decide what the
// two runs store.
TEST_F(DataTransferDesignerScreen, PickedRulesDecideWhatTwoRunsStore)
{
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        ASSERT_TRUE(Screen::TypeInto(d, "目标数据库", second.ToUtf8().c_str()));
        ASSERT_TRUE(Screen::TypeInto(d, "源数据库", project.ToUtf8().c_str()));
        EXPECT_EQ(qobject_cast<QComboBox*>(Screen::Field(d, "目标表"))->count(), 3)
            << "the target without extension lists second.mdb's tables";
        MapWithRule(d, "订单副本", "订单", 1, "日期", "yyyy年MM月dd日");
        EXPECT_TRUE(Screen::Press(d, "导入"));
        Screen::Settle();

        ASSERT_TRUE(Screen::TypeInto(d, "源数据库", (second + ".mdb").ToUtf8().c_str()));
        MapWithRule(d, "价格", "价目", 1, "价", "02位小数,千位分隔符");
        EXPECT_TRUE(Screen::Press(d, "导入"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    });
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "数据传递..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_NE(report.find("从数据库“" + U(ProjectDatabasePath(project)) + "”"), std::string::npos) << report;
    EXPECT_NE(report.find("----------2----------"), std::string::npos) << report;
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << report;
    EXPECT_EQ(Rows(second + ".mdb", "SELECT [订单号],[日期] FROM [订单副本] ORDER BY [订单号]"),
              "1001|2026年01月05日;1002|2026年01月09日;");
    EXPECT_EQ(Rows(second + ".mdb", "SELECT [名称],[价] FROM [价格]"), "钢笔|1234.5;");
}

// 数据传递... from the example's 相册 into the second example's 图库: the
// picture and document rows offer the source fields of their own kind, and
// the bytes reach the target's SQLite file as they were stored.
TEST_F(PictureTransferScreen, PicturesAndDocumentsReachTheTargetFileByteForByte)
{
    std::string report;
    std::vector<std::string> offered[2];
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        ASSERT_TRUE(Screen::TypeInto(d, "目标数据库", target.ToUtf8().c_str()));
        ASSERT_TRUE(Screen::TypeInto(d, "源数据库", project.ToUtf8().c_str()));
        Pick(d, "目标表", "图库");
        Pick(d, "源表", "相册");
        auto* map = ChildById<QTreeWidget>(d, 1304);
        ASSERT_EQ(map->topLevelItemCount(), 3);
        EXPECT_EQ(map->topLevelItem(1)->text(1), Screen::Text("图像"));
        auto* list = dynamic_cast<CFieldMapListCtrl*>(CWnd::FromWidget(map));
        ASSERT_NE(list, nullptr);
        for (int row : {1, 2}) {
            CStringArray candidates;
            list->CollectCandidates(row, candidates);
            for (int i = 0; i < candidates.GetSize(); ++i)
                offered[row - 1].push_back(U(candidates[i]));
        }
        PickSource(map, 0, "编号");
        PickSource(map, 1, "图片");
        PickSource(map, 2, "文件");
        ASSERT_TRUE(Screen::Press(d, "导入"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "数据传递..."}));
    Screen::Settle();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"[无]", "图片"})) << "a picture takes a picture";
    EXPECT_EQ(offered[1], (std::vector<std::string>{"[无]", "文件"})) << "a document takes a document";
    EXPECT_NE(report.find("导入个数:  2个记录被导入。"), std::string::npos) << report;
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << report;
    const std::vector<std::string> source =
        StoredBytes(ProjectDatabasePath(project), "SELECT \"图片\", \"文件\" FROM \"相册\" ORDER BY \"编号\"");
    ASSERT_EQ(source.size(), size_t(2 * kRecords));
    EXPECT_EQ(source[0], Bytes("GIF89a", 0)) << "the source holds what was stored";
    EXPECT_EQ(StoredBytes(ProjectDatabasePath(target), "SELECT \"照片\", \"附件\" FROM \"图库\" ORDER BY \"号\""), source);
}

// The archive's lines, listed with 打开(栅格) and added to 订单明细 with
// 数据 > 添加到...: all three are stored, the report says three, and the
// stock trigger took each line's quantity from its goods.
TEST_F(AddToOrderLinesScreen, ThreeArchivedLinesReachTheOrderLinesThroughTheStockTrigger)
{
    OpenInGrid("明细存档");
    auto* list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr) << "打开(栅格) showed no record list";
    ASSERT_EQ(list->GetRecordCount(), 3);
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        ASSERT_EQ(d->windowTitle(), Screen::Text("添加到数据表"));
        IntoOrderLines(d, nullptr, "添加", report);
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "添加到..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    EXPECT_NE(report.find("导入个数:  3个记录被添加。"), std::string::npos) << report;
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << report;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [明细号] > 10"), 3);
    EXPECT_EQ(Stored("SELECT SUM([数量]) FROM [订单明细] WHERE [明细号] > 10"), 12);
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 1"), 92) << "100 less 3 and 5";
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 2"), 196) << "200 less 4";
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 3"), 50);
}

// 数据传递... from the archive into the project's own 订单明细 runs the
// stock trigger of each line, as 添加到 does: the report counts the three
// lines, and each goods' stock and its lines still add up to what they did.
TEST_F(AddToOrderLinesScreen, ATransferIntoTheProjectsOwnLinesRunsTheirStockTrigger)
{
    const auto stockWithLines = [&](int goods) {
        const std::string g = std::to_string(goods);
        const std::string sql = "SELECT 库存 + (SELECT IIf(IsNull(SUM(数量)), 0, SUM(数量)) FROM 订单明细 WHERE 商品号 = "
                                + g + ") FROM 商品 WHERE 商品号 = " + g;
        return Stored(sql.c_str());
    };
    const long before[] = {stockWithLines(1), stockWithLines(2), stockWithLines(3)};
    const std::string path = ProjectDatabasePath(project).ToUtf8();
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        ASSERT_TRUE(Screen::TypeInto(d, "目标数据库", path.c_str()));
        ASSERT_TRUE(Screen::TypeInto(d, "源数据库", path.c_str()));
        IntoOrderLines(d, "明细存档", "导入", report);
    });
    ASSERT_TRUE(Screen::Choose(frame, {"工具", "数据传递..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    EXPECT_NE(report.find("导入个数:  3个记录被导入。"), std::string::npos) << report;
    EXPECT_EQ(report.find("提示信息"), std::string::npos) << report;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [明细号] > 10"), 3);
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 1"), 92) << "100 less 3 and 5";
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 2"), 196) << "200 less 4";
    for (int goods = 1; goods <= 3; ++goods)
        EXPECT_EQ(stockWithLines(goods), before[goods - 1]) << "goods " << goods;
}

// The lines are added; the stock trigger's alarm, raised by the second and
// the third line, reaches the person once when the adding ends.
TEST_F(AddBeyondStockScreen, TheStockAlarmOfAddedLinesIsShown)
{
    OpenInGrid("明细存档");
    ASSERT_NE(dynamic_cast<CRecordsetView*>(frame->GetHostedView()), nullptr);
    std::string report;
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        Pick(d, "目标表", "订单明细");
        ASSERT_TRUE(Screen::Press(d, "添加"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, 1307)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "添加到..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    EXPECT_NE(report.find("导入个数:  3个记录被添加。"), std::string::npos) << report;
    EXPECT_EQ(Stored("SELECT [库存] FROM [商品] WHERE [商品号] = 3"), -11);
    std::vector<std::string> alarms;
    for (const MessageBoxRequest& box : recorder.boxes)
        if (U(box.text).find("库存不足") != std::string::npos)
            alarms.push_back(U(box.text));
    ASSERT_EQ(alarms.size(), 1u) << "one box when the adding ends";
    const std::string& alarm = alarms[0];
    EXPECT_EQ(alarm.find("库存不足"), alarm.rfind("库存不足")) << "told once: " << alarm;
}
