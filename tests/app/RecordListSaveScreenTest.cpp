// The runtime on the bundled example, offscreen: a record list laid out by
// hand is saved under a name, listed in the navigator, opened again after a
// restart with its layout, and deleted.
#include "app/MainFrame.h"
#include "db/UserInfo.h"
#include "project/RecordListFile.h"
#include "project/PrinterChoice.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/RecordListScreen.h"

#include <QApplication>
#include <QPrinter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Ids the tests look controls up by: the two edits of the 保存... dialog, and the button in the
// 删除记录列表... dialog that deletes the chosen entry.
constexpr int kNameEdit = 1089;
constexpr int kTipEdit = 1090;
constexpr int kDeleteButton = 1335;
// Goes into a user's object kinds beside the list's name, so that the right stored at the same
// index applies to a saved list.
constexpr DWORD kSavedListAccessKind = 0xA000;
// Print settings are looked up by this kind together with a name; the tests ask with it for the
// saved list's name and for the table's.
constexpr int kListPrintKind = 64;
constexpr UINT kPrintCommand = 57607;

// A list's columns as two strings that compare with one ==. Each column adds its entry and a ";",
// hidden columns too, so an untouched 商品 table gives the titles "商品号;名称;单价;库存;".
struct Layout {
    std::string titles;
    std::string widths;
};

// Drives the program through its menus, mouse messages and dialogs, then checks the outcome in the
// view, the navigator, the saved names and the document's print settings. Restart starts the
// program again on the same project, so a test fetches its list and tree items anew after it.
class RecordListSaveScreenTest : public ExampleProgramTest {
protected:
    CNavTree& Nav() { return frame->GetProjectWindow()->GetNavTree(); }
    // The page-number line 页码... sets: its text, 宋体 at `size` tenths of
    // a point, and its place.
    void SetPageNumbers(const char* format, int size, int position)
    {
        m_app->m_strPageNumberFormat = G(format);
        m_app->m_lfPageNumber = LOGFONTA{};
        // An empty format empties the face name as well, so a cleared page-number line differs
        // from a printed one in its font too. The name and its terminator must fit the fixed
        // lfFaceName array.
        std::strcpy(m_app->m_lfPageNumber.lfFaceName, G(format[0] ? "宋体" : "").GetString());
        m_app->m_nPageNumberSize = size;
        m_app->m_nPageNumberPos = position;
    }

    void MainMenu(std::initializer_list<const char*> path)
    {
        ASSERT_TRUE(Screen::Choose(frame, path));
        Screen::Settle();
    }
    // An entry of the list's right-click menu, over its current cell.
    void ListMenu(CRecordsetView* list, const char* text)
    {
        // The choice is lined up before the click because it is meant for the popup that the click
        // opens. The click lands in the current cell, so a test picks the column by calling
        // SetCurrentCell first.
        Screen::ChooseInNextPopup(text);
        const CPoint at = list->CurrentCellClientRect().CenterPoint();
        Screen::RightClick(list, QPoint(at.x, at.y));
        Screen::Settle();
    }
    // Null when the frame hosts nothing or a view of another kind.
    CRecordsetView* List() { return dynamic_cast<CRecordsetView*>(frame->GetHostedView()); }
    // A double click on the navigator's saved list that reads `name`; the list is in sight then.
    void OpenSavedList(const char* name)
    {
        auto* tree = qobject_cast<QTreeWidget*>(Nav().GetWidget());
        QTreeWidgetItem* item = tree ? Screen::TreeItem(tree, name) : nullptr;
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_NE(item, nullptr);
        Screen::DoubleClick(tree, item);
        Screen::Settle();
        ASSERT_NE(List(), nullptr);
    }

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
        // Adds up the row-number column and the widths of the shown columns up to this one. With
        // column 2 hidden, the border of column 3 lies at the row-number width plus the widths of
        // columns 0, 1 and 3. Sideways scrolling is not counted, so the list must stand at its
        // left end.
        int right = list->GetRowNumberWidth();
        for (int c = 0; c <= column; ++c)
            if (list->IsColumnShown(c))
                right += list->GetColumnWidth(c);
        const int y = list->GetTitleHeight() / 2;
        // The pointer first moves onto the border with no button down, then presses, drags and
        // releases. Press and release both lie one pixel inside the border position, so the
        // distance dragged is exactly dx: from right - 1 to right + 39 for a dx of 40.
        list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(right - 1, y));
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right - 1, y));
        list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(right - 1 + dx, y));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(right - 1 + dx, y));
    }
    int NamedEntries()
    {
        // Counts the names read through the project's path, not the entries of the navigator, so a
        // test can check what is stored apart from what is shown.
        CStringArray names;
        ReadRecordListNames(view->GetDocument()->GetProjectPath(), names, nullptr, nullptr, nullptr, FALSE);
        return int(names.GetSize());
    }
    // 保存... with the name typed into dialog 386.
    void SaveListAs(const char* name)
    {
        // The answer must be in place before the menu entry is chosen, because the modal dialog
        // holds up MainMenu until it is closed. Events are processed between typing and the click
        // so that OK, which is disabled while the name is empty, can become enabled.
        ModalAnswers answers([name](QDialog* dialog) {
            ChildById<QLineEdit>(dialog, kNameEdit)->setText(QString::fromUtf8(name));
            QApplication::processEvents();
            ChildById<QPushButton>(dialog, IDOK)->click();
        });
        MainMenu({"数据", "保存..."});
        EXPECT_EQ(answers.seen, 1);
    }
    // From here the person is 张三, who holds `right` on the saved list.
    void LogInWithListRight(const char* list, WORD right)
    {
        CZarnDoc* doc = view->GetDocument();
        // The four object arrays run in parallel: one index holds the name, kind, key and right of
        // one object, so each needs its Add. The user is handed to the document and not deleted
        // here.
        auto* user = new CUserInfo;
        user->m_strUserName = G("张三");
        user->m_objectNames.Add(G(list));
        user->m_objectKinds.Add(kSavedListAccessKind);
        user->m_objectKeys.Add(0);
        user->m_objectRights.Add(right);
        doc->AddUser(user);
        doc->SetLoginUser(G("张三"), TRUE);
    }
    void Restart()
    {
        // Closing goes through the main window's WM_CLOSE, as a person would do it, so whatever
        // the program saves on closing is saved before the project is opened again.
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
    // The current cell decides what 隐藏列 hides: here column 2, 单价.
    list->SetCurrentCell(0, 2);
    ListMenu(list, "隐藏列");
    EXPECT_FALSE(list->IsColumnShown(2));
    // Two parallel arrays: the field at an index of names gets the title at the same index, so 名称
    // reads 品名 and the layout differs from the table's own in its titles too.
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
        // Emptied explicitly, so the check on OK does not depend on what the dialog opens with.
        name->setText(QString());
        QApplication::processEvents();
        EXPECT_FALSE(ok->isEnabled()) << "no name, no OK";
        // The backslash separates folder from list: one name is stored, 库存\商品表, while the
        // navigator shows 商品表 inside a folder 库存.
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
    // Taken after the second drag, which no 保存... followed. Equal widths after the restart
    // therefore show that closing the program saved the list, not just the menu entry.
    const Layout saved = LayoutOf(list);
    Restart();
    // The earlier handle belongs to the tree from before the restart, so the folder is looked up
    // again.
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

    // The delete button acts at once: the dialog is then left by Cancel, and the entry is still
    // gone from the stored names and the navigator.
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

// A saved list the person holds no right on opens nothing from the item the
// navigator still shows: the message names the list and the list is empty.
TEST_F(RecordListSaveScreenTest, AListWithoutRightOpensNothingAndSaysWhy)
{
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    // Saved before the login, so that the list and its navigator item already exist when the right
    // is withheld.
    SaveListAs("库存\\商品表");
    ASSERT_EQ(NamedEntries(), 1);
    LogInWithListRight("库存\\商品表", CUserInfo::RIGHT_NO_ACCESS);
    // Starts the count afresh, so the single box expected below comes from the double click.
    recorder.boxes.clear();

    auto* tree = qobject_cast<QTreeWidget*>(Nav().GetWidget());
    QTreeWidgetItem* item = tree ? Screen::TreeItem(tree, "商品表") : nullptr;
    ASSERT_NE(item, nullptr);
    Screen::DoubleClick(tree, item);
    Screen::Settle();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "你无权访问“库存\\商品表”。");
    list = List();
    // The view itself stays; it has lost its recordset and columns, including those of the table
    // it showed before.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRecordset(), nullptr) << "nothing of the list is shown";
    EXPECT_EQ(list->GetColumnCount(), 0);
}

// A saved list keeps the margins and the page-number line it was printed
// with under its name, in the user's environment; opening it again from the
// navigator brings them back, also after a restart.
TEST_F(RecordListSaveScreenTest, APrintedListKeepsItsMarginsUnderItsName)
{
    const CString name = G("库存\\商品表");
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    SaveListAs("库存\\商品表");
    {
        ProgramPdfPrinter printer(m_app.get());
        // Four different values, so a margin restored to the wrong side would show.
        const int printed[4] = {1000, 1100, 1200, 1300};
        std::copy(std::begin(printed), std::end(printed), m_app->m_nPrintMargins);
        SetPageNumbers("第[页码]页", 120, 2);
        ModalAnswers answers([](QDialog* dialog) { ChildById<QPushButton>(dialog, IDOK)->click(); });
        frame->SendMessage(WM_COMMAND, kPrintCommand, 0);
        EXPECT_EQ(answers.seen, 1);
        EXPECT_GE(printer.Read().count, 1);
    }
    const CPrintParams* kept = view->GetDocument()->FindPrintParams(kListPrintKind, name);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::vector<int>(kept->m_rcMargins, kept->m_rcMargins + 4), (std::vector<int>{1000, 1100, 1200, 1300}));
    EXPECT_EQ(view->GetDocument()->FindPrintParams(kListPrintKind, G("商品")), nullptr) << "by the list's name";

    auto openFromNavigator = [this] {
        OpenSavedList("商品表");
        ASSERT_NE(List()->GetRecordset(), nullptr);
    };
    const auto pageNumbers = [this] {
        return std::make_tuple(U(m_app->m_strPageNumberFormat), U(CString(m_app->m_lfPageNumber.lfFaceName)),
                               m_app->m_nPageNumberSize, m_app->m_nPageNumberPos);
    };
    const auto printedNumbers = std::make_tuple(std::string("第[页码]页"), std::string("宋体"), 120, 2);
    // Sets each margin and each part of the page-number line to something other than what was
    // printed. Values that match after the list is opened can then come only from its kept
    // settings. It runs again after the restart for the same reason.
    const auto forget = [this] {
        for (int& m : m_app->m_nPrintMargins)
            m = 500;
        SetPageNumbers("", 90, 1);
    };
    forget();
    openFromNavigator();
    EXPECT_EQ(m_app->m_nPrintMargins[0], 1000);
    EXPECT_EQ(m_app->m_nPrintMargins[3], 1300);
    EXPECT_EQ(pageNumbers(), printedNumbers);

    Restart();
    forget();
    openFromNavigator();
    EXPECT_EQ(m_app->m_nPrintMargins[1], 1100) << "kept in the environment";
    EXPECT_EQ(pageNumbers(), printedNumbers) << "kept in the environment";
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// A saved list keeps the printer and the orientation it was printed with:
// printed across the paper, it comes back across the paper from the
// navigator, also after a restart, whatever the printer stood at since.
TEST_F(RecordListSaveScreenTest, APrintedListKeepsItsPrinterAndOrientation)
{
    const CString name = G("库存\\商品表");
    ASSERT_NE(OpenTableInGrid(frame, "商品"), nullptr);
    SaveListAs("库存\\商品表");
    {
        // The PDF printer lives to the end of this block; the checks after it look at what the
        // document kept, not at the printer in use.
        ProgramPdfPrinter printer(m_app.get());
        {
            // The inner block ends this answerer before the one for the print dialog is made, so
            // each dialog gets its own answers.
            ModalAnswers setup([](QDialog* d) {
                Screen::Press(d, "横向");
                Screen::Press(d, "确定");
            });
            MainMenu({"文件", "页面设置..."});
            ASSERT_EQ(setup.seen, 1);
        }
        ModalAnswers answers([](QDialog* dialog) { ChildById<QPushButton>(dialog, IDOK)->click(); });
        MainMenu({"文件", "打印..."});
        EXPECT_EQ(answers.seen, 1);
        const PdfPages pages = printer.Read();
        ASSERT_GE(pages.count, 1);
        EXPECT_GT(pages.width, pages.height) << "printed across the paper";
    }
    // The program's own printer again.
    m_app->ReadPrinterDefaults();
    const CPrintParams* kept = view->GetDocument()->FindPrintParams(kListPrintKind, name);
    ASSERT_NE(kept, nullptr);
    PrinterChoice printer;
    ASSERT_TRUE(ReadPrinterChoice(kept->m_devMode, kept->m_devNames, &printer)) << "the printer is kept";
    EXPECT_EQ(printer.name, CString()) << "the PDF writer";
    // 2 stands for landscape, here and in m_nOrientation below.
    EXPECT_EQ(printer.orientation, 2);

    const auto openFromNavigator = [this] { OpenSavedList("商品表"); };
    // Looks at the printer now in use rather than at stored settings: it must be turned to
    // landscape and still write PDF. False when there is no setup or no printer.
    const auto printerAcross = [] {
        CPrintSetup* setup = CPrintSetup::GetCurrent();
        return setup && setup->GetPrinter()
               && setup->GetPrinter()->pageLayout().orientation() == QPageLayout::Landscape
               && setup->GetPrinter()->outputFormat() == QPrinter::PdfFormat;
    };
    // Each round first turns the printer upright and checks that it is, so that opening the list
    // has something to bring back.
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "after a restart" : "in the same run");
        if (restart)
            Restart();
        // The program's own printer stands upright now.
        ASSERT_TRUE(CPrintSetup::GetCurrent()->SetPageLayout(FALSE, 0));
        // The program's settings are read from the upright setup as well, so that the 2 expected
        // in m_nOrientation comes from opening the list.
        m_app->ReadPrinterDefaults(CPrintSetup::GetCurrent());
        ASSERT_FALSE(printerAcross());
        openFromNavigator();
        EXPECT_TRUE(printerAcross());
        EXPECT_EQ(m_app->m_nOrientation, 2) << "the program's settings follow";
    }

    // Kept for a printer this machine has not: the printer in use stays, turned.
    CPrintParams* elsewhere = view->GetDocument()->FindPrintParams(kListPrintKind, name);
    ASSERT_NE(elsewhere, nullptr);
    // Changes the kept settings in place, and just the printer names; the device mode stays as it
    // was printed with. The next opening then meets a printer name that is not found here.
    elsewhere->m_devNames = MakeDevNames(PrinterChoice{G("别处的打印机"), 2, 0});
    // Upright once more, so a landscape PDF printer afterwards shows both that the orientation was
    // applied and that the printer was not exchanged.
    ASSERT_TRUE(CPrintSetup::GetCurrent()->SetPageLayout(FALSE, 0));
    openFromNavigator();
    EXPECT_TRUE(printerAcross());
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}
