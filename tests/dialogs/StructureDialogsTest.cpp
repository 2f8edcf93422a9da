// The dialogs of the structure edits, loaded from the program's layouts:
// their fields and ranges, the arrows they make, and the choices the
// current form allows.
#include "dialogs/DlgGraphRpt.h"
#include "dialogs/DlgInsertRows.h"
#include "dialogs/DlgPasteForm.h"
#include "dialogs/DlgRegInsCol.h"
#include "dialogs/DlgSplit.h"
#include "dialogs/DlgTableIni.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Opens each structure dialog without running it modally, types into its fields or sends it arrow
// keys, and then looks at the widgets, the members and the recorded messages. Ctrl finds a widget
// by its control id, ReadRadios takes the state of a pair of placement radios, and LastMessage
// gives the text of the newest refusal. A field's range is checked when UpdateData(TRUE) runs, not
// while text is set, so the typed limits and the limits of the arrows can be tested apart.
template <class T>
T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

// sendEvent delivers the key at once, so the new text can be read as soon as this returns.
void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Empty when nothing was recorded. Tests clear the record first, so that an older message is not
// taken for the new one.
CString LastMessage()
{
    const auto all = RecordedMessages();
    return all.empty() ? CString() : all.back().text;
}

// Which of a dialog's two placement radios are enabled and checked.
struct Radios {
    bool firstEnabled, secondEnabled, firstChecked, secondChecked;
    // Lets a single EXPECT_EQ compare all four flags.
    bool operator==(const Radios& o) const = default;
};

// Both ids must name radio buttons of the dialog, as the pointers are used unchecked.
Radios ReadRadios(CDialog& dlg, int first, int second)
{
    auto* a = Ctrl<QRadioButton>(dlg, first);
    auto* b = Ctrl<QRadioButton>(dlg, second);
    return {a->isEnabled(), b->isEnabled(), a->isChecked(), b->isChecked()};
}

} // namespace

TEST(StructureDialogs, InsertFormTakesUpTo200RowsAndColumnsWhileItsArrowsGoTo1000)
{
    CDlgTableIni dlg(CDlgTableIni::kBelowOrAbove, 0, nullptr);
    ASSERT_TRUE(dlg.Create(CDlgTableIni::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1000)->text(), QString("5"));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1003)->text(), QString("60"));
    Ctrl<QLineEdit>(dlg, 1000)->setText("200");
    Ctrl<QLineEdit>(dlg, 1001)->setText("200");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRows, 200u);
    EXPECT_EQ(dlg.m_nColumns, 200u);
    EXPECT_EQ(dlg.m_nPlacement, 0);

    ClearRecordedMessages();
    // One above the limit: the message names the range 1 to 200, though the arrows of these fields
    // run further.
    Ctrl<QLineEdit>(dlg, 1001)->setText("201");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(LastMessage(), CString::FromUtf8("请输入一个介于 1 和 200 之间的整数。"));

    QLineEdit* rows = Ctrl<QLineEdit>(dlg, 1000);
    // 999 is beyond what UpdateData would accept, but no check runs here, so the arrows can be
    // followed up to their own limit.
    rows->setText("999");
    PressKey(rows, Qt::Key_Up);
    EXPECT_EQ(rows->text(), QString("1000"));
    PressKey(rows, Qt::Key_Up);
    EXPECT_EQ(rows->text(), QString("1000")) << "the arrows stop at 1000";
    PressKey(rows, Qt::Key_Down);
    EXPECT_EQ(rows->text(), QString("999"));
    dlg.DestroyWindow();
}

TEST(StructureDialogs, InsertFormOffersThePlacesTheCurrentFormAllows)
{
    const struct {
        int mode;
        Radios radios; // below, above
        // The value of m_nPlacement after UpdateData: 0 for below, 1 for above, and -1 when
        // neither radio is checked because there is no current form to place against.
        int placement;
    } cases[] = {
        {CDlgTableIni::kNoCurrentForm, {false, false, false, false}, -1},
        {CDlgTableIni::kOnlyAbove, {false, true, false, true}, 1}, // the page footer
        {CDlgTableIni::kOnlyBelow, {true, false, true, false}, 0}, // the page header
        {CDlgTableIni::kBelowOrAbove, {true, true, true, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const CString caption = CString::FromUtf8("初始化");
        CDlgTableIni dlg(c.mode, 0, caption);
        ASSERT_TRUE(dlg.Create(CDlgTableIni::IDD));
        // The radio for below has the higher id, 1220, and goes first to match the order in
        // Radios.
        EXPECT_EQ(ReadRadios(dlg, 1220, 1219), c.radios);
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nPlacement, c.placement);
        CString title;
        dlg.GetWindowText(title);
        EXPECT_EQ(title, caption);
        dlg.DestroyWindow();
    }
}

// Page header and footer each leave one side open, and that side is checked in advance. With both
// sides open, below is the default; without a current form both radios are disabled and unchecked.
TEST(StructureDialogs, PasteFormOnThePageHeaderOffersOnlyBelow)
{
    const struct {
        BOOL hasCurrent;
        int restriction;
        Radios radios; // below, above
    } cases[] = {
        {TRUE, CDlgPasteForm::kPageHeader, {true, false, true, false}},
        {TRUE, CDlgPasteForm::kPageFooter, {false, true, false, true}},
        {TRUE, CDlgPasteForm::kNone, {true, true, true, false}},
        {FALSE, CDlgPasteForm::kNone, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restriction);
        CDlgPasteForm dlg(c.hasCurrent, c.restriction);
        ASSERT_TRUE(dlg.Create(CDlgPasteForm::IDD));
        EXPECT_EQ(ReadRadios(dlg, 1117, 1118), c.radios);
        dlg.DestroyWindow();
    }
}

TEST(StructureDialogs, InsertColumnsTakesACountOf0TypedWhileItsArrowsStopAt1)
{
    CDlgRegInsCol dlg(75, 1);
    ASSERT_TRUE(dlg.Create(CDlgRegInsCol::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1077)->text(), QString("75"));
    QLineEdit* count = Ctrl<QLineEdit>(dlg, 1075);
    EXPECT_EQ(count->text(), QString("1"));
    PressKey(count, Qt::Key_Down);
    EXPECT_EQ(count->text(), QString("1"));
    PressKey(count, Qt::Key_Up);
    EXPECT_EQ(count->text(), QString("2"));
    // The arrows would not go under 1, but a typed 0 is within the range that UpdateData checks
    // and reaches m_nCount. At the other end 101 is refused.
    count->setText("0");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nCount, 0);
    EXPECT_EQ(dlg.m_nWidth, 75);
    EXPECT_EQ(dlg.m_nSide, 0);
    count->setText("101");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    dlg.DestroyWindow();
}

TEST(StructureDialogs, SplitRefusesMoreColumnsThanTheLeastPartSizeAllows)
{
    // The least part size is 30: 100 / 30 leaves room for 3 columns and 60 / 30 for 2 rows. Four
    // columns would be 25 wide, and three rows 20 high.
    CDlgSplit dlg(0, 0, 100, 60, 30); // 3 columns and 2 rows at most
    ASSERT_TRUE(dlg.Create(CDlgSplit::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    Ctrl<QLineEdit>(dlg, 1176)->setText("4");
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled()) << "a typed count makes OK available";
    ClearRecordedMessages();
    dlg.OnOK();
    EXPECT_EQ(LastMessage(), LoadStringById(158));
    EXPECT_TRUE(dlg.GetWidget()->isVisible()) << "the dialog stays open";
    // The columns are now within their limit, so the refusal can come only from the rows, which
    // have a message of their own.
    Ctrl<QLineEdit>(dlg, 1176)->setText("3");
    Ctrl<QLineEdit>(dlg, 1175)->setText("3");
    dlg.OnOK();
    EXPECT_EQ(LastMessage(), LoadStringById(159));
    Ctrl<QLineEdit>(dlg, 1175)->setText("2");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nRows, 2u);
    EXPECT_EQ(dlg.m_nColumns, 3u);
    dlg.DestroyWindow();
}

TEST(StructureDialogs, InsertRowsAsSubRowsTakesTheirCaption)
{
    CDlgInsertRows rows;
    ASSERT_TRUE(rows.Create(CDlgInsertRows::IDD));
    CString title;
    rows.GetWindowText(title);
    EXPECT_EQ(title, CString::FromUtf8("插入行"));
    EXPECT_TRUE(rows.UpdateData(TRUE));
    EXPECT_EQ(rows.m_nPosition, 0);
    rows.DestroyWindow();

    // The first argument of 1 opens the same dialog for sub-rows, with its title taken from the
    // string table.
    CDlgInsertRows subRows(1, nullptr);
    ASSERT_TRUE(subRows.Create(CDlgInsertRows::IDD));
    subRows.GetWindowText(title);
    EXPECT_EQ(title, LoadStringById(272));
    subRows.DestroyWindow();
}

// The chart dialog: its defaults, the caller's title, and each number kept
// within its own range by the fields and the arrows.
TEST(StructureDialogs, TheChartDialogKeepsItemsTo100AndSizesTo1000)
{
    CDlgGraphRpt dlg(CString::FromUtf8("初始化"));
    ASSERT_TRUE(dlg.Create(CDlgGraphRpt::IDD));
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, CString::FromUtf8("初始化"));
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nItems, 4u);
    EXPECT_EQ(dlg.m_nRowHeight, 30u);
    EXPECT_EQ(dlg.m_nColumnWidth, 60u);
    const struct {
        int id;
        const char* text;
        bool accepted;
    } cases[] = {{CDlgGraphRpt::IDC_ITEMS, "100", true},       {CDlgGraphRpt::IDC_ITEMS, "101", false},
                 {CDlgGraphRpt::IDC_ITEMS, "0", false},        {CDlgGraphRpt::IDC_ROW_HEIGHT, "1000", true},
                 {CDlgGraphRpt::IDC_ROW_HEIGHT, "1001", false}, {CDlgGraphRpt::IDC_COLUMN_WIDTH, "1", true},
                 {CDlgGraphRpt::IDC_COLUMN_WIDTH, "1001", false}};
    for (const auto& c : cases) {
        QLineEdit* field = Ctrl<QLineEdit>(dlg, c.id);
        // UpdateData checks all the fields together, so each case puts the old text back; a
        // refused value left behind would make the following cases fail too.
        const QString before = field->text();
        field->setText(c.text);
        EXPECT_EQ(bool(dlg.UpdateData(TRUE)), c.accepted) << c.id << " " << c.text;
        field->setText(before);
    }
    QLineEdit* items = Ctrl<QLineEdit>(dlg, CDlgGraphRpt::IDC_ITEMS);
    // Here the arrows and the typed text share the limit of 100, unlike the row field of the
    // insert form.
    items->setText("100");
    PressKey(items, Qt::Key_Up);
    EXPECT_EQ(items->text(), QString("100")) << "the arrows stop at 100";
    dlg.DestroyWindow();
}
