// The progress window of long operations and the export range dialogs,
// shown offscreen.
#include "dialogs/DlgExcelDirection.h"
#include "dialogs/DlgExcelRange.h"
#include "dialogs/DlgProgress.h"
#include "db/ProgressHolder.h"
#include "tests/HookInstalled.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs the progress holder and the two export dialogs with real widgets and reads the outcome from
// them. For a holder to have a window, a ProgressWindowInstalled must exist before Start is
// called; Window then reaches the dialog behind the holder, whose bar and label are compared. A
// MessageRecorder collects the message boxes for the test of the final message. The export dialogs
// are opened with Create, changed through their buttons and fields, and give up their choices
// through UpdateData(TRUE).
QAbstractButton* Button(CDialog& dlg, int id) { return qobject_cast<QAbstractButton*>(dlg.GetDlgItem(id)->GetWidget()); }

// The holders show the program's progress window while it lives.
class ProgressWindowInstalled : public HookInstalled<ProgressWindowMaker> {
public:
    // The base class gets the setter along with the maker, as it has to change the global hook
    // itself.
    ProgressWindowInstalled() : HookInstalled(&SetProgressWindowMaker, MakeProgressWindow) {}
};

// Null when the holder has no window, or one that is not a CDlgProgress.
CDlgProgress* Window(const CProgressHolder& holder) { return dynamic_cast<CDlgProgress*>(holder.GetWindow()); }

} // namespace

// The bar shows base + step * (100 - base) / total, rounded down. With 4 steps above 50, step 1 is
// 50 + 12.5, shown as 62, and step 3 is 87. Steps count from 0, so the last of 10 stands at 90 and
// not at 100.
TEST(ProgressWindow, PositionsAreStepsOfTheTotalAboveTheBase)
{
    struct Case {
        int total;
        int base;
        std::vector<int> percents; // after steps 0, 1, ...
    };
    const Case cases[] = {
        {10, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {4, 50, {50, 62, 75, 87}},
    };
    const ProgressWindowInstalled installed;
    for (const Case& c : cases) {
        CProgressHolder holder;
        holder.Start(G("读取中"), CString(), c.total, nullptr);
        ASSERT_TRUE(holder.IsShown());
        ASSERT_NE(Window(holder), nullptr);
        for (int step = 0; step < int(c.percents.size()); ++step) {
            holder.SetPos(step, c.base);
            EXPECT_EQ(Window(holder)->GetBarPos(), c.percents[size_t(step)]) << c.base << "/" << step;
        }
    }
}

// With or without a window to show it in, the holder counts the steps.
TEST(ProgressWindow, FinalMessageOnlyAfterTheLastStep)
{
    // The cases vary three things: whether a window can be made, whether the holder was started,
    // and how far it got. Only a started holder that reached its last step gives the message.
    struct Case {
        bool window;
        bool start;
        int lastStep;
        bool told;
    };
    for (const Case c : {Case{true, true, 9, true}, Case{true, true, 5, false}, Case{true, false, 9, false},
                         Case{false, true, 9, true}, Case{false, true, 5, false}}) {
        // The recorder lives outside the inner block and is read after the holder is gone, so a
        // message given as late as the holder's destruction would still be counted.
        MessageRecorder recorder;
        {
            // Declared before the holder and so destroyed after it: the window maker stays
            // installed for the holder's whole life. Left empty, it gives the cases without a
            // window.
            std::optional<ProgressWindowInstalled> installed;
            if (c.window)
                installed.emplace();
            CProgressHolder holder;
            if (c.start)
                holder.Start(G("连接外部数据库，请稍候..."), G("成功连接指定数据库!"), 10, nullptr);
            // With a total of 10, step 9 is the last one; stopping at 5 leaves the work unfinished
            // and must stay silent.
            for (int step = 0; step <= c.lastStep; ++step)
                holder.SetPos(step);
        }
        ASSERT_EQ(recorder.boxes.size(), c.told ? 1u : 0u) << c.window << "/" << c.start << "/" << c.lastStep;
        if (c.told) {
            EXPECT_EQ(U(recorder.boxes[0].text), "成功连接指定数据库!");
            EXPECT_EQ(recorder.boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION)) << "work done is no warning";
        }
    }
}

TEST(ProgressWindow, TextChangesAndASecondStartIsIgnored)
{
    const ProgressWindowInstalled installed;
    CProgressHolder holder;
    holder.Start(G("第一"), CString(), 4, nullptr);
    CDlgProgress* window = Window(holder);
    ASSERT_NE(window, nullptr);
    // The second start changes neither the window nor its text, as when an inner operation starts
    // a holder that is already running.
    holder.Start(G("第二"), CString(), 8, nullptr);
    EXPECT_EQ(Window(holder), window);
    auto* label = qobject_cast<QLabel*>(window->GetDlgItem(CDlgProgress::IDC_TEXT)->GetWidget());
    EXPECT_EQ(label->text(), QString::fromUtf8("第一"));
    holder.SetText(G("读取数据库中的数据信息，请稍候..."));
    EXPECT_EQ(label->text(), QString::fromUtf8("读取数据库中的数据信息，请稍候..."));
    // Half of the new total gives 50. The total of the first start would give 25 and that of the
    // ignored one 12, so the value shows which total is in use.
    holder.SetTotalSteps(2);
    holder.SetPos(1);
    EXPECT_EQ(window->GetBarPos(), 50);
}

TEST(ExportDialogs, MoreThan52SeriesAreWrittenDown)
{
    // The two counts lie on either side of the limit in the test's name. Above it, across is
    // disabled and down is chosen in its place.
    for (int count : {52, 53}) {
        CDlgExcelDirection dlg(count);
        ASSERT_TRUE(dlg.Create(CDlgExcelDirection::IDD));
        const bool down = count > CDlgExcelDirection::kMaxAcross;
        EXPECT_EQ(Button(dlg, CDlgExcelDirection::IDC_ACROSS)->isEnabled(), !down) << count;
        EXPECT_EQ(Button(dlg, CDlgExcelDirection::IDC_DOWN)->isChecked(), down) << count;
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nDirection, down ? 1 : 0);
        dlg.DestroyWindow();
    }
}

TEST(ExportDialogs, RangeRowsOpenWithTheirChoiceAndStayWithin65536)
{
    MessageRecorder recorder;
    // The first argument selects the caption of the current-part choice, and the second whether
    // that choice is available.
    CDlgExcelRange dlg(678, FALSE);
    ASSERT_TRUE(dlg.Create(CDlgExcelRange::IDD));
    QAbstractButton* part = Button(dlg, CDlgExcelRange::IDC_CURRENT_PART);
    EXPECT_EQ(part->text(), QString::fromUtf8("只针对当前分类统计"));
    EXPECT_FALSE(part->isEnabled());
    // The row count belongs to the from-current choice alone, so the field is enabled and disabled
    // as the choice changes.
    CWnd* rows = dlg.GetDlgItem(CDlgExcelRange::IDC_ROWS);
    EXPECT_FALSE(rows->IsWindowEnabled());
    Button(dlg, CDlgExcelRange::IDC_FROM_CURRENT)->click();
    EXPECT_TRUE(rows->IsWindowEnabled());
    auto* edit = qobject_cast<QLineEdit*>(rows->GetWidget());
    // The field accepts the text itself; the range is checked when UpdateData takes the values.
    // 65536 is the largest count accepted, and the dialog can go on after a refusal.
    edit->setText("65537");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    edit->setText("65536");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_nRange, 1);
    EXPECT_EQ(dlg.m_nRows, 65536);
    Button(dlg, CDlgExcelRange::IDC_ALL)->click();
    EXPECT_FALSE(rows->IsWindowEnabled());
    dlg.DestroyWindow();

    CDlgExcelRange kept(CDlgExcelRange::kLayoutText, TRUE);
    ASSERT_TRUE(kept.Create(CDlgExcelRange::IDD));
    EXPECT_EQ(Button(kept, CDlgExcelRange::IDC_CURRENT_PART)->text(), QString::fromUtf8("只针对当前从视图"));
    EXPECT_TRUE(Button(kept, CDlgExcelRange::IDC_CURRENT_PART)->isEnabled());
    kept.DestroyWindow();
}
