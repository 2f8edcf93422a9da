// The record-set browser over a real SQLite project database: a query of a
// table related to the master's is a detail list whose new row carries the
// master's keys, locked; a query marked read-only, or one with no master,
// takes no typing; the tool bar follows the list; the hint's placeholders
// take the row's texts with their quotes doubled inside quoted texts.
#include "forms/RecordsetBrowser.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/UiConstants.h"
#include "recview/DlgRecordsetBrowser.h"
#include "recview/RecListForm.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace design_model;

namespace {

// Drives the browser as a person would, by window messages to an open modal dialog, and checks
// both the list and the stored rows. SetUp puts the same two tables into the database and the
// design model, relates them and opens a master recordset. Browse shows the dialog, hands it to
// the test's callback and closes it, so a check made after Browse returns sees what was left in
// the database. The installed browser is state shared beyond the fixture, so TearDown puts the
// earlier one back.
class RecordsetBrowserTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "单", {{"单号", dbLong}, {"客户", dbText}});
            MakeTable(db, "行", {{"行号", dbLong}, {"单号", dbLong}, {"品", dbText}, {"数", dbLong}});
            Exec(db, "INSERT INTO 单 VALUES (7, '甲')");
            Exec(db, "INSERT INTO 行 VALUES (1, 7, '笔', 2)");
            // Stored as O'N"x: one quote of each kind, which the placeholder test needs.
            Exec(db, "INSERT INTO 行 VALUES (2, 7, 'O''N\"x', 1)");
        });
        AddTable(doc, "单", {{"单号", kFieldLong, "", 0, true}, {"客户", kFieldText}});
        AddTable(doc, "行", {{"行号", kFieldLong, "", 0, true}, {"单号", kFieldLong}, {"品", kFieldText},
                             {"数", kFieldLong}});
        SetRelations(doc, {{"单的行", "单", "单号", "行", "单号"}});
        // Clearing the hook returns the browser set before. This has to come before the install,
        // or TearDown would restore the one installed here.
        previous = SetRecordsetBrowser({});
        InstallRecordsetBrowser();
        // 单 has a single row, so the master stands on 单号 7, the key a new detail row takes.
        master.reset(doc.GetDatabase()->OpenRecordset(dbOpenDynaset, G("SELECT * FROM [单]"), 0, nullptr, nullptr));
    }
    void TearDown() override
    {
        master.reset();
        SetRecordsetBrowser(previous);
    }

    // The browser on `sql` handed to `look`, then closed.
    void Browse(const char* sql, bool withMaster, const std::function<void(CDlgRecordsetBrowser&)>& look)
    {
        // The handler must exist before the dialog is shown, because ShowRecordsetBrowser returns
        // only once the dialog closes. A failed ASSERT inside look leaves look alone, so reject
        // still runs and the test cannot hang.
        ModalAnswers answers([&](QDialog* dialog) {
            auto* browser = dynamic_cast<CDlgRecordsetBrowser*>(CWnd::FromWidget(dialog));
            EXPECT_NE(browser, nullptr);
            if (browser && browser->GetList())
                look(*browser);
            dialog->reject();
        });
        RecordsetBrowserRequest request;
        request.doc = &doc;
        request.sql = G(sql);
        request.master = withMaster ? master.get() : nullptr;
        ShowRecordsetBrowser(request);
        // With no dialog shown, the expectations in look would never run and the test would pass
        // without checking anything.
        ASSERT_EQ(answers.seen, 1);
    }
    static void Type(CRecListForm& list, const char* text)
    {
        // One WM_CHAR for each byte; the BYTE cast keeps a byte above 127 from being sign-extended
        // in WPARAM.
        for (const char* c = text; *c; ++c)
            list.SendMessage(WM_CHAR, WPARAM(BYTE(*c)), 1);
    }
    static bool Enabled(CDlgRecordsetBrowser& browser, UINT command)
    {
        // Button states are brought up to date first, so the answer reflects the list as it is
        // now.
        browser.UpdateToolBar();
        CToolBar& bar = browser.GetToolBar();
        return !(bar.GetButtonStyle(bar.CommandToIndex(command)) & TBBS_DISABLED);
    }
    long Count(const char* where)
    {
        std::unique_ptr<CDaoRecordset> rs(doc.GetDatabase()->OpenRecordset(
            dbOpenSnapshot, G((std::string("SELECT COUNT(*) FROM [行] WHERE ") + where).c_str()), 0, nullptr, nullptr));
        COleVariant v = rs->GetFieldValue(0);
        // lVal is valid only for VT_I4, whatever integer type the count arrives in.
        v.ChangeType(VT_I4);
        return v.lVal;
    }

    RecordsetBrowser previous;
    std::unique_ptr<CDaoRecordset> master;
};

// Zero-based positions in the field order of 行, where 行号 is column 0.
constexpr int kOrderColumn = 1;
constexpr int kGoodsColumn = 2;
constexpr int kCountColumn = 3;

} // namespace

TEST_F(RecordsetBrowserTest, ADetailListsNewRowCarriesTheMastersKeysLocked)
{
    Browse("SELECT * FROM [行]", true, [&](CDlgRecordsetBrowser& browser) {
        CRecListForm& list = *browser.GetList();
        ASSERT_TRUE(list.CanEditRecords());
        ASSERT_EQ(list.GetLinkColumns().GetSize(), 1);
        EXPECT_EQ(int(list.GetLinkColumns()[0]), kOrderColumn);
        // The last row is the blank one for a new record, so it lies one past the stored records.
        const int blank = list.GetRowCount() - 1;
        list.SetCurrentCell(blank, kOrderColumn);
        EXPECT_EQ(U(list.GetCellText(blank, kOrderColumn)), "7");
        Type(list, "9");
        list.SendMessage(WM_KEYDOWN, VK_BACK, 0);
        EXPECT_EQ(U(list.GetCellText(blank, kOrderColumn)), "7") << "the link field takes no typing";
        EXPECT_FALSE(list.HasPendingEdits()) << "the keys alone are nothing to commit";

        list.SetCurrentCell(blank, kCountColumn);
        Type(list, "3");
        list.SetCurrentCell(blank, 0);
        Type(list, "5");
        EXPECT_TRUE(list.HasPendingEdits());
        EXPECT_TRUE(Enabled(browser, Cmd::kRespond));
        browser.SendMessage(WM_COMMAND, Cmd::kRespond, 0);
        EXPECT_FALSE(list.HasPendingEdits());
    });
    // 5 and 3 were typed; 7 was not, so it can only have come from the master's row.
    EXPECT_EQ(Count("[行号] = 5 AND [单号] = 7 AND [数] = 3"), 1);
}

TEST_F(RecordsetBrowserTest, AReadOnlyMarkOrNoMasterLeavesNothingToType)
{
    struct Case {
        const char* sql;
        bool withMaster;
        bool editable;
    };
    // The mark counts in either case. With no master CanEditRecords still answers true, yet typing
    // changes nothing, so that call alone does not tell whether keys are taken.
    const Case cases[] = {
        {"SELECT * FROM [行]//R", true, false},
        {"SELECT * FROM [行]//r", true, false},
        {"SELECT * FROM [行]", false, true},
    };
    for (const Case& c : cases) {
        Browse(c.sql, c.withMaster, [&](CDlgRecordsetBrowser& browser) {
            CRecListForm& list = *browser.GetList();
            EXPECT_EQ(list.GetRecordCount(), 2) << c.sql;
            EXPECT_EQ(bool(list.CanEditRecords()), c.editable) << c.sql;
            list.SetCurrentCell(0, kGoodsColumn);
            Type(list, "z");
            EXPECT_EQ(U(list.GetCellText(0, kGoodsColumn)), "笔") << c.sql;
            EXPECT_FALSE(list.HasPendingEdits()) << c.sql;
        });
    }
    EXPECT_EQ(Count("[品] = 'z'"), 0);
}

TEST_F(RecordsetBrowserTest, TheToolBarFollowsTheList)
{
    Browse("SELECT * FROM [行]//R", true, [&](CDlgRecordsetBrowser& browser) {
        CRecListForm& list = *browser.GetList();
        EXPECT_EQ(browser.GetToolBar().GetButtonCount(), 9);
        EXPECT_FALSE(Enabled(browser, Cmd::kFirstRecord));
        EXPECT_FALSE(Enabled(browser, Cmd::kPrevRecord));
        EXPECT_TRUE(Enabled(browser, Cmd::kNextRecord));
        EXPECT_FALSE(Enabled(browser, Cmd::kDeleteRecord)) << "read-only";
        EXPECT_FALSE(Enabled(browser, Cmd::kRespond));
        EXPECT_TRUE(Enabled(browser, Cmd::kCloseBrowse));
        // With two records the last is row 1, which turns the first and next buttons around.
        browser.SendMessage(WM_COMMAND, Cmd::kLastRecord, 0);
        EXPECT_EQ(list.GetCurrentRow(), 1);
        EXPECT_TRUE(Enabled(browser, Cmd::kFirstRecord));
        EXPECT_FALSE(Enabled(browser, Cmd::kNextRecord));
    });
}

TEST_F(RecordsetBrowserTest, PlaceholdersDoubleTheQuotesOfTheirTextLiteral)
{
    Browse("SELECT * FROM [行]//R", true, [&](CDlgRecordsetBrowser& browser) {
        CRecListForm& list = *browser.GetList();
        list.SetCurrentCell(1, 0);
        // Row 1 gives [2] as O'N"x and [3] as 1. Only the quote that delimits the surrounding text
        // is doubled: '[2]' becomes 'O''N"x', "[2]" becomes "O'N""x", and outside quotes the text
        // goes in unchanged. The doubled quote in 'it''s [2]' does not end that text. [x], [12a]
        // and a lone [ are no column numbers and stay as written.
        const std::pair<const char*, const char*> cases[] = {
            {"[品] = '[2]'", "[品] = 'O''N\"x'"},
            {"[品] = \"[2]\"", "[品] = \"O'N\"\"x\""},
            {"[数] = [3] AND [品] <> 'it''s [2]'", "[数] = 1 AND [品] <> 'it''s O''N\"x'"},
            {"[2][2] [x] [12a] [", "O'N\"xO'N\"x [x] [12a] ["},
        };
        for (const auto& [sql, expected] : cases)
            EXPECT_EQ(U(list.ReplaceColumnPlaceholders(G(sql))), expected) << sql;
    });
}
