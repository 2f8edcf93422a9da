// 定制界面: the appearance dialog and its menu and tool-bar choices, as a
// person uses them in a started runtime.
#include "app/AppearanceFile.h"
#include "app/DlgCustomMenu.h"
#include "app/DlgCustomToolbar.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/core/AppPaths.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using AppTest::DialogControl;
using AppTest::ModalAnswers;

// Works the appearance dialog and its menu and tool-bar dialogs through their own controls, then
// checks what they leave in the application object and in the appearance file. A test installs its
// answering lambda first, because DoModal and SendMessage return only after the dialog has closed.
// The lambda finds controls by numeric id, changes them and presses OK or Cancel, and the checks
// on stored state follow. The fixture starts the program without an appearance file and counts the
// browse menu's items, so expected arrays follow the menu resource.
void Click(QDialog* dialog, int id)
{
    if (auto* button = DialogControl<QAbstractButton>(dialog, id))
        button->click();
}

// Selecting an entry, then setting its check, as a click on its box does.
void SetEntry(QListWidget* list, int row, Qt::CheckState state)
{
    // The selection matters for the popup list: its current row decides which popup's entries the
    // item list shows.
    list->setCurrentRow(row);
    list->item(row)->setCheckState(state);
}

std::vector<Qt::CheckState> Checks(QListWidget* list)
{
    std::vector<Qt::CheckState> checks;
    for (int i = 0; i < list->count(); ++i)
        checks.push_back(list->item(i)->checkState());
    return checks;
}

QString AppearancePath() { return QString::fromStdString(UserDataPath(kAppearanceFileName).ToUtf8()); }

class CustomizeInterface : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Set before the path is first asked for and before the start, so the removal and the
        // program use the same name.
        SetProgramName("iOrvane");
        // A leftover file would break the later check that a cancelled dialog wrote nothing.
        QFile::remove(AppearancePath());
        ASSERT_NE(Start(), nullptr);
        CMenu browse;
        ASSERT_TRUE(browse.LoadMenu(ResId::kBrowseMenu));
        // Each top-level entry has to be a popup, since its submenu is used directly.
        for (int p = 0; p < browse.GetMenuItemCount(); ++p)
            m_itemCounts.push_back(browse.GetSubMenu(p)->GetMenuItemCount());
    }
    void TearDown() override
    {
        QFile::remove(AppearancePath());
        ProgramTest::TearDown();
    }
    // Items per popup, in menu order. A popup's state array is one word longer, because word 0
    // holds the state of the popup itself.
    std::vector<int> m_itemCounts;
};

TEST(CustomMenuStates, FittedToTheMenuAndSummedIntoThePopupState)
{
    MenuStates states = {{2, 0, 1, 1, 0}, {}, {0, 0}, {1, 1}};
    // Counts 2, 3 and 1 call for arrays of 3, 4 and 2 words. The five-word array loses its last
    // two, the empty one becomes four 1s, {0, 0} already fits, and the fourth array has no popup.
    CDlgCustomMenu::FitToMenu(states, {2, 3, 1});
    EXPECT_EQ(states, (MenuStates{{2, 0, 1}, {1, 1, 1, 1}, {0, 0}})) << "cut, padded with 1s, extra arrays dropped";

    struct Case {
        std::vector<WORD> words;
        WORD state;
    };
    // Word 0 is left out of the sum: {1, 0, 0} gives 0 and {0, 1, 1} gives 1. Mixed items give 2,
    // and a popup without items gives 0.
    const Case cases[] = {{{}, 0}, {{1}, 0}, {{1, 0, 0}, 0}, {{0, 1, 1}, 1}, {{1, 1, 0, 1}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CDlgCustomMenu::PopupState(c.words), c.state) << c.words.size() << " words";
}

TEST_F(CustomizeInterface, MenuDialogShowsMissingPopupsAndTakesOverEachItemsCheck)
{
    ASSERT_GE(m_itemCounts.size(), 2u);
    ASSERT_GE(m_itemCounts[0], 3);
    // Only the first popup is stored, partly shown: its first item hidden.
    std::vector<WORD> first(size_t(m_itemCounts[0]) + 1, 1);
    // Word 0 set to 2 means partly shown, and item i sits at word i + 1. With five items the array
    // is {2, 0, 1, 1, 1, 1}.
    first[0] = 2;
    first[1] = 0;
    CDlgCustomMenu dlg({first});
    ModalAnswers answers([&](QDialog* d) {
        auto* popups = DialogControl<QListWidget>(d, 1679);
        auto* items = DialogControl<QListWidget>(d, 1680);
        if (!popups || !items || popups->count() != int(m_itemCounts.size())) {
            ADD_FAILURE() << "the popups are not listed";
            // Cancel lets DoModal return, and the IDOK assertion after it then ends the test.
            Click(d, IDCANCEL);
            return;
        }
        EXPECT_EQ(popups->item(0)->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(popups->item(1)->checkState(), Qt::Checked) << "a popup the file lacks is shown";

        popups->setCurrentRow(1);
        EXPECT_EQ(Checks(items), std::vector<Qt::CheckState>(size_t(m_itemCounts[1]), Qt::Checked));

        popups->setCurrentRow(0);
        EXPECT_EQ(items->count(), m_itemCounts[0]);
        EXPECT_EQ(items->item(0)->checkState(), Qt::Unchecked);
        SetEntry(items, 0, Qt::Checked);
        EXPECT_EQ(popups->item(0)->checkState(), Qt::Checked) << "every item shown: the whole popup";
        for (int i = 0; i < items->count(); ++i)
            SetEntry(items, i, Qt::Unchecked);
        EXPECT_EQ(popups->item(0)->checkState(), Qt::Unchecked);
        // This lone check is what the expected array later holds as word 2.
        SetEntry(items, 1, Qt::Checked);
        EXPECT_EQ(popups->item(0)->checkState(), Qt::PartiallyChecked);

        // Checking a whole popup checks its items.
        SetEntry(popups, 2, Qt::Unchecked);
        // SetEntry also selected popup 2, so the item list now shows that popup's entries.
        EXPECT_EQ(Checks(items), std::vector<Qt::CheckState>(size_t(m_itemCounts[2]), Qt::Unchecked));
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const MenuStates& states = dlg.States();
    ASSERT_EQ(states.size(), m_itemCounts.size());
    // With five items this comes to {2, 0, 1, 0, 0, 0}: partly shown, with only the second item
    // checked.
    std::vector<WORD> expected(size_t(m_itemCounts[0]) + 1, 0);
    expected[0] = 2;
    expected[2] = 1;
    EXPECT_EQ(states[0], expected);
    EXPECT_EQ(states[2], std::vector<WORD>(size_t(m_itemCounts[2]) + 1, 0));
    // Popup 1 was selected but never changed, so it comes back as the 1s it was filled up with.
    EXPECT_EQ(states[1], std::vector<WORD>(size_t(m_itemCounts[1]) + 1, 1));
}

TEST_F(CustomizeInterface, ToolbarDialogPadsToSixteenAndItsHideBoxHidesTheQueryBox)
{
    // One word short of the sixteen slots, to exercise the padding.
    std::vector<WORD> fifteen(15, 1);
    fifteen[3] = 0;
    CDlgCustomToolbar dlg(fifteen, 1);
    ModalAnswers answers([&](QDialog* d) {
        auto* buttons = DialogControl<QListWidget>(d, 1680);
        auto* hide = DialogControl<QCheckBox>(d, 1681);
        if (!buttons || !hide || buttons->count() != CMainFrame::kBrowseSlotCount) {
            ADD_FAILURE() << "the buttons are not listed";
            Click(d, IDCANCEL);
            return;
        }
        EXPECT_EQ(buttons->item(0)->text(), QString::fromUtf8("后退"));
        EXPECT_EQ(buttons->item(15)->text(), QString::fromUtf8("向导"));
        EXPECT_EQ(buttons->item(15)->checkState(), Qt::Checked) << "the missing 16th is shown";
        EXPECT_EQ(buttons->item(3)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(hide->isChecked()) << "the query box is shown";
        SetEntry(buttons, 0, Qt::Unchecked);
        // The box is the inverse of the stored value: checked gives a QueryCombo of 0.
        hide->setChecked(true);
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<WORD> expected(16, 1);
    expected[0] = 0;
    expected[3] = 0;
    EXPECT_EQ(dlg.States(), expected);
    EXPECT_EQ(dlg.QueryCombo(), 0);
}

// 定制菜单 confirmed inside a cancelled 定制界面: the menu states change for
// this run, and nothing is written.
TEST_F(CustomizeInterface, MenuChoiceTakesEffectAtOnceButOnlyOkWritesTheFile)
{
    auto answer = [](QDialog* d) {
        // The type tells the two dialogs apart, not the id alone: in the outer dialog 1679 is a
        // line edit, so no list is found there.
        if (DialogControl<QListWidget>(d, 1679)) { // 定制菜单
            SetEntry(DialogControl<QListWidget>(d, 1679), 0, Qt::Unchecked);
            Click(d, IDOK);
            return;
        }
        DialogControl<QLineEdit>(d, 1294)->setText(QString::fromUtf8("仓库管理"));
        // Opens the menu dialog, which the other answerer confirms before the outer one is
        // cancelled.
        Click(d, 1682);
        Click(d, IDCANCEL);
    };
    // One answers the outer dialog while the other answers the one it opens.
    ModalAnswers outer(answer), inner(answer);
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, Cmd::kCustomizeInterface);
    // Only the sum is checked, as either answerer may get either dialog.
    EXPECT_EQ(outer.seen + inner.seen, 2);
    ASSERT_EQ(m_app->m_menuStates.size(), m_itemCounts.size());
    EXPECT_EQ(m_app->m_menuStates[0], std::vector<WORD>(size_t(m_itemCounts[0]) + 1, 0));
    EXPECT_TRUE(m_app->m_strMainTitle.IsEmpty()) << "the texts wait for OK";
    EXPECT_FALSE(QFile::exists(AppearancePath()));
}

TEST_F(CustomizeInterface, OkWritesTheTextsAndTheChoicesForTheNextStart)
{
    // Set directly on the application, without the tool-bar dialog, to show that OK writes these
    // choices along with the texts.
    m_app->m_toolbarStates = std::vector<WORD>(16, 1);
    m_app->m_toolbarStates[5] = 0;
    m_app->m_strAboutCompany = CString::FromUtf8("某公司");
    std::vector<CString> filters;
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString& chosen) {
        filters.push_back(r.filter);
        chosen = "/pictures/store.ico";
        return IDOK;
    });
    ModalAnswers answers([](QDialog* d) {
        EXPECT_EQ(DialogControl<QLineEdit>(d, 1679)->text(), QString::fromUtf8("某公司"));
        DialogControl<QLineEdit>(d, 1294)->setText(QString::fromUtf8("仓库管理"));
        DialogControl<QLineEdit>(d, 1677)->setText("Store");
        Click(d, 1680); // 浏览... beside 图标
        Click(d, IDOK);
    });
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, Cmd::kCustomizeInterface);
    // The handler refers to the local filter list, so it must not stay installed beyond this test.
    SetFileDialogHandler(previous);
    ASSERT_EQ(answers.seen, 1);
    EXPECT_EQ(filters, std::vector<CString>{CString::FromUtf8("图标(*.ico)|*.ico||")});
    EXPECT_EQ(m_app->m_strIconFile, CString("/pictures/store.ico"));
    EXPECT_EQ(m_app->m_strMainTitle, CString::FromUtf8("仓库管理"));

    QFile file(AppearancePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    AppearanceSettings read;
    ASSERT_TRUE(ParseAppearance(reinterpret_cast<const BYTE*>(bytes.data()), size_t(bytes.size()), read));
    // Comparing the whole record covers fields that the test never names.
    EXPECT_EQ(read, AppearanceOf(*m_app));
    EXPECT_EQ(read.aboutName, CString("Store"));
    EXPECT_EQ(read.toolbarStates[5], 0);
}

// A file that cannot be written says so, and the texts stay as they were.
TEST_F(CustomizeInterface, AFileThatCannotBeWrittenIsReportedAndChangesNoText)
{
    // A directory at this path makes opening it as a file for writing fail.
    ASSERT_TRUE(QDir().mkpath(AppearancePath())) << "a folder where the file should go";
    std::vector<CString> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    ModalAnswers answers([](QDialog* d) {
        DialogControl<QLineEdit>(d, 1294)->setText(QString::fromUtf8("仓库管理"));
        Click(d, IDOK);
    });
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, Cmd::kCustomizeInterface);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(m_app->m_strMainTitle.IsEmpty());
    EXPECT_TRUE(QDir(AppearancePath()).exists());
    // The fixture's QFile::remove does not delete a directory, so it has to go here or it would
    // block the file in later tests.
    QDir(AppearancePath()).removeRecursively();
}

} // namespace
