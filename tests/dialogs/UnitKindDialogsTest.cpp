// The option-button, union, user-name, vertical-text and chart-type dialogs,
// loaded from the program's layouts.
#include "dialogs/DlgChartType.h"
#include "dialogs/DlgSetCheckEdit.h"
#include "dialogs/DlgSetUnion.h"
#include "dialogs/DlgUserNameFill.h"
#include "dialogs/DlgVertEdit.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

// The dialogs below are mostly addressed by the numeric ids of their layouts. An id that is
// missing, or a T that does not fit the widget, gives null.
template <class T>
T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// Needs a dialog whose layout has an IDOK control.
bool OkEnabled(CDialog& dlg) { return dlg.GetDlgItem(IDOK)->IsWindowEnabled(); }

std::string Utf8(const QString& s) { return s.toStdString(); }

} // namespace

TEST(UnitKindDialogs, OptionButtonDialogPreselectsAPairAndWaitsForAChange)
{
    CDlgSetCheckEdit dlg;
    ASSERT_TRUE(dlg.Create(CDlgSetCheckEdit::IDD));
    // 1613 and 1614 are the lists of display texts for the checked and unchecked state; 1545 and
    // 1546, used further down, are the edits for the matching values.
    auto* checked = Ctrl<QComboBox>(dlg, 1613);
    auto* unchecked = Ctrl<QComboBox>(dlg, 1614);
    ASSERT_TRUE(checked && unchecked);
    EXPECT_EQ(checked->count(), 14);
    EXPECT_EQ(Utf8(checked->currentText()), "『√』");
    // U+3000 is the ideographic space, as wide as a Chinese character, so the empty brackets take
    // the same room as the ticked ones.
    EXPECT_EQ(Utf8(unchecked->currentText()), "『\u3000』");
    EXPECT_EQ(Utf8(dlg.m_strCheckedCaption.ToUtf8().c_str()), "『√』");
    // The button state is worked out when this is called, so the test calls it again after typing.
    // One filled value is enough of a change to enable OK.
    dlg.UpdateOkButton();
    EXPECT_FALSE(OkEnabled(dlg));
    Ctrl<QLineEdit>(dlg, 1545)->setText("1");
    dlg.UpdateOkButton();
    EXPECT_TRUE(OkEnabled(dlg));

    // Choosing in one list chooses the same place in the other.
    checked->setCurrentIndex(9);
    // Setting the index from code does not emit activated, and the second list follows that
    // signal.
    emit checked->activated(9);
    EXPECT_EQ(Utf8(unchecked->currentText()), "☆");
}

TEST(UnitKindDialogs, OptionButtonDialogRefusesEqualTextsAndEmptiesWithoutAValue)
{
    // The values are compared as well as the glyphs, and each refusal has its own message. In the
    // first case the glyphs stay at the preselected pair, which differs, so the equal values alone
    // cause the refusal. An empty checked value switches the glyph comparison off.
    struct Case {
        const char* checked;
        const char* unchecked;
        int glyphs; // the index chosen in both lists, -1: different ones
        const char* message;
    } const cases[] = {
        {"1", "1", -1, "“选择状态对应的内容”与“未选状态对应的内容”不能相同。"},
        {"1", "0", 3, "“选择状态对应的显示”与“未选状态对应的显示”不能相同。"},
        {"", "0", 3, nullptr}, // no value: equal glyphs pass, everything empties
        {"1", "0", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked + std::string("/") + c.unchecked);
        CDlgSetCheckEdit dlg;
        ASSERT_TRUE(dlg.Create(CDlgSetCheckEdit::IDD));
        Ctrl<QLineEdit>(dlg, 1545)->setText(c.checked);
        Ctrl<QLineEdit>(dlg, 1546)->setText(c.unchecked);
        // With -1 both lists keep the pair chosen at opening.
        if (c.glyphs >= 0) {
            // No activated signal is sent here, so the second list does not follow; its text is
            // then set through setEditText, which works on an editable combo box.
            Ctrl<QComboBox>(dlg, 1613)->setCurrentIndex(c.glyphs); // 〖○〗 and 〖　〗 differ...
            Ctrl<QComboBox>(dlg, 1614)->setEditText(Ctrl<QComboBox>(dlg, 1613)->currentText()); // ...so type it
        }
        // Cleared right before OK, so the count below covers what OnOK reports.
        ClearRecordedMessages();
        dlg.OnOK();
        const auto messages = RecordedMessages();
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.ToUtf8(), c.message);
            continue;
        }
        EXPECT_TRUE(messages.empty());
        if (!*c.checked) {
            const OptionButtonTexts texts = dlg.GetTexts();
            // The unchecked value was typed as 0 and both glyphs were set, yet without a checked
            // value all four texts come back empty.
            EXPECT_TRUE(texts.checkedValue.IsEmpty() && texts.uncheckedValue.IsEmpty()
                        && texts.checkedCaption.IsEmpty() && texts.uncheckedCaption.IsEmpty());
        }
    }
}

TEST(UnitKindDialogs, UnionAndUserNameDialogsGiveTheirChoices)
{
    CDlgSetUnion dlg;
    ASSERT_TRUE(dlg.Create(CDlgSetUnion::IDD));
    auto* places = Ctrl<QComboBox>(dlg, 1295);
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->count(), 17);
    // Index 16 is the last of the 17 entries.
    EXPECT_EQ(Utf8(places->itemText(16)), "亿亿");
    places->setCurrentIndex(3);
    Ctrl<QRadioButton>(dlg, 1298)->setChecked(true);
    // UpdateData(TRUE) copies the controls into the members; until then the members do not show
    // the choices made above.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nHighestPlace, 3);
    EXPECT_EQ(dlg.m_nDigitType, 2);

    // The number passed in picks the radio button, and the same numbering comes back: 1 belongs to
    // 1472 and 0 to 1471.
    CDlgUserNameFill fill(1);
    ASSERT_TRUE(fill.Create(CDlgUserNameFill::IDD));
    EXPECT_TRUE(Ctrl<QRadioButton>(fill, 1472)->isChecked());
    Ctrl<QRadioButton>(fill, 1471)->setChecked(true);
    ASSERT_TRUE(fill.UpdateData(TRUE));
    EXPECT_EQ(fill.m_nFill, 0);

    // These two are opened as a plain CDialog, so the check is that their layouts exist and load.
    for (UINT id : {UINT(CDlgUnionOption::IDD), UINT(CDlgUnionChar::IDD)}) {
        CDialog confirm(id);
        EXPECT_TRUE(confirm.Create(id));
    }
}

TEST(UnitKindDialogs, VerticalTextPreviewFollowsTheControls)
{
    LOGFONTA lf = {};
    // A negative lfHeight asks for the height of the characters themselves, here 16 pixels, which
    // the expected bounds below build on.
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    CDlgVertEdit dlg(CString::FromUtf8("竖排文字"), lf, RGB(0, 0, 0));
    ASSERT_TRUE(dlg.Create(CDlgVertEdit::IDD));
    // Across: no direction, no content, a white preview.
    EXPECT_FALSE(dlg.GetDlgItem(1294)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(1107)->IsWindowEnabled());
    QImage across(60, 120, QImage::Format_RGB32);
    // Black to begin with, so a white pixel in the middle proves that the preview painted its
    // background.
    across.fill(Qt::black);
    {
        // The inner block ends the DC before the pixels of the image are read.
        CDC dc;
        dc.AttachSurface(&across);
        dlg.DrawPreview(&dc, CRect(0, 0, 60, 120));
    }
    EXPECT_EQ(across.pixel(30, 60), QColor(Qt::white).rgb());

    // click() emits the clicked signal as a user's press does, so the dialog gets to enable its
    // direction list; setChecked would not emit it.
    Ctrl<QRadioButton>(dlg, 1482)->click();
    EXPECT_TRUE(dlg.GetDlgItem(1294)->IsWindowEnabled());
    // A new QImage has undefined pixels, so the dark rows found below also depend on the preview
    // painting the whole rectangle.
    QImage down(60, 120, QImage::Format_RGB32);
    {
        CDC dc;
        dc.AttachSurface(&down);
        dlg.DrawPreview(&dc, CRect(0, 0, 60, 120));
    }
    // The bounds start crossed. If no dark pixel is found, bottom stays -1 and the first
    // expectation fails.
    int top = 120, bottom = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            if (qGray(down.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // 向上: four characters of 16 pixels from the bottom upwards.
    EXPECT_GT(bottom, 110);
    // Four characters of 16 pixels take 64, so text standing on the lower edge of 120 begins near
    // row 56. The limits 40 and 70 leave room for the font's own spacing.
    EXPECT_GT(top, 40);
    EXPECT_LT(top, 70);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nArrangement, 1);
    EXPECT_EQ(dlg.m_nDirection, 0);
}

// The seven chart kinds in the painter's order, the caller's preselected;
// a type the list does not hold is kept unless another is chosen.
TEST(UnitKindDialogs, ChartTypeDialogListsTheKindsAndKeepsAnUnknownType)
{
    // The type is the position in the list, counted from 0 for 无, so 4 stands for 饼图 and 6 for 圆柱.
    CDlgChartType dlg(4);
    ASSERT_TRUE(dlg.Create(CDlgChartType::IDD));
    QComboBox* types = Ctrl<QComboBox>(dlg, CDlgChartType::IDC_TYPE);
    ASSERT_NE(types, nullptr);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    // Joined into one string, so a missing, extra or misplaced kind fails the same comparison.
    EXPECT_EQ(shown.join(","), QString::fromUtf8("无,直方图(单色),直方图(变色),立体直方图,饼图,带状图,圆柱"));
    EXPECT_EQ(Utf8(types->currentText()), "饼图");
    types->setCurrentIndex(6);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nType, 6);
    dlg.DestroyWindow();

    CDlgChartType unknown(0x2000);
    ASSERT_TRUE(unknown.Create(CDlgChartType::IDD));
    // No entry matches 0x2000, so nothing is chosen. Reading the controls back must then leave
    // m_nType alone and not store the -1.
    EXPECT_EQ(Ctrl<QComboBox>(unknown, CDlgChartType::IDC_TYPE)->currentIndex(), -1);
    ASSERT_TRUE(unknown.UpdateData(TRUE));
    EXPECT_EQ(unknown.m_nType, 0x2000);
    Ctrl<QComboBox>(unknown, CDlgChartType::IDC_TYPE)->setCurrentIndex(1);
    ASSERT_TRUE(unknown.UpdateData(TRUE));
    EXPECT_EQ(unknown.m_nType, 1);
    unknown.DestroyWindow();
}
