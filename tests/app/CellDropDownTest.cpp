// The runtime on the bundled example, offscreen: a record cell offers its
// drop-down behind a button at its end (the calendar of a date field, the
// input list of a field that has one), and what is picked is saved with the
// record like typed text.
#include "forms/DataViewForm.h"
#include "forms/TableListForm.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const char kCustomer[] = "客户";
const char kDate[] = "日期";

class CellDropDownTest : public ExampleProgramTest {
protected:
    CRegularForm* OpenForm(const char* table, int options = 0)
    {
        return Open(table, options) == 1 ? view->GetBrowseForm() : nullptr;
    }
    CString CellText(CRegularForm* form, int column)
    {
        CString text;
        form->GetCurrentRowCellText(text, column, nullptr);
        return text;
    }
};

} // namespace

TEST_F(CellDropDownTest, ADateCellOpensTheCalendarOnItsDateAndThePickedDayIsSaved)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kDate));
    CSpinButton& button = view->GetCalendarSpin();
    ASSERT_TRUE(button.IsWindowVisible()) << "the date cell shows its button";
    EXPECT_FALSE(view->GetChoiceSpin().IsWindowVisible());

    button.ActivateBuddy();
    CDropCalendar& calendar = view->GetDropCalendar();
    ASSERT_TRUE(calendar.IsWindowVisible());
    COleDateTime shown;
    ASSERT_TRUE(calendar.GetCurSel(shown));
    EXPECT_EQ(shown.GetYear(), 2026);
    EXPECT_EQ(shown.GetMonth(), 1);
    EXPECT_EQ(shown.GetDay(), 5) << "it opens on the cell's date";

    auto* widget = qobject_cast<QCalendarWidget*>(calendar.GetWidget());
    widget->setSelectedDate(QDate(2026, 1, 20));
    emit widget->clicked(QDate(2026, 1, 20));
    EXPECT_FALSE(calendar.IsWindowVisible());
    CString text;
    COleVariant value;
    form->GetCurrentRowCellText(text, FieldColumn(form, kDate), &value);
    ASSERT_EQ(value.vt, VT_DATE) << U(text);
    EXPECT_EQ(COleDateTime(value.date).GetDay(), 20);
    EXPECT_EQ(COleDateTime(value.date).GetMonth(), 1);
    EXPECT_TRUE(form->IsDocumentModified()) << "a picked day counts as typed";

    Command(Cmd::kNextRecord);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001 AND 日期 = #2026-01-20#"), 1);
}

// Another form shown in the view takes no button of the cell it replaced.
TEST_F(CellDropDownTest, TheButtonsGoWithTheFormTheyStoodOn)
{
    for (const bool calendar : {true, false}) {
        CRegularForm* form = OpenForm("订单");
        ASSERT_NE(form, nullptr);
        ClickCell(form, 0, FieldColumn(form, calendar ? kDate : kCustomer));
        CSpinButton& button = calendar ? view->GetCalendarSpin() : view->GetChoiceSpin();
        ASSERT_TRUE(button.IsWindowVisible());
        ASSERT_TRUE(OpenInNavigator("订单及明细"));
        ASSERT_NE(view->GetDataView(), nullptr);
        EXPECT_FALSE(button.IsWindowVisible()) << (calendar ? "calendar" : "list");
    }
}

// The day picked in the order's designed layout is one step of undo: undone
// and redone, the order's row holds the same bytes as before and after.
TEST_F(CellDropDownTest, APickedDayUndoesAndRedoesToTheSameRowBytes)
{
    auto* form = dynamic_cast<CDataViewForm*>(OpenForm("订单"));
    ASSERT_NE(form, nullptr) << "the orders open in their designed layout";
    ClickCell(form, 0, FieldColumn(form, kDate));
    const std::vector<BYTE> before = form->SnapshotCurrentRow();
    view->GetCalendarSpin().ActivateBuddy();
    auto* widget = qobject_cast<QCalendarWidget*>(view->GetDropCalendar().GetWidget());
    ASSERT_NE(widget, nullptr);
    widget->setSelectedDate(QDate(2026, 1, 20));
    emit widget->clicked(QDate(2026, 1, 20));
    const std::vector<BYTE> after = form->SnapshotCurrentRow();
    ASSERT_NE(after, before) << "the pick changed the row";
    Command(Cmd::kEditUndo);
    EXPECT_EQ(form->SnapshotCurrentRow(), before);
    Command(Cmd::kEditRedo);
    EXPECT_EQ(form->SnapshotCurrentRow(), after);
    Command(Cmd::kNextRecord);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001 AND 日期 = #2026-01-20#"), 1)
        << "the redone day is saved";
}

TEST_F(CellDropDownTest, ACellWithAnInputListOffersItAndThePickIsSavedAndUndone)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kCustomer));
    CSpinButton& button = view->GetChoiceSpin();
    ASSERT_TRUE(button.IsWindowVisible()) << "the cell shows its list's button";
    EXPECT_FALSE(view->GetCalendarSpin().IsWindowVisible());

    button.ActivateBuddy();
    CChoiceListWnd& list = view->GetChoiceList();
    ASSERT_TRUE(list.IsWindowVisible());
    ASSERT_EQ(list.GetDisplayItems().GetSize(), 2);
    // Below the whole cell, from its left line.
    CRect cell = form->GetCellRect(0, FieldColumn(form, kCustomer)), shown;
    view->LogicalToClient(&cell);
    view->ClientToScreen(&cell);
    list.GetWindowRect(&shown);
    EXPECT_NEAR(shown.left, cell.left, 1);
    EXPECT_GE(shown.top, cell.bottom);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_EQ(U(CellText(form, FieldColumn(form, kCustomer))), "南湖文具");
    EXPECT_TRUE(form->IsDocumentModified());

    // The pick is one step of undo.
    Command(Cmd::kEditUndo);
    EXPECT_EQ(U(CellText(form, FieldColumn(form, kCustomer))), "东方书店");
    Command(Cmd::kEditRedo);
    EXPECT_EQ(U(CellText(form, FieldColumn(form, kCustomer))), "南湖文具");

    Command(Cmd::kNextRecord);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 客户 = '南湖文具'"), 2);

    // Moving on to a cell without choices takes the button away.
    ClickCell(form, 0, FieldColumn(form, "订单号"));
    EXPECT_FALSE(button.IsWindowVisible());
    EXPECT_FALSE(view->GetCalendarSpin().IsWindowVisible());
}

TEST_F(CellDropDownTest, CellsThatMayNotBeWrittenOfferNothing)
{
    struct Case {
        const char* table;
        int options;
        const char* field;
    } const cases[] = {
        {"订单", CViewRequest::OPEN_READ_ONLY, kDate},     // records that may not be written
        {"订单", CViewRequest::OPEN_READ_ONLY, kCustomer},
        {"商品", 0, "名称"},                                // a field without a list or a date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.field);
        CRegularForm* form = OpenForm(c.table, c.options);
        ASSERT_NE(form, nullptr);
        ClickCell(form, 0, FieldColumn(form, c.field));
        EXPECT_FALSE(view->GetCalendarSpin().IsWindowVisible());
        EXPECT_FALSE(view->GetChoiceSpin().IsWindowVisible());
        view->CloseBrowseForm();
    }
}

// The calendar is read by a Chinese user: month and day names in Chinese.
TEST_F(CellDropDownTest, TheCalendarNamesItsMonthAndDaysInChinese)
{
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kDate));
    view->GetCalendarSpin().ActivateBuddy();
    CDropCalendar& calendar = view->GetDropCalendar();
    ASSERT_TRUE(calendar.IsWindowVisible());
    auto* widget = qobject_cast<QCalendarWidget*>(calendar.GetWidget());
    ASSERT_NE(widget, nullptr);
    auto* month = widget->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QString::fromUtf8("一月")) << month->text().toStdString();
    EXPECT_EQ(widget->locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("周一"));
    calendar.CloseUp();
}

namespace {

// Dark pixels (text) of `area` outside `besides`.
int InkOutside(const QImage& image, const QRect& area, const QRect& besides)
{
    constexpr int kDark = 100;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += !besides.contains(x, y) && qGray(image.pixel(x, y)) < kDark;
    return n;
}

} // namespace

// A date cell being edited keeps its whole date in sight beside the
// calendar's button: no digit of it runs on where the button stands, neither
// under the button nor below it.
TEST_F(CellDropDownTest, TheDateStaysInItsCellBesideTheButton)
{
    constexpr int kGap = 2;
    CRegularForm* form = OpenForm("订单");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, FieldColumn(form, kDate));
    CSpinButton& button = view->GetCalendarSpin();
    ASSERT_TRUE(button.IsWindowVisible());
    QWidget* surface = view->GetClientWidget();
    const QRect at(button.GetWidget()->mapTo(surface, QPoint(0, 0)), button.GetWidget()->size());
    const QImage shown = surface->grab().toImage();
    CRect cell = form->GetCellRect(0, FieldColumn(form, kDate));
    view->LogicalToClient(&cell);
    // Inside the cell's lines.
    const QRect inside(cell.left + 2, cell.top + 2, cell.Width() - 4, cell.Height() - 4);
    ASSERT_GT(at.left(), inside.left() + kGap);
    EXPECT_GT(InkOutside(shown, QRect(inside.left(), inside.top(), at.left() - kGap - inside.left(), inside.height()),
                         QRect()),
              0)
        << "the date is drawn";
    EXPECT_EQ(InkOutside(shown, QRect(QPoint(at.left() - kGap, inside.top()), inside.bottomRight()), at), 0)
        << "nothing of the date reaches the button's column";
}
