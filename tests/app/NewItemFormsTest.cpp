// The first forms of new design items, built by the designer's form view
// through the design tree's opener: a plain table of the insert-form
// dialog's settings, and the generated forms of a classified statistics item.
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "dialogs/DlgGraphRpt.h"
#include "explorer/DesignItemOpener.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/TableForm.h"
#include "platform/ui/DocTemplate.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Starts the designer, takes a new project document and has forms made in it by one of two routes.
// Two tests call the design item opener directly; the third sends the design tree its command and
// answers the dialogs that follow. The results are read back from the document: how many forms it
// gained, its item name and kind, and the active form with its units.
class NewItemForms : public AppTest::ProgramTest {
protected:
    // Null when the program does not start, has no document template, or opens something other
    // than a CZarnDoc; each test asserts on it first.
    CZarnDoc* NewDocument()
    {
        if (!Start(CProgramVariant::Designer()))
            return nullptr;
        CDocTemplate* docTemplate = m_app->GetFirstDocTemplate();
        return docTemplate ? dynamic_cast<CZarnDoc*>(docTemplate->OpenDocumentFile(nullptr)) : nullptr;
    }
};

} // namespace

TEST_F(NewItemForms, FirstFormTakesTheDialogsRowsColumnsAndSizes)
{
    CZarnDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    // Forms are counted against this number, so the test does not depend on what a new document
    // already holds.
    const int before = doc->GetFormList().GetCount();
    NewFormSettings settings;
    settings.rows = 3;
    settings.columns = 4;
    settings.rowHeight = 25;
    settings.columnWidth = 70;
    ASSERT_TRUE(GetDesignItemOpener().InsertFirstForm(doc, settings));
    ASSERT_EQ(doc->GetFormList().GetCount(), before + 1);
    CTableForm* form = doc->m_pActiveForm;
    ASSERT_NE(form, nullptr);
    int units = 0;
    // Only nodes that both claim a unit and have one are counted, here 3 rows by 4 columns, 12 in
    // all.
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            ++units;
    });
    EXPECT_EQ(units, 3 * 4);
}

TEST_F(NewItemForms, ClassifiedStatisticsWithAHeaderStartWithThreeForms)
{
    CZarnDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    const int before = doc->GetFormList().GetCount();
    CStringArray additions;
    // The first string becomes the item's name, as the check on GetCurrentItemName shows.
    additions.Add(G("分类统计"));
    additions.Add(CString());
    ASSERT_TRUE(GetDesignItemOpener().BuildNewItemForms(doc, 0x2300, additions));
    EXPECT_EQ(doc->GetFormList().GetCount(), before + 3) << "two header tables and the statistics list";
    EXPECT_EQ(U(doc->GetCurrentItemName()), "分类统计");
    EXPECT_EQ(doc->GetItemKindFlags(), 0x2300u);
}

// 新建 of a statistics item with chart in the designer: dialog 292, then the
// chart dialog titled 初始化, whose numbers shape the chart form it inserts.
TEST_F(NewItemForms, AStatisticsItemWithChartStartsWithAChartForm)
{
    CZarnDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = m_app->MainFrame();
    ASSERT_NE(frame->GetProjectWindow(), nullptr);
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    tree.SelectItem(tree.FindCategory(G("统计")));
    std::vector<std::string> titles;
    // One handler answers both dialogs and tells them apart by the items field, which only the
    // chart dialog has. It must be in place before the command is sent.
    ModalAnswers answers([&](QDialog* dialog) {
        titles.push_back(dialog->windowTitle().toStdString());
        if (auto* items = ChildById<QLineEdit>(dialog, CDlgGraphRpt::IDC_ITEMS)) {
            // The dialog offers 4 items; typing 3 proves that the form follows the entry and not
            // the preset.
            EXPECT_EQ(items->text().toStdString(), "4");
            items->setText("3");
            ChildById<QLineEdit>(dialog, CDlgGraphRpt::IDC_COLUMN_WIDTH)->setText("80");
        } else {
            ChildById<QLineEdit>(dialog, 1089)->setText(QString::fromUtf8("销售图"));
            ChildById<QAbstractButton>(dialog, 1291)->click(); // 带统计图
        }
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    tree.OnCmdMsg(32960, CN_COMMAND, nullptr, nullptr);
    // Also guards the next line, which reads the second title.
    ASSERT_EQ(answers.seen, 2);
    EXPECT_EQ(titles[1], "初始化");
    EXPECT_TRUE(doc->IsChartStatItem());
    CTableForm* form = doc->m_pActiveForm;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetKind(), 18);
    int units = 0;
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            ++units;
    });
    // With 3 items this is 2 * 3 + 4 = 10 units.
    EXPECT_EQ(units, 2 * 3 + 4) << "title, chart, label, last cell and two cells per statistic item";
    CRect rect;
    form->GetFormRect(&rect);
    // Three item columns and one shared column of 80 make 320.
    EXPECT_EQ(rect.Width(), (3 + 1) * 80) << "the label and last cells take one column between them";
}
