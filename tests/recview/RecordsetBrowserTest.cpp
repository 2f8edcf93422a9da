// A column button's click lists the query's records in the browser dialog,
// read-only, under the button's caption.
#include "forms/RecordsetBrowser.h"
#include "recview/DlgRecordsetBrowser.h"
#include "tests/ModalAnswers.h"
#include "tests/doc/ProjectDatabaseFixture.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class RecordsetBrowserTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "货", {{"代码", dbText}, {"数量", dbLong}});
            Exec(db, "INSERT INTO 货 VALUES ('甲', 3)");
            Exec(db, "INSERT INTO 货 VALUES ('乙', 5)");
        });
    }
};

} // namespace

TEST_F(RecordsetBrowserTest, TheButtonsQueryIsListedUnderItsCaption)
{
    const RecordsetBrowser previous = SetRecordsetBrowser({});
    InstallRecordsetBrowser();
    std::vector<std::string> cells;
    std::string title;
    ModalAnswers answers([&](QDialog* dialog) {
        title = dialog->windowTitle().toStdString();
        auto* tree = ChildById<QTreeWidget>(dialog, CDlgRecordsetBrowser::IDC_LIST);
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            for (int c = 0; c < tree->columnCount(); ++c)
                cells.push_back(tree->topLevelItem(i)->text(c).toStdString());
        dialog->reject();
    });
    RecordsetBrowserRequest request;
    request.doc = &doc;
    request.sql = G("SELECT [代码],[数量] FROM [货] WHERE [数量] > 4//R");
    request.caption = G("库存");
    ShowRecordsetBrowser(request);
    EXPECT_EQ(title, "库存");
    EXPECT_EQ(cells, (std::vector<std::string>{"乙", "5"}));
    SetRecordsetBrowser(previous);
}
