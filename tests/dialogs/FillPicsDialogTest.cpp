// The import dialog's field choices: 文件对应字段 and 编号对应字段 switch their
// lists and what belongs to them, and a whole-number numbering field takes
// no prefix.
#include "dialogs/DlgFillPics.h"
#include "platform/dao/DaoConstants.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Opens the import dialog on three made-up fields, switches its check boxes and reads back what
// each switch enables, fills or clears. The fixture fills the dialog's field arrays before the
// window is created, because the name list already has its entries and a choice at opening.
// Controls are reached by their ids through the dialog's widget.
constexpr int kNameCheck = 1516, kNameField = 1317, kKeepExtension = 1318;
constexpr int kNumberCheck = 1517, kNumberField = 1319, kPrefix = 1513, kStart = 1514;

// Three fields: a text name, a long number and a text code.
class FillPicsDialog : public ::testing::Test {
protected:
    // m_names, m_daoTypes and m_fields run in parallel, one entry per field. They must be complete
    // before Create.
    void SetUp() override
    {
        const struct {
            const char* name;
            short type;
        } fields[] = {{"名称", dbText}, {"编号", dbLong}, {"代码", dbText}};
        for (int i = 0; i < 3; ++i) {
            dlg.m_names.Add(CString::FromUtf8(fields[i].name));
            dlg.m_daoTypes.Add(WORD(fields[i].type));
            dlg.m_fields.Add(UINT(i));
            // m_textFields holds positions in the parallel arrays, not names: 0 and 2 here, since
            // field 1 is a long.
            if (fields[i].type == dbText)
                dlg.m_textFields.Add(UINT(i));
        }
        ASSERT_TRUE(dlg.Create(CDlgFillPics::IDD));
    }
    void TearDown() override { dlg.DestroyWindow(); }
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to reach the dialog's handler.
    void Choose(int index)
    {
        QComboBox* box = Control<QComboBox>(kNumberField);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString Text(int id) { return Control<QLineEdit>(id)->text(); }
    template <class T> T* Control(int id) { return ChildById<T>(dlg.GetWidget(), id); }
    // A missing control counts as disabled, so an EXPECT_FALSE on this does not prove that the
    // control exists.
    bool Enabled(int id)
    {
        QWidget* w = Control<QWidget>(id);
        return w && w->isEnabled();
    }

    CDlgFillPics dlg{OFN_HIDEREADONLY, "所有(*.*)|*.*||"};
};

} // namespace

TEST_F(FillPicsDialog, TheNumberControlsFollowTheirCheckBox)
{
    EXPECT_FALSE(Enabled(kNumberField));
    EXPECT_FALSE(Enabled(kPrefix));
    EXPECT_FALSE(Enabled(kStart));

    Control<QAbstractButton>(kNumberCheck)->click();
    EXPECT_TRUE(Enabled(kNumberField));
    EXPECT_EQ(Control<QComboBox>(kNumberField)->currentText(), QString::fromUtf8("名称"));
    EXPECT_TRUE(Enabled(kPrefix)) << "a text field takes a prefix";
    EXPECT_TRUE(Enabled(kStart));
    EXPECT_EQ(Text(kStart), "0");

    // The prefix is typed first so that its clearing by the long field can be seen.
    Control<QLineEdit>(kPrefix)->setText("P");
    Choose(1);
    EXPECT_EQ(Text(kPrefix), "") << "a long field takes no prefix";
    EXPECT_FALSE(Enabled(kPrefix));
    Choose(2);
    EXPECT_TRUE(Enabled(kPrefix));

    // Typed again, because the long field emptied the box; otherwise the empty prefix below would
    // prove nothing.
    Control<QLineEdit>(kPrefix)->setText("P");
    Control<QAbstractButton>(kNumberCheck)->click();
    // -1 is Qt's index for no selection.
    EXPECT_EQ(Control<QComboBox>(kNumberField)->currentIndex(), -1);
    EXPECT_EQ(Text(kPrefix), "");
    EXPECT_EQ(Text(kStart), "");
    EXPECT_FALSE(Enabled(kNumberField));
    EXPECT_FALSE(Enabled(kPrefix));
    EXPECT_FALSE(Enabled(kStart));
}

TEST_F(FillPicsDialog, TheNameListAndItsExtensionFollowTheirCheckBox)
{
    // Checked from the start, with the first text field chosen.
    EXPECT_TRUE(Enabled(kNameField));
    EXPECT_TRUE(Enabled(kKeepExtension));
    EXPECT_EQ(Control<QComboBox>(kNameField)->currentText(), QString::fromUtf8("名称"));
    EXPECT_EQ(Control<QComboBox>(kNameField)->count(), 2) << "text fields only";

    Control<QAbstractButton>(kKeepExtension)->click();
    Control<QAbstractButton>(kNameCheck)->click();
    EXPECT_EQ(Control<QComboBox>(kNameField)->currentIndex(), -1);
    EXPECT_FALSE(Enabled(kNameField));
    EXPECT_FALSE(Enabled(kKeepExtension));
    EXPECT_FALSE(Control<QAbstractButton>(kKeepExtension)->isChecked());

    // Checking the box again goes back to the first text field rather than leaving the list
    // without a choice.
    Control<QAbstractButton>(kNameCheck)->click();
    EXPECT_EQ(Control<QComboBox>(kNameField)->currentIndex(), 0);
    EXPECT_TRUE(Enabled(kNameField));
    EXPECT_TRUE(Enabled(kKeepExtension));
}
