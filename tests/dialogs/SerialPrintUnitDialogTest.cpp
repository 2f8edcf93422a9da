// The serial print unit dialog: the range of numbers it shows while the
// values are typed, and the values it starts from.
#include "dialogs/DlgSerialPrintUnit.h"
#include "project/ZarnDoc.h"
#include "grid/PrintRepeatItem.h"
#include "grid/TableForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <string>

namespace {

// Checks the range label of the serial print dialog, first through the static RangeText and then
// in an open dialog. Range returns UTF-8 so that results compare with plain literals. The dialog
// test puts an entry into the document, opens the dialog on the same form and node, and watches
// the label follow the typed step.
std::string Range(const char* prefix, const char* start, const char* step, const char* count)
{
    return CDlgSerialPrintUnit::RangeText(prefix, start, step, count).ToUtf8();
}

template <class T> T* Ctrl(CDialog& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

} // namespace

TEST(SerialPrintUnitDialog, RangeIsPaddedToOneWidth)
{
    // The last number is start + step * (count - 1). Both ends are padded to the longer of the
    // last number and the start as typed: 7 + 3 * 3 = 16 gives 07, while 0005 keeps its four
    // digits.
    EXPECT_EQ(Range("NO.", "1", "1", "100"), "NO.001到NO.100");
    EXPECT_EQ(Range("NO.", "0005", "5", "3"), "NO.0005到NO.0015");
    EXPECT_EQ(Range("A-", "7", "3", "4"), "A-07到A-16");
    EXPECT_EQ(Range("A-", "010", "10", "5"), "A-010到A-050");
    // A single number, or a step that is empty or 0, makes no range, so the text is empty.
    EXPECT_EQ(Range("NO.", "1", "1", "1"), "");
    EXPECT_EQ(Range("NO.", "1", "", "5"), "");
    EXPECT_EQ(Range("NO.", "1", "0", "5"), "");
}

TEST(SerialPrintUnitDialog, StartsFromTheEntryOfTheCellAndFollowsTyping)
{
    CZarnDoc doc;
    doc.SetSerialCount(12);
    CTableForm form;
    PrintRepeatItem entry;
    // The form and node must match those given to the dialog, which finds its entry by them. The
    // count of 12 comes from the document instead.
    entry.form = &form;
    entry.node = 4;
    entry.prefix = "A-";
    entry.start = "1";
    entry.step = 2;
    doc.SetSerialUnit(entry);
    CDlgSerialPrintUnit dlg(&form, 4, &doc);
    ASSERT_TRUE(dlg.Create(CDlgSerialPrintUnit::IDD));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1165)->text(), QString("A-"));
    EXPECT_EQ(Ctrl<QLineEdit>(dlg, 1171)->text(), QString("12"));
    EXPECT_EQ(Ctrl<QLabel>(dlg, 1170)->text(), QString::fromUtf8("A-01到A-23"));
    Ctrl<QLineEdit>(dlg, 1169)->setText("100");
    // 1 + 11 * 100 = 1101 has four digits, so the start is padded to four as well.
    EXPECT_EQ(Ctrl<QLabel>(dlg, 1170)->text(), QString::fromUtf8("A-0001到A-1101"));
    Ctrl<QLineEdit>(dlg, 1169)->setText("101");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    dlg.DestroyWindow();
}
