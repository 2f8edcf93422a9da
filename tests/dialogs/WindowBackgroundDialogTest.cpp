// The window background dialog: the path and 浏览... follow the choice of a
// picture, and 浏览... opens the 插入 box in the remembered picture folder,
// filling the path and keeping the folder only when a file is chosen.
#include "dialogs/DlgButtonEdit.h"
#include "dialogs/DlgWindowBackground.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include <memory>
#include <string>

namespace {

class WindowBackgroundDialog : public ::testing::Test {
protected:
    // The dialog is given the addresses of the folder and the filter index, so it reads the
    // remembered values from the fixture and writes new ones back there.
    void Open(const char* current)
    {
        dlg = std::make_unique<CDlgWindowBackground>(CString(current));
        dlg->RememberPicturesIn(&folder, &filterIndex);
        ASSERT_TRUE(dlg->Create(CDlgWindowBackground::IDD));
    }
    // A test that closes its own dialog resets the pointer, so there may be nothing left to
    // destroy.
    void TearDown() override
    {
        if (dlg)
            dlg->DestroyWindow();
    }
    // Null for an unknown id or a widget of another class; the short helpers below expect the
    // control to exist.
    template <class T>
    T* Control(int id)
    {
        CWnd* w = dlg->GetDlgItem(id);
        return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
    }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled(); }
    bool Checked(int id) { return Control<QAbstractButton>(id)->isChecked(); }
    QString Path() { return Control<QLineEdit>(CDlgWindowBackground::IDC_PATH)->text(); }

    std::unique_ptr<CDlgWindowBackground> dlg;
    CString folder;
    int filterIndex = 0;
};

TEST_F(WindowBackgroundDialog, TheChoiceOfAPictureEnablesThePathAndBrowse)
{
    // An empty path opens the dialog on no picture, a given path on using one.
    const struct {
        const char* current;
        bool noPicture;
    } cases[] = {{"", true}, {"/pics/back.bmp", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        Open(c.current);
        // Read through the Qt property "text", so the test does not depend on which widget class
        // the layout uses for this field.
        EXPECT_EQ(Control<QWidget>(CDlgWindowBackground::IDC_CURRENT)->property("text").toString(),
                  QString::fromUtf8(c.current));
        EXPECT_EQ(Checked(CDlgWindowBackground::IDC_NO_PICTURE), c.noPicture);
        EXPECT_EQ(Checked(CDlgWindowBackground::IDC_USE_PICTURE), !c.noPicture);
        EXPECT_EQ(Enabled(CDlgWindowBackground::IDC_PATH), !c.noPicture);
        EXPECT_EQ(Enabled(CDlgWindowBackground::IDC_BROWSE), !c.noPicture);

        // In the second case this button is already checked; clicking it again must leave the path
        // and the browse button enabled.
        Control<QAbstractButton>(CDlgWindowBackground::IDC_USE_PICTURE)->click();
        EXPECT_TRUE(Enabled(CDlgWindowBackground::IDC_PATH));
        EXPECT_TRUE(Enabled(CDlgWindowBackground::IDC_BROWSE));
        Control<QAbstractButton>(CDlgWindowBackground::IDC_NO_PICTURE)->click();
        EXPECT_FALSE(Enabled(CDlgWindowBackground::IDC_PATH));
        EXPECT_FALSE(Enabled(CDlgWindowBackground::IDC_BROWSE));
        ASSERT_TRUE(dlg->UpdateData(TRUE));
        // The last click chose no picture, so both cases end with 1, also the one that was opened
        // with a path.
        EXPECT_EQ(dlg->m_bNoPicture, 1);
        dlg->DestroyWindow();
        // Leaves TearDown nothing to do and lets the next case open a new dialog.
        dlg.reset();
    }
}

TEST_F(WindowBackgroundDialog, BrowseFillsThePathOnlyWhenAFileIsChosen)
{
    folder = "/pics";
    // Differs from the 4 that the handlers below write, so a changed index can be noticed.
    filterIndex = 2;
    Open("/pics/old.bmp");
    // Neither the path at opening nor the one chosen later, so a refilled edit would show.
    Control<QLineEdit>(CDlgWindowBackground::IDC_PATH)->setText("typed.bmp");

    FileDialogRequest seen;
    // The handler answers in place of a real file box, and the previous one is kept so that it can
    // be put back at the end.
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r, CString&) {
        seen = r;
        // The index is written even though the box is cancelled. The remembered value must still
        // be 2 afterwards, so the dialog may take over the new index only after OK.
        if (r.filterIndex)
            *r.filterIndex = 4;
        return IDCANCEL;
    });
    Control<QAbstractButton>(CDlgWindowBackground::IDC_BROWSE)->click();
    EXPECT_EQ(seen.title.ToQString(), QString::fromUtf8("插入"));
    EXPECT_EQ(seen.okText.ToQString(), QString::fromUtf8("插入(&O)"));
    EXPECT_EQ(std::string(seen.initialDir), "/pics");
    // The filter is a row of description and pattern pairs closed by a double bar. Counted from 1,
    // as file boxes do, the index 4 means GIF.
    EXPECT_EQ(seen.filter.ToQString(),
              QString::fromUtf8("位图(*.bmp)|*.bmp|JPG(*.jpg)|*.jpg|PCX(*.pcx)|*.pcx|GIF(*.gif)|*.gif|"
                                "TIF(*.tif)|*.tif|TGA(*.tga)|*.tga||"));
    EXPECT_EQ(Path(), "typed.bmp") << "a cancelled box changes nothing";
    EXPECT_EQ(std::string(folder), "/pics");
    EXPECT_EQ(filterIndex, 2);

    // The same box, now answered with a file from another folder, so the path, the folder and the
    // index must all change.
    SetFileDialogHandler([&](const FileDialogRequest& r, CString& out) {
        if (r.filterIndex)
            *r.filterIndex = 4;
        out = "/other/place/sky.gif";
        return IDOK;
    });
    Control<QAbstractButton>(CDlgWindowBackground::IDC_BROWSE)->click();
    // Put back before the expectations, because the handler refers to this test's local variables.
    SetFileDialogHandler(previous);
    EXPECT_EQ(Path(), "/other/place/sky.gif");
    // The remembered folder is the chosen path without its file name and without the last slash.
    EXPECT_EQ(std::string(folder), "/other/place");
    EXPECT_EQ(filterIndex, 4);
    ASSERT_TRUE(dlg->UpdateData(TRUE));
    EXPECT_EQ(std::string(dlg->m_strPath), "/other/place/sky.gif");
    // The dialog was opened with a picture and the choice was not touched, so the new path counts
    // as in use.
    EXPECT_EQ(dlg->m_bNoPicture, 0);
}

// The button-column dialog opens on the fetch SQL and refuses a hint column
// past 100 and texts past their lengths, keeping what was typed.
TEST(ButtonEditDialog, RefusesValuesPastTheirLimitsAndKeepsThem)
{
    // Each value lies one step past its limit: 101 for the number, 501 characters for two of the
    // texts and 101 for the last.
    const struct {
        int id;
        QString typed;
    } cases[] = {
        {1280, "101"},
        {CDlgButtonEdit::IDC_FETCH_SQL, QString(501, 'x')},
        {1279, QString(501, 'y')},
        {1281, QString(101, 'z')},
    };
    for (const auto& c : cases) {
        CDlgButtonEdit dlg;
        ASSERT_TRUE(dlg.Create(CDlgButtonEdit::IDD));
        auto* edit = ChildById<QLineEdit>(dlg.GetWidget(), c.id);
        ASSERT_NE(edit, nullptr) << c.id;
        edit->setText(c.typed);
        ClearRecordedMessages();
        // A refusal stops the transfer with one message, and the edit keeps the text so that the
        // user can correct it.
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.id;
        EXPECT_EQ(RecordedMessages().size(), 1u) << c.id;
        EXPECT_EQ(edit->text(), c.typed);
        // Makes a permitted value from the refused one: "101" becomes "100", exactly the limit,
        // and the texts are cut to 100 characters. The replacement finds nothing in those, as they
        // repeat a single letter.
        edit->setText(c.typed.left(c.id == 1280 ? 3 : 100).replace("101", "100"));
        EXPECT_TRUE(dlg.UpdateData(TRUE)) << c.id;
        dlg.DestroyWindow();
    }
}

} // namespace
