// The print and page dialogs, loaded from the program's layouts: what they
// accept and refuse, what they offer for a form, and the page-number
// settings they keep.
#include "dialogs/DlgPageEdgeAdjust.h"
#include "dialogs/DlgPageFooter.h"
#include "dialogs/DlgPageMargin.h"
#include "dialogs/DlgPrint.h"
#include "dialogs/DlgPrintRecView.h"
#include "dialogs/DlgPrintTrend.h"
#include "dialogs/DlgPrintWithLable.h"
#include "dialogs/DlgPrintZoom.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// The tests build each dialog with Create, set its controls by numeric id through this helper,
// call OnOK directly and then look at three things: whether the dialog is still open, which
// message was recorded last and what the members hold. The page-number tests instead go through
// EditPageNumberFormat, which blocks, so a ModalAnswers callback does the clicking there. The
// result is null when the id is unknown or the widget is of another type, and callers use it
// unchecked, so T has to match the control.
template <class T>
T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// An empty string means that no message has been recorded since the last clear.
CString LastMessage()
{
    const auto all = RecordedMessages();
    return all.empty() ? CString() : all.back().text;
}

// After OnOK this separates the outcomes: an accepted dialog is no longer visible, a refused one
// stays up.
bool Open(CDialog& dlg) { return dlg.GetWidget() && dlg.GetWidget()->isVisible(); }

// An id that is not in the dialog is skipped silently, so a wrong id shows up only in the checks
// that follow.
void Click(QDialog* d, int id)
{
    if (auto* b = ChildById<QAbstractButton>(d, id))
        b->click();
}

} // namespace

// The limit itself is accepted: 20 passes and 20.01 does not. Text that is no number is refused
// with the same message as a negative value. With only the inner view printing, the spacing is not
// checked, so 20.01 passes.
TEST(PrintDialogs, LineSpacingUpTo20CentimetresUnlessOnlyTheInnerViewPrints)
{
    struct Case {
        const char* text;
        bool innerOnly;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"20", false, true, nullptr},
        {"20.01", false, false, "行间距不能大于20厘米"},
        {"-0.5", false, false, "行间距不能小于零"},
        {"abc", false, false, "行间距不能小于零"},
        {"20.01", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDlgPrint dlg("lp", TRUE, 1, FALSE, TRUE, FALSE);
        ASSERT_TRUE(dlg.Create(CDlgPrint::IDD));
        if (c.innerOnly)
            Ctrl<QCheckBox>(dlg, 1358)->click();
        Ctrl<QLineEdit>(dlg, 1294)->setText(c.text);
        // Drops the messages of earlier cases, so that LastMessage can only report what this OnOK
        // raised.
        ClearRecordedMessages();
        dlg.OnOK();
        EXPECT_EQ(!Open(dlg), c.accepted);
        if (c.message) {
            EXPECT_EQ(LastMessage(), CString::FromUtf8(c.message));
        }
        if (c.accepted && !c.innerOnly) {
            EXPECT_FLOAT_EQ(dlg.m_fSpacing, 20.0f);
        }
        dlg.DestroyWindow();
    }
}

TEST(PrintDialogs, AFormWithoutRecordRangesOffersOnlyAllAndNoOverlay)
{
    CDlgPrint dlg("lp", FALSE, 1, FALSE, FALSE, FALSE);
    // Asks for overlay before the dialog exists. The form cannot offer it, so the box must open
    // both disabled and unchecked despite this value.
    dlg.m_bOverlay = 1;
    dlg.m_fSpacing = 0.5f;
    ASSERT_TRUE(dlg.Create(CDlgPrint::IDD));
    EXPECT_TRUE(Ctrl<QRadioButton>(dlg, 1204)->isEnabled());
    EXPECT_TRUE(Ctrl<QRadioButton>(dlg, 1204)->isChecked());
    for (int id : {1205, 1206, 1207})
        EXPECT_FALSE(Ctrl<QRadioButton>(dlg, id)->isEnabled()) << id;
    EXPECT_FALSE(Ctrl<QCheckBox>(dlg, 1488)->isEnabled());
    EXPECT_FALSE(Ctrl<QCheckBox>(dlg, 1488)->isChecked());
    EXPECT_FALSE(Ctrl<QLineEdit>(dlg, 1294)->isEnabled());
    EXPECT_FALSE(Ctrl<QCheckBox>(dlg, 1358)->isEnabled()) << "no inner view to print alone";
    // The spacing is still shown, with two decimals, although its edit is disabled.
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1294)->text(), QString("0.50"));
    dlg.DestroyWindow();
}

// The two dialogs differ in the first and third flags after "lp": the first one gets the caption
// from string 568 and an enabled, checked label box, the second the plain 打印 caption and a
// disabled box.
TEST(PrintDialogs, TheCaptionSaysPreviewAndTheCorrectionsShowWithOverlay)
{
    CDlgPrintWithLable dlg("lp", TRUE, TRUE, TRUE, FALSE);
    ASSERT_TRUE(dlg.Create(CDlgPrintWithLable::IDD));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, LoadStringById(568));
    EXPECT_TRUE(Ctrl<QCheckBox>(dlg, 1617)->isChecked()) << "labels print alone by default";
    // Control 1384 belongs to the overlay corrections: hidden at first, it appears as soon as the
    // overlay box 1488 is ticked.
    EXPECT_FALSE(dlg.GetDlgItem(1384)->IsWindowVisible());
    Ctrl<QCheckBox>(dlg, 1488)->click();
    EXPECT_TRUE(dlg.GetDlgItem(1384)->IsWindowVisible());
    dlg.DestroyWindow();

    CDlgPrintWithLable plain("lp", FALSE, TRUE, FALSE, FALSE);
    ASSERT_TRUE(plain.Create(CDlgPrintWithLable::IDD));
    plain.GetWindowText(caption);
    EXPECT_EQ(caption, CString::FromUtf8("打印"));
    EXPECT_FALSE(Ctrl<QCheckBox>(plain, 1617)->isEnabled());
    plain.DestroyWindow();
}

// An end of -1 stands for the last record, so 5 to -1 is accepted although -1 is below 5. An end
// of 0 has no such meaning and is refused like 5 to 3. Equal ends are allowed.
TEST(PrintDialogs, TrendRangeMayRunToTheLastRecordButNotBackwards)
{
    struct Case {
        const char* from;
        const char* to;
        bool accepted;
    };
    const Case cases[] = {{"5", "3", false}, {"5", "-1", true}, {"5", "0", false}, {"5", "5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        CDlgPrintTrend dlg("lp", FALSE);
        ASSERT_TRUE(dlg.Create(CDlgPrintTrend::IDD));
        EXPECT_FALSE(Ctrl<QLineEdit>(dlg, 1168)->isEnabled());
        // Choosing the range option is what enables the edit for the first record.
        Ctrl<QRadioButton>(dlg, 1205)->click();
        EXPECT_TRUE(Ctrl<QLineEdit>(dlg, 1168)->isEnabled());
        Ctrl<QLineEdit>(dlg, 1168)->setText(c.from);
        Ctrl<QLineEdit>(dlg, 1169)->setText(c.to);
        ClearRecordedMessages();
        dlg.OnOK();
        EXPECT_EQ(!Open(dlg), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(LastMessage(), CString::FromUtf8("打印范围设置错误。"));
        }
        dlg.DestroyWindow();
    }
}

// Unlike the trend dialog, this one does not refuse a reversed range: 9 to 2 is accepted and
// GetRowRange returns 2 and 9.
TEST(PrintDialogs, RecordListRowsComeInOrder)
{
    CDlgPrintRecView dlg("lp", FALSE);
    ASSERT_TRUE(dlg.Create(CDlgPrintRecView::IDD));
    EXPECT_TRUE(Ctrl<QCheckBox>(dlg, 1373)->isChecked());
    Ctrl<QRadioButton>(dlg, 1366)->click();
    Ctrl<QLineEdit>(dlg, 1367)->setText("9");
    Ctrl<QLineEdit>(dlg, 1368)->setText("2");
    dlg.OnOK();
    EXPECT_FALSE(Open(dlg));
    UINT first = 0, last = 0;
    dlg.GetRowRange(&first, &last);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(last, 9u);
    // A stored start page of 0 is read back as page 1.
    dlg.m_nStartPage = 0;
    EXPECT_EQ(dlg.GetStartPage(), 1u);
    dlg.DestroyWindow();
}

// The zoom starts at 100, takes 10 and refuses 1001. The corrections accept -5000 and 5000
// themselves and refuse one step beyond either end.
TEST(PrintDialogs, NumberRangesOfZoomAndCorrections)
{
    CDlgPrintZoom zoom;
    ASSERT_TRUE(zoom.Create(CDlgPrintZoom::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(zoom, 1066)->text(), QString("100"));
    Ctrl<QLineEdit>(zoom, 1066)->setText("1001");
    EXPECT_FALSE(zoom.UpdateData(TRUE));
    Ctrl<QLineEdit>(zoom, 1066)->setText("10");
    EXPECT_TRUE(zoom.UpdateData(TRUE));
    zoom.DestroyWindow();

    for (const char* refused : {"5001", "-5001"}) {
        SCOPED_TRACE(refused);
        CDlgPageEdgeAdjust dlg(0, 0);
        ASSERT_TRUE(dlg.Create(CDlgPageEdgeAdjust::IDD));
        Ctrl<QLineEdit>(dlg, 1649)->setText(refused);
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        // The same dialog is corrected after the refusal, which shows that a failed UpdateData
        // leaves it usable.
        Ctrl<QLineEdit>(dlg, 1649)->setText("-5000");
        Ctrl<QLineEdit>(dlg, 1650)->setText("5000");
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nLeft, -5000);
        EXPECT_EQ(dlg.m_nTop, 5000);
        dlg.DestroyWindow();
    }
}

// Normalising drops a minus sign, cuts or pads to two decimals and turns empty text into 0.00. A
// comma is not a decimal point: "1,25" comes out as 1025.00.
TEST(PrintDialogs, MarginTextsAreNormalisedAndMustLeaveAPage)
{
    const std::pair<const char*, const char*> texts[] = {
        {"-2.5", "2.50"}, {"1,25", "1025.00"}, {"3.14159", "3.14"}, {"7.", "7.00"}, {"", "0.00"}, {"12", "12.00"}};
    for (const auto& [in, out] : texts)
        EXPECT_EQ(NormalizeMarginText(CString(in)), CString(out)) << in;

    // These margins are just too large for the page, so OK starts disabled; lowering the bottom
    // one from 14.5 to 14.49 is enough to enable it.
    CDlgPageMargin dlg(21, 30, 1, 14.5, 1, 14.5);
    ASSERT_TRUE(dlg.Create(CDlgPageMargin::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    ClearRecordedMessages();
    // Calling the handler directly gets round the disabled button and shows that OnOK makes its
    // own check: it reports string 343 and stays open.
    dlg.OnOK();
    EXPECT_EQ(LastMessage(), LoadStringById(343));
    EXPECT_TRUE(Open(dlg));
    Ctrl<QLineEdit>(dlg, 1197)->setText("14.49");
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    dlg.OnOK();
    EXPECT_FALSE(Open(dlg));
    EXPECT_DOUBLE_EQ(dlg.m_dBottom, 14.49);
    dlg.DestroyWindow();
}

// A stored format equal to one of the fixed choices checks that choice's button, here string 316
// and button 1123. Other text falls to the last button, 1126, and appears in its edit.
TEST(PrintDialogs, PageNumberFormatOpensOnTheStoredChoice)
{
    PageNumberFormatSettings known;
    known.format = LoadStringById(316);
    PageNumberFormatSettings other;
    other.format = CString::FromUtf8("页[页码]");
    int checked = -1;
    QString custom;
    ModalAnswers answers([&](QDialog* d) {
        // Runs once for each of the two calls below, so checked and custom hold the state of the
        // latest dialog.
        for (int id = 1122; id <= 1126; ++id)
            if (ChildById<QRadioButton>(d, id)->isChecked())
                checked = id;
        custom = ChildById<QLineEdit>(d, 1375)->text();
        Click(d, IDCANCEL);
    });
    UINT start = 0;
    int position = 0;
    EXPECT_EQ(EditPageNumberFormat(&known, &start, &position, FALSE), IDCANCEL);
    EXPECT_EQ(checked, 1123) << "(&2)第[页码]页";
    EXPECT_EQ(EditPageNumberFormat(&other, &start, &position, FALSE), IDCANCEL);
    EXPECT_EQ(checked, 1126) << "(&5)其他";
    EXPECT_EQ(custom, QString::fromUtf8("页[页码]"));
}

TEST(PrintDialogs, CancelKeepsANewFontButNotANewFormat)
{
    PageNumberFormatSettings settings;
    settings.format = LoadStringById(315);
    bool fontChosen = false;
    ModalAnswers answers([&](QDialog* d) {
        // The callback is also called for the nested font dialog. It returns at once there and
        // leaves the answer to the timer.
        if (qobject_cast<QFontDialog*>(d))
            return;
        // A different format from the stored one, so that the final check proves Cancel discarded
        // it.
        ChildById<QRadioButton>(d, 1125)->click();
        // The font dialog opens inside this answer: it is answered from its own timer.
        QTimer::singleShot(20, [&] {
            auto* font = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!font)
                return;
            QFont chosen = font->currentFont();
            chosen.setPointSize(20);
            font->setCurrentFont(chosen);
            fontChosen = true;
            font->accept();
        });
        // Blocks until the timer has accepted the font dialog; only then does the next line cancel
        // the outer one.
        Click(d, 1376); // 字体...
        Click(d, IDCANCEL);
    });
    UINT start = 0;
    int position = 0;
    EXPECT_EQ(EditPageNumberFormat(&settings, &start, &position, FALSE), IDCANCEL);
    // Without this the size check could fail merely because the timer never found the font dialog.
    ASSERT_TRUE(fontChosen);
    // Sizes are kept in tenths of a point: 20 points become 200. The font is stored when its own
    // dialog is accepted, so cancelling the outer dialog does not undo it.
    EXPECT_EQ(settings.sizeTenths, 200);
    EXPECT_EQ(settings.format, LoadStringById(315));
}

// Button 1125 stands for string 318 and button 1381 for position 2. The position is returned
// twice, in the settings and through the pointer, while the starting page comes back only through
// its pointer.
TEST(PrintDialogs, OkTakesTheFormatPositionAndStartingPage)
{
    PageNumberFormatSettings settings;
    ModalAnswers answers([&](QDialog* d) {
        ChildById<QRadioButton>(d, 1125)->click();
        ChildById<QRadioButton>(d, 1381)->click();
        ChildById<QLineEdit>(d, 1382)->setText("7");
        Click(d, IDOK);
    });
    UINT start = 0;
    int position = 0;
    EXPECT_EQ(EditPageNumberFormat(&settings, &start, &position, FALSE), IDOK);
    EXPECT_EQ(settings.format, LoadStringById(318));
    EXPECT_EQ(settings.position, 2);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(start, 7u);
    EXPECT_NE(settings.sizeTenths, 0) << "an empty font takes the default font's size";
}
