// The form edits of the design menus, reached as a person reaches them in
// the started designer: 编辑 > 查找..., 查找下一个 and 查找上一个 over a new
// table item, 复制表单 and 粘贴表单... putting a second form below, and the
// format dialogs of 格式 opening from their menu texts.
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// The size typed into the new-table dialog, kept here so that click points and expected widths can
// be worked out from it.
constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;

class FormEditMenusScreen : public AppTest::ProgramTest {
protected:
    // Starts the designer on a new project with a table item of one row of two cells.
    CZarnView* StartOnNewTable()
    {
        // Choosing a new table opens a dialog, so the caller must have its ModalAnswers in place
        // before calling this. Any step that fails gives nullptr, and each test asserts on that
        // before it goes on.
        CMainFrame* frame = Start(CProgramVariant::Designer());
        if (!frame)
            return nullptr;
        m_frame = frame;
        // A fixed window size keeps the layout the same from run to run.
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        if (!Screen::Choose(frame, {"文件", "新建"}))
            return nullptr;
        Screen::Settle();
        CZarnView* view = Screen::ActiveFormView(frame);
        if (!view || !Screen::ChooseNewTable(frame))
            return nullptr;
        Screen::Settle();
        // Exactly one form shows that the new table was really made in this view.
        return view->GetFormList()->GetCount() == 1 ? view : nullptr;
    }
    // The shape lists rows, columns, height, width, so the height comes before the width.
    static void AnswerNewTable(QDialog* d) { Screen::AnswerNewTable(d, "货品", Screen::FormShape{1, 2, kCellHeight, kCellWidth}); }
    static QPoint FirstCellCentre(const CTableForm* form)
    {
        CRect rect;
        form->GetFormRect(rect);
        // Half a cell in from the form's corner: left + 30, top + 15. Adding kCellWidth to x
        // reaches the second cell of the row.
        return QPoint(rect.left + kCellWidth / 2, rect.top + kCellHeight / 2);
    }

    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(FormEditMenusScreen, FindFindNextAndFindPreviousSearchTheFormsFromTheEditMenu)
{
    const char* sought = "ABC";
    // The same answer handles the new-table dialog and each find dialog, told apart by title. It
    // reads sought through a reference, so a later change of the text reaches the next search.
    ModalAnswers answers([&sought](QDialog* d) {
        if (d->windowTitle() == Screen::Text("查找")) {
            Screen::TypeInto(d, "查找内容", sought);
            Screen::Press(d, "查找");
            return;
        }
        AnswerNewTable(d);
    });
    CZarnView* view = StartOnNewTable();
    ASSERT_NE(view, nullptr);
    CTableForm* form = view->GetFormList()->GetFormAt(0);
    // The text stands after the current cell: a search goes down from there.
    Screen::Click(view, FirstCellCentre(form) + QPoint(kCellWidth, 0));
    Screen::Type(Screen::Surface(view), "ABC");
    // Goes back to the first cell, so that the text just typed in the second lies ahead of the
    // search.
    Screen::Click(view, FirstCellCentre(form));
    Screen::Settle();
    // Choose answers false for an item it cannot pick, which is how a greyed command shows here.
    EXPECT_FALSE(Screen::Choose(m_frame, {"编辑", "查找下一个"})) << "nothing searched yet";
    // The failed choice leaves the menus open; they are closed before the next one starts.
    Screen::CloseMenus();

    MessageRecorder recorder;
    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "查找..."}));
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << "the typed text is found: " << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));

    sought = "zzz";
    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "查找..."}));
    Screen::Settle();
    // No dialog has to supply the text again: both commands repeat "zzz" from the last search, and
    // each miss adds one box, 1 for the search itself and 2 more here.
    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "查找下一个"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "查找上一个"}));
    Screen::Settle();
    ASSERT_EQ(recorder.boxes.size(), 3u) << "find, then next and previous with the stored text";
    for (const MessageBoxRequest& box : recorder.boxes)
        EXPECT_EQ(U(box.text), "没找到字符串“zzz”！");
}

TEST_F(FormEditMenusScreen, ACopiedFormIsPastedBelowTheCurrentOne)
{
    ModalAnswers answers([](QDialog* d) {
        // Either title is accepted for the paste dialog; any other dialog is taken for the
        // new-table one.
        if (d->windowTitle() == Screen::Text("表单粘贴") || d->windowTitle() == Screen::Text("粘贴表单"))
            Screen::Press(d, "确定");
        else
            AnswerNewTable(d);
    });
    CZarnView* view = StartOnNewTable();
    ASSERT_NE(view, nullptr);
    CFormList* list = view->GetFormList();
    // The click makes the first cell current, so the typing goes there.
    Screen::Click(view, FirstCellCentre(list->GetFormAt(0)));
    Screen::Type(Screen::Surface(view), "COPIED");
    Screen::Settle();

    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "复制表单"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(m_frame, {"编辑", "粘贴表单..."}));
    Screen::Settle();
    ASSERT_EQ(list->GetCount(), 2);
    CRect first, pasted;
    list->GetFormAt(0)->GetFormRect(first);
    list->GetFormAt(1)->GetFormRect(pasted);
    // Strictly greater, so the two forms may not even touch.
    EXPECT_GT(pasted.top, first.bottom) << "below the current form";
    // 2 columns of 60 make 120: the copy has kept both columns.
    EXPECT_EQ(pasted.Width(), 2 * kCellWidth);
    std::string text;
    list->GetFormAt(1)->ForEachNode([&text](int, CGridNode& n) {
        // Takes the first text that is not empty, in node order, and skips nodes that hold no
        // unit.
        if (text.empty() && n.holdsUnit && n.unit)
            text = U(n.unit->GetText());
    });
    EXPECT_EQ(text, "COPIED");
}

TEST_F(FormEditMenusScreen, TheFormatDialogsOpenFromTheirMenuTexts)
{
    std::vector<std::string> opened;
    ModalAnswers answers([&opened](QDialog* d) {
        // The answer is true when the dialog was the new-table one. Any other has its title noted
        // and is then cancelled, so the form stays as it was.
        if (Screen::AnswerNewTable(d, "货品", Screen::FormShape{1, 2, kCellHeight, kCellWidth}))
            return;
        opened.push_back(d->windowTitle().toStdString());
        d->reject();
    });
    CZarnView* view = StartOnNewTable();
    ASSERT_NE(view, nullptr);
    CTableForm* form = view->GetFormList()->GetFormAt(0);
    Screen::Click(view, FirstCellCentre(form));
    Screen::Settle();

    // Menu text and dialog title are listed apart because they can differ by more than the dots,
    // as 行间距... and 文字行间距 do.
    const struct {
        const char* menu;
        const char* dialog;
    } cases[] = {
        {"字体...", "字体"},
        {"行间距...", "文字行间距"},
        {"窗口背景...", "窗口背景"},
    };
    for (const auto& c : cases) {
        // Titles from the case before would spoil the count of one.
        opened.clear();
        ASSERT_TRUE(Screen::Choose(m_frame, {"格式", c.menu})) << c.menu;
        Screen::Settle();
        ASSERT_EQ(opened.size(), 1u) << c.menu;
        EXPECT_EQ(opened[0], c.dialog) << c.menu;
    }
    // 表行高度 asks for a bound form; on a plain table it is shown, greyed.
    EXPECT_FALSE(Screen::Choose(m_frame, {"格式", "表行高度..."}));
    // The greyed item was not chosen, so the menus are still open and would be in the way of the
    // next choice.
    Screen::CloseMenus();
    ASSERT_TRUE(Screen::Choose(m_frame, {"高级", "全部选择"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(m_frame, {"格式", "平均列宽"}));
    Screen::Settle();
    // For the two averaging commands the test checks only that they can be chosen; it does not
    // read the sizes back.
    EXPECT_TRUE(Screen::Choose(m_frame, {"格式", "平均行高"}));
    Screen::Settle();
}

// 窗口背景... with a picture tiles it behind the forms; 无图像背景 gives the
// window its plain colour again.
TEST_F(FormEditMenusScreen, TheWindowBackgroundPictureShowsBehindTheForms)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("red.bmp");
    // At 16 by 16 the picture is far smaller than the window, so its colour reaches the far corner
    // only if it is repeated.
    QImage red(16, 16, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(picture, "BMP"));

    bool noPicture = false;
    ModalAnswers answers([&](QDialog* d) {
        if (Screen::AnswerNewTable(d, "货品", Screen::FormShape{1, 2, kCellHeight, kCellWidth}))
            return;
        // The flag is read when the dialog opens, so the test switches from setting the picture to
        // removing it by changing noPicture between the two choices.
        if (noPicture) {
            EXPECT_TRUE(Screen::Press(d, "无图像背景"));
        } else {
            EXPECT_TRUE(Screen::Press(d, "以图像为背景"));
            EXPECT_TRUE(Screen::TypeInto(d, "设置新图像背景", picture.toUtf8().constData()));
        }
        EXPECT_TRUE(Screen::Press(d, "确定"));
    });
    CZarnView* view = StartOnNewTable();
    ASSERT_NE(view, nullptr);
    QWidget* surface = Screen::Surface(view);
    const auto farCorner = [surface] {
        Screen::Settle();
        // A pixel 5 in from the right and bottom edges, away from the small table at the top. The
        // mask drops the alpha byte, so opaque red 0xFFFF0000 compares as 0xFF0000.
        return surface->grab().toImage().pixelColor(surface->width() - 5, surface->height() - 5).rgb() & 0xFFFFFF;
    };
    // Taken before any picture is set, so the end of the test can compare with the window's real
    // colour and need not name it.
    const QRgb plain = farCorner();

    ASSERT_TRUE(Screen::Choose(m_frame, {"格式", "窗口背景..."}));
    Screen::Settle();
    EXPECT_EQ(view->GetDocument()->GetWindowBackground().ToUtf8(), picture.toStdString());
    EXPECT_EQ(farCorner(), 0xFF0000u) << "the picture fills the area no form covers";

    noPicture = true;
    ASSERT_TRUE(Screen::Choose(m_frame, {"格式", "窗口背景..."}));
    // farCorner settles the screen itself before it grabs the picture, so no Settle is needed
    // after the choice.
    EXPECT_EQ(farCorner(), plain);
}
