// The record list's properties, appearance, trend and closing commands in the
// running program, each reached through a menu by its text, on 商品 of the
// bundled example.
#include "analysis/DlgRecordsetInfo.h"
#include "trend/TrendView.h"
#include "dialogs/DlgAppToTable.h"
#include "dialogs/DlgTrendFromReclist.h"
#include "project/DataXch.h"
#include "platform/ui/ColorDialog.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "units/FieldType.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordListAidsScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        list = RequestTableInGrid(frame, view->GetDocument(), "商品");
        ASSERT_NE(list, nullptr);
    }
    // The list's context menu over the current cell, the entries of `path`
    // chosen.
    void ChooseInListMenu(std::initializer_list<const char*> path)
    {
        const QString missed = ChooseInListContextMenu(list, path);
        EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            titles.push_back(list->GetColumnTitle(c).ToUtf8());
        return titles;
    }

    CRecordsetView* list = nullptr;
};

// 序号 puts a numbered column before the fields and takes it away again: the
// columns come back as they were, with their fonts, and the layout is to be
// saved again.
TEST_F(RecordListAidsScreenTest, TheSequenceColumnComesAndGoesLeavingTheColumnsAsTheyWere)
{
    const std::vector<std::string> before = Titles();
    ASSERT_EQ(before, (std::vector<std::string>{"商品号", "名称", "单价", "库存"}));
    std::vector<LOGFONTA> fonts;
    for (int c = 0; c < list->GetColumnCount(); ++c)
        fonts.push_back(list->GetColumnFont(c));
    list->SetCurrentCell(1, 1);

    ChooseInListMenu({"序号"});
    ASSERT_TRUE(list->HasRowNumberColumn());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"序号", "商品号", "名称", "单价", "库存"}));
    EXPECT_EQ(list->GetCellText(1, 0).ToUtf8(), "2");
    EXPECT_EQ(list->GetCellText(1, 2).ToUtf8(), "笔记本") << "the fields move one column right";
    EXPECT_EQ(list->GetCurrentColumn(), 2) << "the current cell stays on 名称";
    EXPECT_TRUE(list->IsLayoutChanged());
    list->GetWidget()->grab();

    ChooseInListMenu({"序号"});
    EXPECT_FALSE(list->HasRowNumberColumn());
    EXPECT_EQ(Titles(), before);
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const LOGFONTA font = list->GetColumnFont(c);
        EXPECT_EQ(std::memcmp(&font, &fonts[size_t(c)], sizeof font), 0) << c;
    }
    EXPECT_EQ(list->GetCurrentColumn(), 1);
    EXPECT_TRUE(recorder.boxes.empty());
}

// The first pane of the status bar follows the pointer: over a column's
// right border in the title row it says how to size the column, over a cell
// and over the scroll bars it gives the help prompt; a key moving the current
// cell under the resting pointer brings the prompt back too.
TEST_F(RecordListAidsScreenTest, TheStatusBarHintFollowsThePointer)
{
    const std::string sizing = "按住鼠标左键左右拖动，调整列宽度。";
    const std::string help = "如需帮助，请按F1键(鼠标右键单击弹出相关功能菜单)";
    const auto pane = [this] { return std::string(frame->StatusBar().GetPaneText(0).ToUtf8()); };
    const int border = list->GetRowNumberWidth() + list->GetColumnWidth(0) - 1;
    const QPoint onBorder(border, list->GetTitleHeight() / 2);
    const CRect cell = list->CurrentCellClientRect();
    const QPoint inCell(cell.CenterPoint().x, cell.CenterPoint().y);

    Screen::Hover(list, onBorder);
    EXPECT_EQ(pane(), sizing);
    Screen::Hover(list, inCell);
    EXPECT_EQ(pane(), help);

    for (QScrollBar* bar : list->GetWidget()->findChildren<QScrollBar*>()) {
        frame->StatusBar().SetPaneText(0, "");
        const QPoint middle = bar->rect().center();
        QMouseEvent move(QEvent::MouseMove, middle, bar->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        EXPECT_EQ(pane(), help) << (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal");
    }

    Screen::Hover(list, inCell);
    frame->StatusBar().SetPaneText(0, "");
    list->SetFocus();
    Screen::Key(list, Qt::Key_Down);
    Screen::Settle();
    EXPECT_EQ(list->GetCurrentRow(), 1);
    EXPECT_EQ(pane(), help) << "the move by a key is a move under the pointer";
}

// 属性信息... shows the list's three lines and the current cell's five: a
// table column names its table and field.
TEST_F(RecordListAidsScreenTest, PropertiesNameTheCurrentCellsTableAndField)
{
    list->SetCurrentCell(0, 1);
    std::vector<std::string> shown;
    ModalAnswers answers([&](QDialog* dialog) {
        for (int i = 0; i < CDlgRecordsetInfo::kLineCount; ++i) {
            auto* line = ChildById<QLineEdit>(dialog, CDlgRecordsetInfo::IDC_FIRST_LINE + i);
            shown.push_back(line ? line->text().toStdString() : "?");
        }
        dialog->reject();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "属性信息..."}));
    Screen::Settle();
    ASSERT_EQ(answers.seen, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"记录列表", "", "是", "字段", "商品.名称", "文本", "20", ""}));

    // The sequence column and a calculated column of a typed statement.
    list->ShowRowNumberColumn(TRUE);
    list->SetCurrentCell(0, 0);
    CStringArray lines;
    list->GetPropertyLines(lines);
    ASSERT_EQ(lines.GetSize(), 8);
    EXPECT_EQ(lines[3].ToUtf8(), "序号");
    EXPECT_EQ(lines[5].ToUtf8(), "整型");
    EXPECT_EQ(lines[6].ToUtf8(), "8");
}

// 背景颜色... with two columns selected colours those two and not the
// current one.
TEST_F(RecordListAidsScreenTest, TheBackgroundColourGoesToTheSelectedColumns)
{
    constexpr COLORREF kChosen = RGB(200, 230, 255);
    ColorDialogHandler previous = SetColorDialogHandler([](COLORREF, COLORREF& chosen) {
        chosen = kChosen;
        return IDOK;
    });
    list->SetCurrentCell(0, 0);
    list->SelectColumnRange(2, 3);
    ChooseInListMenu({"背景颜色..."});
    SetColorDialogHandler(previous);
    EXPECT_EQ(list->GetColumnBackColor(0), RGB(255, 255, 255)) << "the current column is not selected";
    EXPECT_EQ(list->GetColumnBackColor(1), RGB(255, 255, 255));
    EXPECT_EQ(list->GetColumnBackColor(2), kChosen);
    EXPECT_EQ(list->GetColumnBackColor(3), kChosen);
    EXPECT_TRUE(list->IsLayoutChanged());
    const QImage picture = list->GetClientWidget()->grab().toImage();
    const CPoint inPrice(list->GetRowNumberWidth() + 2 * CRecordsetView::kDefaultColumnWidth + 20,
                         list->GetTitleHeight() + list->GetRowHeight() / 2);
    EXPECT_NE(picture.pixelColor(inPrice.x, inPrice.y), QColor(Qt::white)) << "the selected column is inverted";
}

// 走势图... on the goods: 商品号 along the axis and 库存 up it give a chart of
// the three goods.
TEST_F(RecordListAidsScreenTest, ATrendChartOfTheListsRecords)
{
    ModalAnswers answers([](QDialog* dialog) {
        auto* ask = dynamic_cast<CDlgTrendFromReclist*>(CWnd::FromWidget(dialog));
        ASSERT_NE(ask, nullptr);
        ASSERT_EQ(ask->XNames().GetCount(), 2) << "商品号 and 库存";
        ASSERT_EQ(ask->YNames().GetCount(), 3) << "商品号, 单价 and 库存";
        ask->XNames().SetCheck(0, 1);
        ask->YNames().SetCheck(2, 1);
        ask->SyncChecks();
        ASSERT_TRUE(Screen::Press(dialog, "确定"));
    });
    ChooseInListMenu({"走势图..."});
    ASSERT_EQ(answers.seen, 1);
    auto* trend = dynamic_cast<CTrendView*>(frame->GetHostedView());
    ASSERT_NE(trend, nullptr) << "the chart is shown";
    ASSERT_EQ(trend->GetBucketCount(), 3);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(trend->GetBucketLabel(b, nullptr).ToUtf8(), "商品号=" + std::to_string(b + 1));
    EXPECT_EQ(trend->GetYStep(), 20);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// 列宽适应 narrows 名称 to its widest name, as a double click on its title's
// right border does for 单价.
TEST_F(RecordListAidsScreenTest, FittingAColumnTakesItsWidestText)
{
    list->SetCurrentCell(0, 1);
    ChooseInListMenu({"列宽适应"});
    const int width = list->GetColumnWidth(1);
    EXPECT_LT(width, CRecordsetView::kDefaultColumnWidth);
    EXPECT_GT(width, 3 * 12) << "笔记本 in the list's font";
    EXPECT_EQ(list->MeasureColumnWidth(1), width);
    EXPECT_TRUE(list->IsLayoutChanged());

    const int border = list->GetRowNumberWidth() + CRecordsetView::kDefaultColumnWidth + width + CRecordsetView::kDefaultColumnWidth - 1;
    const QPoint onBorder(border, list->GetTitleHeight() / 2);
    QTest::mouseDClick(list->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, onBorder);
    QTest::mouseRelease(list->GetClientWidget(), Qt::LeftButton, Qt::NoModifier, onBorder);
    Screen::Settle();
    EXPECT_EQ(list->GetColumnWidth(2), list->MeasureColumnWidth(2));
    EXPECT_LT(list->GetColumnWidth(2), CRecordsetView::kDefaultColumnWidth);
}

// 关闭浏览 empties the list.
TEST_F(RecordListAidsScreenTest, ClosingEmptiesTheList)
{
    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "关闭浏览"}));
    Screen::Settle();
    EXPECT_TRUE(list->HasNoRecordset());
    EXPECT_EQ(list->GetColumnCount(), 0);
}

} // namespace

namespace {

// The example with two order lines and an archive table of the lines' fields.
class RecordListAppendScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(LineArchive());
        ExampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 5, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1001, 3, 2, 8.8)");
        list = RequestTableInGrid(frame, view->GetDocument(), "订单明细");
        ASSERT_NE(list, nullptr);
    }
    CRecordsetView* list = nullptr;
};

} // namespace

// 添加到... hands dialog 393 the list's records; added there, they arrive in
// the chosen table's file, and the list stays on its row.
TEST_F(RecordListAppendScreenTest, AddToAppendsTheListsRecordsToTheChosenTable)
{
    list->SetCurrentCell(1, 0);
    std::string report;
    std::string refused;
    CDataXch::RefusalPrompt previous = CDataXch::SetRefusalPrompt([&](const CString&, const CString& details) {
        refused += U(details);
        return FALSE;
    });
    ModalAnswers answers([&](QDialog* d) {
        std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* open) {
            if (open->isVisible())
                open->reject();
        });
        auto* tables = ChildById<QComboBox>(d, CDlgAppToTable::IDC_TABLE);
        ASSERT_NE(tables, nullptr);
        const int archive = tables->findText(Screen::Text("明细存档"));
        ASSERT_GE(archive, 0);
        tables->setCurrentIndex(archive);
        emit tables->activated(archive);
        Screen::Settle();
        ASSERT_TRUE(Screen::Press(d, "添加"));
        Screen::Settle();
        report = ChildById<QPlainTextEdit>(d, CDlgAppToTable::IDC_REPORT)->toPlainText().toStdString();
        EXPECT_TRUE(Screen::Press(d, "关闭"));
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "添加到..."}));
    Screen::Settle();
    CDataXch::SetRefusalPrompt(previous);
    EXPECT_EQ(refused, "") << "no record is refused";
    ASSERT_EQ(answers.seen, 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [明细存档]"), 2) << report;
    EXPECT_EQ(Stored("SELECT SUM([数量]) FROM [明细存档]"), 7);
    EXPECT_EQ(list->GetCurrentRow(), 1);
    EXPECT_EQ(list->GetCellText(1, 0).ToUtf8(), "2");
}
