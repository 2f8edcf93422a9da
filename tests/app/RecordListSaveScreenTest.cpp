// The runtime on the bundled example, offscreen: a record list laid out by
// hand is saved under a name, listed in the navigator, opened again after a
// restart with its layout, and deleted.
#include "app/MainFrame.h"
#include "doc/RecordListFile.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kNameEdit = 1089;
constexpr int kTipEdit = 1090;
constexpr int kDeleteButton = 1335;

struct Layout {
    std::string titles;
    std::string widths;
};

class RecordListSaveScreenTest : public ExampleProgramTest {
protected:
    CNavTree& Nav() { return frame->GetProjectWindow()->GetNavTree(); }

    void MainMenu(std::initializer_list<const char*> path)
    {
        ASSERT_TRUE(Screen::Choose(frame, path));
        Screen::Settle();
    }
    // An entry of the list's right-click menu, over its current cell.
    void ListMenu(CRecordsetView* list, const char* text)
    {
        Screen::ChooseInNextPopup(text);
        const CPoint at = list->CurrentCellClientRect().CenterPoint();
        Screen::RightClick(list, QPoint(at.x, at.y));
        Screen::Settle();
    }
    CRecordsetView* List() { return dynamic_cast<CRecordsetView*>(frame->GetHostedView()); }

    static Layout LayoutOf(CRecordsetView* list)
    {
        Layout layout;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            layout.titles += U(list->GetColumnTitle(c)) + ";";
            layout.widths += std::to_string(list->GetColumnWidth(c)) + ";";
        }
        return layout;
    }
    // Drags the right border of a visible column in the title row by `dx`.
    static void DragWidth(CRecordsetView* list, int column, int dx)
    {
        int right = list->GetRowNumberWidth();
        for (int c = 0; c <= column; ++c)
            if (list->IsColumnShown(c))
                right += list->GetColumnWidth(c);
        const int y = list->GetTitleHeight() / 2;
        list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(right - 1, y));
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right - 1, y));
        list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(right - 1 + dx, y));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(right - 1 + dx, y));
    }
    int NamedEntries()
    {
        CStringArray names;
        ReadRecordListNames(view->GetDocument()->GetProjectPath(), names, nullptr, nullptr, nullptr, FALSE);
        return int(names.GetSize());
    }
    void Restart()
    {
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        StartOnProject();
    }
};

} // namespace

TEST_F(RecordListSaveScreenTest, ASavedListComesBackFromTheNavigatorAfterARestartAndIsDeleted)
{
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(LayoutOf(list).titles, "商品号;名称;单价;库存;");
    list->SetCurrentCell(0, 2);
    ListMenu(list, "隐藏列");
    EXPECT_FALSE(list->IsColumnShown(2));
    CStringArray names, titles;
    names.Add(G("名称"));
    titles.Add(G("品名"));
    list->SetFieldTitles(names, titles);
    const int before = list->GetColumnWidth(3);
    DragWidth(list, 3, 40);
    ASSERT_EQ(list->GetColumnWidth(3), before + 40) << "widened by its title's border";

    {
    ModalAnswers answers([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "保存记录列表");
        auto* ok = ChildById<QPushButton>(dialog, IDOK);
        auto* name = ChildById<QLineEdit>(dialog, kNameEdit);
        name->setText(QString());
        QApplication::processEvents();
        EXPECT_FALSE(ok->isEnabled()) << "no name, no OK";
        name->setText(QString::fromUtf8("库存\\商品表"));
        ChildById<QLineEdit>(dialog, kTipEdit)->setText(QString::fromUtf8("各商品的库存"));
        QApplication::processEvents();
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    MainMenu({"数据", "保存..."});
    EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(NamedEntries(), 1);
    EXPECT_EQ(U(list->GetListName()), "库存\\商品表");
    HTREEITEM folder = AppTest::FindTreeItem(Nav(), Nav().GetRootItem(), "库存");
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(AppTest::FindTreeItem(Nav(), folder, "商品表"), nullptr);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));

    // Widened once more: the list is saved again as the program closes.
    DragWidth(list, 1, 30);
    const Layout saved = LayoutOf(list);
    Restart();
    folder = AppTest::FindTreeItem(Nav(), Nav().GetRootItem(), "库存");
    ASSERT_NE(folder, nullptr) << "listed from the .rcl file";
    ASSERT_NE(AppTest::FindTreeItem(Nav(), folder, "商品表"), nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(Nav().GetWidget());
    QTreeWidgetItem* item = tree ? Screen::TreeItem(tree, "商品表") : nullptr;
    ASSERT_NE(item, nullptr);
    Screen::DoubleClick(tree, item);
    Screen::Settle();
    list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetRecordset(), nullptr);
    const Layout reopened = LayoutOf(list);
    EXPECT_EQ(reopened.titles, saved.titles);
    EXPECT_EQ(reopened.widths, saved.widths);
    EXPECT_FALSE(list->IsColumnShown(2)) << "单价 stays hidden";
    EXPECT_EQ(list->GetRecordCount(), 3);

    ModalAnswers deleting([](QDialog* dialog) {
        auto* names = dialog->findChild<QListWidget*>();
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(names->count(), 1);
        EXPECT_EQ(names->item(0)->text().toStdString(), "库存\\商品表");
        ChildById<QPushButton>(dialog, kDeleteButton)->click();
        QApplication::processEvents();
        ChildById<QPushButton>(dialog, IDCANCEL)->click();
    });
    MainMenu({"工具", "删除记录列表..."});
    EXPECT_EQ(deleting.seen, 1);
    EXPECT_EQ(NamedEntries(), 0);
    EXPECT_EQ(AppTest::FindTreeItem(Nav(), Nav().GetRootItem(), "商品表"), nullptr);
}
