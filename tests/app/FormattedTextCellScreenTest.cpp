// A formatted-text field in the record cells of the started runtime: the
// example's 商品 gets a field 说明 of that kind; a bitmap pasted through 编辑
// goes into the cell's text as a picture, the cell's context menu then
// offers 图像大小... for it, and the record saves it into the file. The size
// given there is undone and redone through 编辑.
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"
#include "units/ObjectInRectForPic.h"
#include "units/Unit.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FormattedTextCellScreen : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "说明", kFieldFormattedText}};
        ExampleProgramTest::SetUp();
    }
};

// The size box's field `id`, as the person finds it in the group 改变显示.
QLineEdit* SizeField(QWidget* box, int id)
{
    for (QLineEdit* edit : box->findChildren<QLineEdit*>())
        if (edit->property("ctrlId").toInt() == id)
            return edit;
    return nullptr;
}

constexpr int kNewHeight = 1539;
constexpr int kNewWidth = 1540;

} // namespace

TEST_F(FormattedTextCellScreen, APastedBitmapBecomesAPictureInTheTextAndIsSaved)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    const int noteColumn = FieldColumn(form, "说明");
    ASSERT_GE(noteColumn, 0) << "the added field has its cell";
    ClickCell(form, 0, noteColumn);
    CUnit* unit = form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->IsFormattedText()) << "the cell is formatted text";

    QApplication::clipboard()->setText("x");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"})) << "text goes in as ever";
    Screen::Settle();
    EXPECT_EQ(U(unit->GetText()), "x");

    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 120, 0));
    QApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"}));
    Screen::Settle();
    ASSERT_NE(unit->GetInlineObjects(), nullptr);
    EXPECT_EQ(unit->GetInlineObjects()->GetSize(), 1) << "a picture in the text, not text";

    // The caret before the picture: the menu asked from the keyboard offers its size.
    view->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    Screen::Settle();
    ASSERT_NE(unit->GetInlineObjectAtCaret(), nullptr);
    QString sizeBox;
    {
        ModalAnswers answers([&](QDialog* d) {
            sizeBox = d->windowTitle();
            Screen::Press(d, "取消");
        });
        Screen::ChooseInNextPopup("图像大小...");
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(-1), WORD(-1)));
        Screen::Settle();
        (void)QTest::qWaitFor([&] { return !sizeBox.isEmpty(); }, 5000);
    }
    EXPECT_EQ(sizeBox, Screen::Text("图像大小"));

    Command(Cmd::kRespond);
    Screen::Settle();
    EXPECT_GT(Stored("SELECT length(说明) FROM 商品 WHERE 商品号 = 1"), 6 * 4 * 3) << "the picture's bytes are saved";
}

// 图像大小... gives the pasted picture 12 by 16; 撤消 brings back the size it
// had, 重复 the new one; a size the cell cannot hold is refused and leaves
// nothing to undo, so 撤消 still goes back to the pasted size.
TEST_F(FormattedTextCellScreen, ThePicturesSizeIsUndoneAndRedone)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, "说明"));
    CUnit* unit = form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 120, 0));
    QApplication::clipboard()->setImage(picture);
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "粘贴"}));
    Screen::Settle();
    view->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    Screen::Settle();
    CObjectInRectForPic* object = unit->GetInlineObjectAtCaret();
    ASSERT_NE(object, nullptr);
    auto sizeOf = [&] { return QSize(object->GetWidth(), object->GetHeight()); };
    ASSERT_EQ(sizeOf(), QSize(6, 4));

    // Types height and width into the size box through its context menu.
    auto resize = [&](const char* height, const char* width) {
        int seen = 0;
        ModalAnswers answers([&](QDialog* d) {
            ++seen;
            for (auto [id, text] : {std::pair{kNewHeight, height}, std::pair{kNewWidth, width}}) {
                QLineEdit* edit = SizeField(d, id);
                ASSERT_NE(edit, nullptr);
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            Screen::Press(d, "确定");
        });
        Screen::ChooseInNextPopup("图像大小...");
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(-1), WORD(-1)));
        Screen::Settle();
        EXPECT_EQ(seen, 1) << "the size box";
    };
    resize("12", "16");
    EXPECT_EQ(sizeOf(), QSize(16, 12));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(sizeOf(), QSize(6, 4)) << "撤消 gives the pasted size back";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    EXPECT_EQ(sizeOf(), QSize(16, 12)) << "重复 the size typed";

    recorder.boxes.clear();
    resize("5000", "16");
    EXPECT_EQ(sizeOf(), QSize(16, 12)) << "too high for the cell";
    ASSERT_FALSE(recorder.boxes.empty());
    EXPECT_EQ(U(recorder.boxes[0].text), "图片的高度不能超过编辑单元的高度。");
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_EQ(sizeOf(), QSize(6, 4)) << "the refused size left nothing to undo";
}
