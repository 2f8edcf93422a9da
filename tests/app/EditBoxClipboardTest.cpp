// 复制, 剪切 and 粘贴 of the runtime's menu act on the focused edit box (the
// query box's text field) and follow its selection and the clipboard.
#include "platform/ui/ComboBoxEx.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class EditBoxClipboard : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        ASSERT_EQ(Open("商品"), 1);
        Screen::Settle();
        auto* combo = qobject_cast<QComboBox*>(frame->GetQueryCombo()->GetWidget());
        if (!combo)
            combo = frame->GetQueryCombo()->GetWidget()->findChild<QComboBox*>();
        ASSERT_TRUE(combo && combo->lineEdit());
        box = combo->lineEdit();
        combo->activateWindow();
        combo->setFocus();
        Screen::Settle();
        ASSERT_TRUE(box->hasFocus() || combo->hasFocus());
        box->setText("名称 = '笔'");
    }
    // The item reads as it is offered: greyed or not.
    bool Enabled(const char* item)
    {
        const bool chosen = Screen::Choose(frame, {"编辑", item});
        Screen::Settle();
        return chosen;
    }

    QLineEdit* box = nullptr;
};

} // namespace

TEST_F(EditBoxClipboard, CopyCutAndPasteActOnTheFocusedBox)
{
    QApplication::clipboard()->clear();
    box->deselect();
    Screen::Settle();
    EXPECT_FALSE(Enabled("复制")) << "no selection";
    EXPECT_FALSE(Enabled("剪切"));
    EXPECT_FALSE(Enabled("粘贴")) << "no text on the clipboard";

    box->setSelection(0, 2);
    EXPECT_TRUE(Enabled("复制"));
    EXPECT_EQ(QApplication::clipboard()->text(), "名称");
    EXPECT_EQ(box->text(), "名称 = '笔'");

    box->setSelection(0, 3);
    EXPECT_TRUE(Enabled("剪切"));
    EXPECT_EQ(QApplication::clipboard()->text(), "名称 ");
    EXPECT_EQ(box->text(), "= '笔'");

    box->setCursorPosition(box->text().size());
    EXPECT_TRUE(Enabled("粘贴"));
    EXPECT_EQ(box->text(), "= '笔'名称 ");
}
