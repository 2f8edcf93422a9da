// The dialogs of the line and size edits, loaded from the program's
// layouts: what they offer at opening, how their choices fill what they
// hand back, and the checks of their OK.
#include "dialogs/ColorCombo.h"
#include "dialogs/DlgInnerFrame.h"
#include "dialogs/DlgLable.h"
#include "dialogs/DlgLine.h"
#include "dialogs/DlgMoveLine.h"
#include "dialogs/DlgRegRowHeight.h"
#include "dialogs/DlgRowColInSel.h"
#include "dialogs/DlgTableRowSpacing.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/DC.h"
#include "tests/grid/FormTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Opens each line and size dialog without running it modally, works its controls by id, and calls
// OnOK or UpdateData directly to see what is accepted. Results are read from the dialog's getters
// or from the settings and arrays passed in by pointer, refusals from the recorded messages and
// from the dialog staying visible. Drawing is checked by counting pixels of a painted window. The
// move-line test also needs a real form, which MoveLineForm builds and draws in a window.
template <class T>
T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// A control that does not exist also reads as disabled.
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->IsWindowEnabled(); }
bool Checked(CDialog& dlg, int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; }

// Gives an empty string when nothing was recorded, so comparing with CString() checks for silence.
// Clear the record before the step under test, or an older message is returned.
CString LastMessage()
{
    const auto all = RecordedMessages();
    return all.empty() ? CString() : all.back().text;
}

// The activated signal is emitted by hand, as Qt sends it only for a user's choice. A failed
// assertion leaves this helper but not the calling test.
void Choose(CDialog& dlg, int comboId, int index)
{
    QComboBox* box = Ctrl<QComboBox>(dlg, comboId);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The events go straight to the client widget and are handled before sendEvent returns, so no
// event loop is needed. The point is in client coordinates.
void Click(CWnd* wnd, QPoint at)
{
    QWidget* w = wnd->GetClientWidget();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On release the left button is named as the cause but is no longer among the buttons held
    // down.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The pixels a window shows after it painted itself.
QImage Painted(CWnd* wnd)
{
    // UpdateWindow paints at once what Invalidate marked. The surface is copied so that later
    // painting cannot change the image under test.
    wnd->Invalidate(FALSE);
    wnd->UpdateWindow();
    return wnd->GetSurface()->copy();
}

// Masks off the alpha byte and counts exact matches, so blended edge pixels are left out.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

} // namespace

TEST(LineDialogs, TheTableLineDialogOnAPlainTableWithoutMarksOffersAllLines)
{
    // All zero at the start, so a change flag that reads 1 later was set by the dialog.
    LineStyleSettings settings{};
    settings.scope = 5;
    CDlgLine dlg(&settings, 1);
    ASSERT_TRUE(dlg.Create(CDlgLine::IDD));
    // Scope 5 is passed in, yet 1163 is the button checked at opening; 1167 is merely offered.
    EXPECT_TRUE(Checked(dlg, 1163)) << "全部表线";
    for (int id : {1162, 1164, 1165, 1166})
        EXPECT_FALSE(Enabled(dlg, id)) << id;
    EXPECT_TRUE(Enabled(dlg, 1167) && Enabled(dlg, 1116));
    EXPECT_TRUE(Checked(dlg, 1224)) << "both directions";
    EXPECT_FALSE(Enabled(dlg, 1179)) << "no widths before a style";
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_EQ(Ctrl<QComboBox>(dlg, 1172)->count(), 16);
    // No colour is chosen at opening, so the user's first pick counts as a change.
    EXPECT_EQ(Ctrl<QComboBox>(dlg, 1172)->currentIndex(), -1);

    // The samples show the styles; a click on the second picks the double line.
    CWnd* second = dlg.GetDlgItem(1154);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(CountColour(Painted(second), qRgb(0, 0, 0)), 20);
    Click(second, QPoint(20, 10));
    EXPECT_EQ(dlg.GetChosenStyle(), 1);
    // The settings are filled while the dialog is still open, not first on OK.
    EXPECT_EQ(settings.change.styleCode, DWORD(LINE_DOUBLE));
    EXPECT_EQ(settings.change.changeStyle, 1);
    EXPECT_TRUE(Enabled(dlg, IDOK) && Enabled(dlg, 1179));
    // The first style picked brings its own width of 0.5, because none could be chosen before it.
    EXPECT_EQ(Ctrl<QComboBox>(dlg, 1179)->currentText(), QString("0.5"));
    EXPECT_FLOAT_EQ(settings.change.width, 0.5f);

    // Another width, the same style again (nothing), then another style: 0.5 again.
    Choose(dlg, 1179, 4);
    // Picking a different style puts the width back to 0.5, but picking the current one again must
    // not lose the 1.0 chosen here.
    EXPECT_FLOAT_EQ(settings.change.width, 1.0f);
    dlg.PickSample(1);
    EXPECT_FLOAT_EQ(settings.change.width, 1.0f);
    dlg.PickSample(0);
    EXPECT_FLOAT_EQ(settings.change.width, 0.5f);
    EXPECT_EQ(settings.change.styleCode, DWORD(LINE_SOLID));

    // A red line on white in the preview once both colours are chosen.
    Choose(dlg, 1172, 1);
    Choose(dlg, 1056, 15);
    EXPECT_EQ(settings.change.lineColour, RGB(255, 0, 0));
    EXPECT_EQ(settings.change.changeGapColour, 1);
    EXPECT_GT(CountColour(Painted(dlg.GetDlgItem(1090)), qRgb(255, 0, 0)), 20);
    // A width of 0 draws nothing but is handed back with its flag.
    Choose(dlg, 1179, 0);
    EXPECT_EQ(CountColour(Painted(dlg.GetDlgItem(1090)), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(settings.change.width, 0.0f);
    // The flag, not the value, tells a chosen width of 0 from a width left untouched.
    EXPECT_EQ(settings.change.changeWidth, 1);

    // The list scrolls by pages of eight, clamped to its end.
    dlg.OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(dlg.GetFirstVisibleStyle(), 0) << "another bar's scrolling is not the list's";
    // A page from 0 would lead to 8, past the last position, so both the list and the bar stop at
    // 5.
    Ctrl<QScrollBar>(dlg, 1168)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dlg.GetFirstVisibleStyle(), 5);
    EXPECT_EQ(Ctrl<QScrollBar>(dlg, 1168)->value(), 5);
    dlg.DestroyWindow();
}

// A colour by itself is enough to make OK available. The style and width flags stay 0, so the
// caller must go by the flags and not read those two fields as choices.
TEST(LineDialogs, OkAfterOnlyAColourHandsBackTheColourAlone)
{
    LineStyleSettings settings{};
    settings.scope = 2;
    CDlgLine dlg(&settings, 0);
    ASSERT_TRUE(dlg.Create(CDlgLine::IDD));
    // A form bound to records: its own scopes only.
    for (int id : {1162, 1165, 1166, 1167})
        EXPECT_FALSE(Enabled(dlg, id)) << id;
    EXPECT_TRUE(Checked(dlg, 1164) && Enabled(dlg, 1164));
    Ctrl<QRadioButton>(dlg, 1222)->click();
    Choose(dlg, 1172, 12);
    ASSERT_TRUE(Enabled(dlg, IDOK));
    dlg.OnOK();
    EXPECT_EQ(settings.change.changeLineColour, 1);
    EXPECT_EQ(settings.change.lineColour, RGB(0, 0, 255));
    EXPECT_EQ(settings.change.changeStyle, 0);
    EXPECT_EQ(settings.change.changeWidth, 0);
    EXPECT_EQ(settings.scope, 2);
    EXPECT_EQ(dlg.GetSubRange(), 0);
    dlg.DestroyWindow();
}

// The table starts with 16 colours. Index -1 is read as 1, which is red, and 16 as 16 modulo 16 =
// 0, which is black.
TEST(LineDialogs, TheColourBoxReadsItsAutomaticItemAsNoColour)
{
    CColorTable table;
    COLORREF c = 0;
    table.GetColor(&c, -1);
    EXPECT_EQ(c, RGB(255, 0, 0)) << "the index taken without its sign";
    table.GetColor(&c, 16);
    EXPECT_EQ(c, RGB(0, 0, 0)) << "and modulo the count";
    // Red is now in the table twice, so the search below shows which entry wins.
    table.AddCustomColor(RGB(255, 0, 0));
    int index = -1;
    EXPECT_TRUE(table.FindColorIndex(&index, RGB(255, 0, 0)));
    EXPECT_EQ(index, 1) << "a standard colour before the custom one";

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    CColorCombo box;
    ASSERT_TRUE(box.Create(WS_VISIBLE, CRect(0, 0, 120, 24), &parent, 1172));
    // The standard colours take the places 0 to 15, so the automatic item must be added after them
    // to land on 16.
    box.FillColors();
    box.AddAutoItem(RGB(255, 255, 255));
    box.SetCurSel(16);
    // The white given to AddAutoItem is just the swatch; the item's value is kAutomaticColour, so
    // it is not mixed up with a chosen white.
    EXPECT_EQ(box.GetSelectedColor(), kAutomaticColour);
    EXPECT_EQ(box.FindColor(kAutomaticColour), 16);
    // Its swatch is white, the name beside it; a red item's swatch is red.
    QImage image(100, 16, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&image);
    box.DrawItemInto(&dc, 1, CRect(0, 0, 100, 16), 0);
    // QImage keeps red in the high byte of its 24 colour bits while a COLORREF keeps it in the low
    // one, so red is 0xFF0000 here. The point (8, 8) lies within the swatch.
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
    box.DrawItemInto(&dc, 16, CRect(0, 0, 100, 16), 0);
    EXPECT_EQ(image.pixel(8, 8) & 0xFFFFFF, 0xFFFFFFu);
    // The device context lets go of the image while both still exist.
    dc.DetachTarget();
    parent.DestroyWindow();
}

namespace {

// A 2 x 2 form of 60 x 30 cells from (16, 16) in a window, the active cell
// the top-left one: corners 0, 1, 4, 3.
struct MoveLineForm {
    // Builds and draws the form through the window's own device context, which stays held until
    // the destructor releases it.
    MoveLineForm()
    {
        dc = wnd.GetDC();
        // BuildLattice takes the counts by pointer, so they need variables.
        int rows = 2, columns = 2;
        form.BuildLattice(&rows, &columns, 60, 30);
        form.DrawForm(dc, nullptr, 1);
    }
    ~MoveLineForm() { wnd.ReleaseDC(dc); }
    // Declared before the form, which keeps a pointer to it and must be destroyed first.
    FormWindow wnd{400, 300};
    CDC* dc = nullptr;
    CTableForm form{&wnd, nullptr, 1.0f};
    // The lattice points of the 2 x 2 form are numbered by rows of three: 0 to 2, 3 to 5, 6 to 8.
    // The active cell's corners go round clockwise from its top left.
    const int corners[4] = {0, 1, 4, 3};
    // 16 + 60 = 76 and 16 + 30 = 46.
    const RECT cell{16, 16, 76, 46};
};

} // namespace

// Each case opens a new dialog on the same form, sets line, direction and distance, and expects
// either a closed dialog or one message from the string table.
TEST(LineDialogs, MovingALineChecksTheDistanceAgainstTheFormsRange)
{
    MoveLineForm f;
    f.form.SetDC(f.dc);
    struct Case {
        const char* name;
        int markedKind, line, direction, joint;
        const char* distance;
        UINT message; // 0: the dialog closes
    };
    // The active cell's right side is at x = 76 and the next vertical line at 136. Moving by 50
    // gives 126 and is accepted; 60 lands on 136 itself and is refused, so the range leaves out
    // the neighbouring line.
    const Case cases[] = {
        {"a distance of 0 closes at once", 1, 0, 1, 0, "0", 0},
        {"the marked vertical line to the right is never refused", 1, 0, 1, 0, "900", 0},
        {"the same with the table", 1, 0, 1, 1, "900", 0},
        {"the right side 50 right stays within the next line", 0, 2, 1, 0, "50", 0},
        {"the right side 60 right passes it", 0, 2, 1, 0, "60", 157},
        {"the left side is the table's border: it cannot move", 0, 1, 0, 0, "5", 155},
        {"no direction chosen", 0, 2, -1, 0, "5", 156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.form.SetSelectedLine(1, 7);
        CDlgMoveLine dlg(&f.form, f.cell, f.corners, c.markedKind, 76, nullptr);
        ASSERT_TRUE(dlg.Create(CDlgMoveLine::IDD));
        // The marked line can be picked only if there is one, that is when the kind passed in is
        // not 0.
        EXPECT_EQ(Enabled(dlg, 1216), c.markedKind != 0);
        EXPECT_FALSE(Enabled(dlg, IDOK));
        // The line buttons have consecutive ids from 1216: 0 the marked line, 1 the left side, 2
        // the right side and 3, used at the end, the top side.
        Ctrl<QRadioButton>(dlg, 1216 + c.line)->click();
        // Vertical lines move across, horizontal ones up and down.
        EXPECT_TRUE(Enabled(dlg, 1211) && Enabled(dlg, 1212) && !Enabled(dlg, 1213));
        EXPECT_TRUE(Checked(dlg, 1211));
        if (c.direction >= 0)
            Ctrl<QRadioButton>(dlg, 1211 + c.direction)->click();
        else
            dlg.CheckRadioButton(1211, 1214, 0);
        if (c.joint)
            Ctrl<QCheckBox>(dlg, 1221)->click();
        Ctrl<QLineEdit>(dlg, 1215)->setText(c.distance);
        EXPECT_EQ(Enabled(dlg, IDOK), std::string(c.distance) != "0");
        ClearRecordedMessages();
        // Called directly, so a distance of 0 is tried although the OK button is disabled for it.
        dlg.OnOK();
        EXPECT_EQ(dlg.GetWidget()->isVisible(), c.message != 0);
        EXPECT_EQ(LastMessage(), c.message ? LoadStringById(c.message) : CString());
        // The getters are compared only when the dialog accepted its input.
        if (!c.message) {
            EXPECT_EQ(dlg.GetLine(), c.line);
            EXPECT_EQ(dlg.GetDirection(), c.direction);
            EXPECT_EQ(dlg.GetJoint(), c.joint);
        }
        dlg.DestroyWindow();
    }
    // A top side offers up and down only.
    CDlgMoveLine dlg(&f.form, f.cell, f.corners, 0, 0, nullptr);
    ASSERT_TRUE(dlg.Create(CDlgMoveLine::IDD));
    Ctrl<QRadioButton>(dlg, 1219)->click();
    EXPECT_TRUE(!Enabled(dlg, 1211) && Enabled(dlg, 1213) && Checked(dlg, 1213));
    dlg.DestroyWindow();
    // The form must drop the device context before the helper's destructor gives it back.
    f.form.SetDC(nullptr);
}

// The edits 1194 to 1197 hold the left, top, right and bottom offsets. For a single unit they open
// with the offsets passed in, so 1195 shows 3; for a region they open with 0, whatever was passed.
TEST(LineDialogs, InnerFrameOffsetsStartFromTheUnitOrFromZeroForARegion)
{
    const CRect frame(10, 20, 110, 60);
    const CRect offsets(2, 3, 4, 5);
    {
        CDlgInnerFrame dlg(frame, offsets, FALSE);
        ASSERT_TRUE(dlg.Create(CDlgInnerFrame::IDD));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1195)->text(), QString("3"));
        EXPECT_TRUE(Checked(dlg, 1202));
        EXPECT_FALSE(Enabled(dlg, 1203));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        // A negative offset still enables OK, because the button follows the change and the range
        // is checked on pressing it.
        Ctrl<QLineEdit>(dlg, 1196)->setText("-1");
        EXPECT_TRUE(Enabled(dlg, IDOK)) << "a change makes OK available";
        ClearRecordedMessages();
        dlg.OnOK();
        EXPECT_EQ(LastMessage(), LoadStringById(126));
        EXPECT_TRUE(dlg.GetWidget()->isVisible());
        Ctrl<QLineEdit>(dlg, 1196)->setText("900"); // beyond the arrows' range
        dlg.OnOK();
        EXPECT_FALSE(dlg.GetWidget()->isVisible());
        // The other three sides keep their opening values; only the right one, typed as 900,
        // differs.
        EXPECT_EQ(CRect(dlg.GetInnerOffsets()), CRect(2, 3, 900, 5));
        EXPECT_EQ(dlg.GetScope(), 0);
        dlg.DestroyWindow();
    }
    CDlgInnerFrame dlg(frame, offsets, TRUE);
    ASSERT_TRUE(dlg.Create(CDlgInnerFrame::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1194)->text(), QString("0"));
    EXPECT_TRUE(Checked(dlg, 1203));
    Ctrl<QLineEdit>(dlg, 1197)->setText("7");
    // The reset button sets the typed 7 back to 0, and OK then hands back zero offsets for the
    // region, scope 1.
    Ctrl<QPushButton>(dlg, 1201)->click();
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1197)->text(), QString("0")) << "置零";
    dlg.OnOK();
    EXPECT_EQ(CRect(dlg.GetInnerOffsets()), CRect(0, 0, 0, 0));
    EXPECT_EQ(dlg.GetScope(), 1);
    dlg.DestroyWindow();
}

namespace {

CUIntArray Sizes(std::initializer_list<UINT> sizes)
{
    CUIntArray a;
    for (UINT s : sizes)
        a.Add(s);
    return a;
}

// Collects the new sizes as the dialog shows them, before OK writes any back. Standard strings let
// a whole list be compared in one check.
std::vector<std::string> NewSizes(CDlgRowColInSel& dlg, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(dlg.GetNewSizeText(i).GetString());
    return out;
}

} // namespace

// The new sizes are a preview in the list until OK; the caller's array is reached through the
// pointer given to the constructor.
TEST(LineDialogs, RowHeightsAreSetAlikeByARatioOrAveraged)
{
    CUIntArray sizes = Sizes({25, 31});
    CDlgRowColInSel dlg(&sizes, nullptr, 1);
    ASSERT_TRUE(dlg.Create(CDlgRowColInSel::IDD));
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, CString::FromUtf8("设置行高"));
    // The edit for one common size opens with the first size of the selection.
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1064)->text(), QString("25"));
    auto* list = Ctrl<QTreeWidget>(dlg, 1067);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("新行高"));
    EXPECT_EQ(list->headerItem()->text(2), QString::fromUtf8("编号"));
    EXPECT_FALSE(Enabled(dlg, IDOK) || Enabled(dlg, 1224));

    Ctrl<QRadioButton>(dlg, 1063)->click();
    EXPECT_EQ(dlg.m_nWay, 1);
    Ctrl<QLineEdit>(dlg, 1066)->setText("0.5");
    // Fractions are cut off, not rounded: 25 * 0.5 = 12.5 gives 12 and 31 * 0.5 = 15.5 gives 15.
    EXPECT_EQ(NewSizes(dlg, 2), (std::vector<std::string>{"12", "15"}));
    EXPECT_TRUE(Enabled(dlg, IDOK) && Enabled(dlg, 1224));

    // Restoring also sets the ratio back to 1 and disables OK, as nothing is left to apply.
    Ctrl<QPushButton>(dlg, 1224)->click(); // 复原
    EXPECT_EQ(NewSizes(dlg, 2), (std::vector<std::string>{"25", "31"}));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1066)->text(), QString("1"));
    EXPECT_FALSE(Enabled(dlg, IDOK));

    Ctrl<QPushButton>(dlg, 1223)->click(); // 平均
    // (25 + 31) / 2 = 28 for both rows.
    EXPECT_EQ(NewSizes(dlg, 2), (std::vector<std::string>{"28", "28"}));
    dlg.OnOK();
    EXPECT_FALSE(dlg.GetWidget()->isVisible());
    EXPECT_EQ(sizes[0], 28u);
    EXPECT_EQ(sizes[1], 28u);
    dlg.DestroyWindow();
}

TEST(LineDialogs, RowHeightsRefuseSizesThatAreNoneAndAFirstSizeOutOfRange)
{
    {
        CUIntArray sizes = Sizes({20, 21, 23});
        CDlgRowColInSel dlg(&sizes, nullptr, 0);
        ASSERT_TRUE(dlg.Create(CDlgRowColInSel::IDD));
        Ctrl<QPushButton>(dlg, 1223)->click();
        // 64 / 3 = 21.33 is cut to 21, so the three new sizes add up to 63, one less than before.
        EXPECT_EQ(NewSizes(dlg, 3), (std::vector<std::string>{"21", "21", "21"}));
        Ctrl<QRadioButton>(dlg, 1061)->click();
        Ctrl<QLineEdit>(dlg, 1064)->setText("0");
        EXPECT_EQ(dlg.m_nWay, 0);
        ClearRecordedMessages();
        dlg.OnOK();
        EXPECT_TRUE(dlg.GetWidget()->isVisible()) << "a size of 0 keeps the dialog open";
        EXPECT_TRUE(RecordedMessages().empty()) << "without a message";
        // A refused OK leaves the caller's array as it was.
        EXPECT_EQ(sizes[0], 20u);
        dlg.DestroyWindow();
    }
    // The average, 33 / 2 = 16, would be large enough, but the first size of 3 that the dialog
    // opened with is still checked and refused.
    CUIntArray sizes = Sizes({3, 30});
    CDlgRowColInSel dlg(&sizes, nullptr, 1);
    ASSERT_TRUE(dlg.Create(CDlgRowColInSel::IDD));
    Ctrl<QPushButton>(dlg, 1223)->click();
    ClearRecordedMessages();
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetWidget()->isVisible()) << "the first size 3 is below 5";
    EXPECT_FALSE(LastMessage().IsEmpty());
    dlg.DestroyWindow();
}

// UpdateData(TRUE) moves the typed text into the members and returns FALSE when a check fails, so
// limits are tested without closing the dialog. Row height refuses 101 and takes 5; row spacing
// takes 100 and refuses 101.
TEST(LineDialogs, TheSmallSizeAndNameDialogsCheckTheirRanges)
{
    {
        CDlgRegRowHeight dlg(30);
        ASSERT_TRUE(dlg.Create(CDlgRegRowHeight::IDD));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1359)->text(), QString("30"));
        Ctrl<QLineEdit>(dlg, 1359)->setText("101");
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        Ctrl<QLineEdit>(dlg, 1359)->setText("5");
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nHeight, 5u);
        dlg.DestroyWindow();
    }
    {
        CDlgTableRowSpacing dlg(7);
        ASSERT_TRUE(dlg.Create(CDlgTableRowSpacing::IDD));
        EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1120)->text(), QString("7"));
        Ctrl<QLineEdit>(dlg, 1120)->setText("100");
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        Ctrl<QLineEdit>(dlg, 1120)->setText("101");
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        dlg.DestroyWindow();
    }
    CDlgLable dlg(CString::FromUtf8("标签"));
    ASSERT_TRUE(dlg.Create(CDlgLable::IDD));
    EXPECT_FALSE(Enabled(dlg, IDOK));
    // The limit counts bytes, not characters: 26 characters of two bytes each make 52, while a
    // count of characters would let them pass.
    Ctrl<QLineEdit>(dlg, 1089)->setText(QString(26, QChar(0x4E00))); // 52 bytes
    EXPECT_TRUE(Enabled(dlg, IDOK));
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << "more than 50";
    Ctrl<QLineEdit>(dlg, 1089)->setText(QString::fromUtf8("新标签"));
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_strName, CString::FromUtf8("新标签"));
    dlg.DestroyWindow();
}
