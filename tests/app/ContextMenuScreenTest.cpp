// The form view's context menus: which menu a right click or Shift+F10
// opens, by the document, the form and what its current cell holds; in the
// started runtime on the example, and on forms of a design.
#include "view/ZarnView.h"
#include "forms/RegularForm.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

namespace
{

// The title of the next popup menu, its top left on the screen and its
// entries as a person reads them; the menu is closed again.
struct SeenMenu {
    QString title;
    QPoint at;
    QStringList entries;
};

void WatchNextPopup(SeenMenu* seen)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        seen->title = menu->title();
        seen->at = menu->pos();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                seen->entries << Screen::Shown(a->text());
        menu->close();
    });
    poll->start();
}

const char kMenuPictureField[] = "图片";

// 商品 with a picture field 图片.
class PictureCellScreen : public ExampleProgramTest
{
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图片", kFieldPicture}};
        ExampleProgramTest::SetUp();
    }
    // A right click in the middle of a cell of the browse form.
    SeenMenu RightClick(CRegularForm* form, int row, const char* field)
    {
        const int column = FieldColumn(form, field);
        ClickCell(form, row, column);
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        CPoint at = cell.CenterPoint();
        view->ClientToScreen(&at);
        SeenMenu seen;
        WatchNextPopup(&seen);
        view->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(WORD(at.x), WORD(at.y)));
        Screen::Settle();
        return seen;
    }
};

} // namespace

// Each kind of cell of a record set that takes edits has its own menu; a
// record set opened read-only gives a picture cell its read-only menu.
TEST_F(PictureCellScreen, APictureCellsMenuFollowsWhetherTheRecordsTakeEdits)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->CanCommit());
    EXPECT_EQ(RightClick(form, 0, kMenuPictureField).title, "PopupForRecordsetPic") << "never sorted by";
    EXPECT_EQ(RightClick(form, 0, "名称").title, "PopupForDynRecordset") << "a text cell: the record area's menu";

    constexpr int kReadOnly = 4;
    ASSERT_EQ(Open("商品", kReadOnly), 1);
    form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->CanCommit());
    const SeenMenu readOnly = RightClick(form, 0, kMenuPictureField);
    EXPECT_EQ(readOnly.title, "PopupForPicInReadOnlyRS");
    EXPECT_EQ(readOnly.entries, QStringList({"适应", "自然", "扩展", "描述", "全屏", "打印图像..."}));
    EXPECT_EQ(RightClick(form, 0, "名称").title, "PopupForReadOnly");
}

namespace
{

struct DesignCase {
    const char* what;
    BOOL formFile;
    bool recordForm;
    UINT menu;
};

template <class Form> UINT MenuOnForm(BOOL formFile)
{
    ShownDocumentOf<Form> shown(nullptr);
    if (formFile)
        shown.doc.BecomeStandAlone();
    CUnit* unit = shown.form->GetActiveUnit();
    EXPECT_NE(unit, nullptr);
    return unit ? shown.view->ChooseContextMenu(*shown.form, *unit, POINT{10, 10}) : 0;
}

} // namespace

// A form file's forms get their design menus; a project's forms not bound
// to a database get the cell menu, a record form's with its insert popup.
TEST(ContextMenuChoice, FormsOfADesignGetTheirDocumentsMenus)
{
    RegisterShellMenus(); // no program is started here
    const DesignCase cases[] = {
        {"grid form of a form file", TRUE, false, ResId::kInViewMenu},
        {"record form of a form file", TRUE, true, ResId::kRegularFormMenu},
        {"grid form of a project", FALSE, false, ResId::kCellMenu},
        {"record form of a project", FALSE, true, ResId::kRecordCellMenu},
    };
    for (const DesignCase& c : cases) {
        const UINT menu = c.recordForm ? MenuOnForm<CRegularForm>(c.formFile) : MenuOnForm<CTableForm>(c.formFile);
        EXPECT_EQ(menu, c.menu) << c.what;
    }
    CMenu recordCell;
    ASSERT_TRUE(recordCell.LoadMenu(ResId::kRecordCellMenu));
    CMenu* popup = recordCell.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    const int count = popup->GetMenuItemCount();
    CString insert, last;
    popup->GetMenuString(UINT(count - 3), insert, MF_BYPOSITION);
    popup->GetMenuString(UINT(count - 1), last, MF_BYPOSITION);
    EXPECT_EQ(insert, CString::FromUtf8("插入")) << "the record form's cell menu holds its insert popup";
    EXPECT_EQ(last, CString::FromUtf8("按钮控制...")) << "and ends in the current column's button";
}

// Shift+F10 opens the menu below the caret's line, inside the view's window.
TEST(ContextMenuChoice, ShiftF10OpensTheMenuBelowTheCaretsLine)
{
    RegisterShellMenus();
    ShownDocumentOf<CTableForm> shown(nullptr);
    CUnit* unit = shown.form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    shown.view->SetFocus();
    QApplication::processEvents();
    CPoint caret = unit->GetCaretPoint();
    shown.view->ClientToScreen(&caret);
    SeenMenu seen;
    WatchNextPopup(&seen);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(shown.view->GetClientWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(shown.view->GetClientWidget(), &release);
    Screen::Settle();
    EXPECT_EQ(seen.title, "PopupInDBTable");
    CRect window;
    shown.view->GetWindowRect(&window);
    EXPECT_EQ(seen.at.y(), caret.y + unit->GetCaretLineHeight());
    EXPECT_GE(seen.at.x(), window.left);
    EXPECT_LT(seen.at.x(), window.right);
}
