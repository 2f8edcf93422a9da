// A regular form in a real form view: the keys at the last cell, the mouse
// selecting cells (the current cell never inverted, on the surface's pixels),
// borders of odd widths, row heights of empty rows, clearing calculated
// columns, the wheel over the record scroll bar, the view's font, cut
// and size commands on the cell selection, and the rules of the commands on
// rows, columns and the form itself.
#include "forms/TipWnd.h"
#include "forms/RegularFormPrivate.h"
#include "view/ZarnView.h"
#include "calc/CellCalc.h"
#include "project/ZarnDoc.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "forms/UnitTipWindow.h"
#include "grid/FormList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/View.h"
#include "tests/app/AppTestSupport.h"
#include "tests/grid/FormTestSupport.h"
#include "units/ContentBlock.h"
#include "units/LayoutLine.h"
#include "units/RunFormat.h"
#include "units/UnitField.h"
#include "tests/KeptPointer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

constexpr UINT kSelectAllCommand = 32811;

// A regular form that counts the records its edits ask for.
class CountingForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    int RecordUndo(int type, const void*, const void*, const void*, const void*, const void*) override
    {
        types.push_back(type);
        return 1;
    }
    void SetBorderWidths(int left, int top, int right, int bottom)
    {
        const int widths[4] = {left, top, right, bottom};
        for (int i = 0; i < 4; ++i)
            rd->m_lsBorder[i].drawnWidth = widths[i];
    }
    std::vector<int> types;
    // Until forms are bound to records, a test says this one is.
    int bound = 0;
    int IsBoundToDatabase() const override { return bound; }
    // A page band is a form of its own kind; the rules only ask.
    int header = 0;
    int IsPageHeader() const override { return header; }
};

// The hover tip window as the project window will show it.
// The program's tip window, given to the forms for the test's time.
class InstalledTip : public CTipWnd {
public:
    InstalledTip() { SetUnitTipWindow(this); }
    ~InstalledTip() override { SetUnitTipWindow(nullptr); }
};

// A document in a form view of its own frame, showing one focused regular
// form of rows x columns cells of 60 x 30 at (16, 16).
class RegularFormView {
public:
    explicit RegularFormView(int rows = 5, int columns = 3)
    {
        InstallFormClasses();
        CTableForm::s_nUpdateCounter = 0;
        CRect rc(0, 0, 600, 400);
        m_frame = new CFrameWnd;
        m_frame->Create(nullptr, "document", WS_OVERLAPPEDWINDOW, rc);
        m_frame->GetClientRect(&rc);
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        view = new CZarnView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, m_frame, AFX_IDW_PANE_FIRST, &context);
        view->OnInitialUpdate();
        CDC* dc = view->GetDC();
        form = new CountingForm(view, dc, 1.0f);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        form->BuildLattice(&rows, &columns, 60, 30);
        list.PrepareAllForms(dc);
        list.ActivateForm(dc, form, 1);
        form->SetDC(nullptr);
        view->ReleaseDC(dc);
        m_frame->SetActiveView(view, FALSE);
        m_frame->ShowWindow(SW_SHOW);
        Repaint();
    }
    ~RegularFormView()
    {
        list.RemoveAll();
        m_frame->DestroyWindow();
    }
    void Repaint()
    {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    QRgb Pixel(int x, int y) { return view->GetSurface()->pixel(x, y); }
    // A point inside the cell (row, column), clear of its lines.
    static QPoint InCell(int row, int column) { return QPoint(16 + 60 * column + 30, 16 + 30 * row + 20); }
    void Key(int qtKey, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(view->GetClientWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(view->GetClientWidget(), &release);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QWidget* w = view->GetClientWidget();
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Wheel(int delta)
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, view->GetClientWidget()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->GetClientWidget(), &e);
    }
    // Gives the form a DC of the view for calls made outside a handler.
    struct FormDC {
        explicit FormDC(RegularFormView& v) : view(v.view), form(v.form), dc(v.view->GetDC()) { form->SetDC(dc); }
        ~FormDC()
        {
            form->SetDC(nullptr);
            view->ReleaseDC(dc);
        }
        CZarnView* view;
        CTableForm* form;
        CDC* dc;
    };

    CZarnDoc doc;
    CFormList& list = doc.GetFormList();
    CZarnView* view = nullptr;
    CountingForm* form = nullptr;

private:
    CFrameWnd* m_frame = nullptr;
};

bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }
bool IsBlack(QRgb p) { return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0; }

TEST(RegularFormView, TabAtTheLastCellOfTheLastRowIsNotHandled)
{
    RegularFormView v;
    {
        RegularFormView::FormDC dc(v);
        v.form->MoveToCell(32766, 2, 0);
    }
    int row = 0, column = 0;
    v.form->GetCurrentCell(&row, &column);
    ASSERT_EQ(row, 32766);
    ASSERT_EQ(column, 2);
    v.Key(Qt::Key_Tab, "\t");
    v.form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 32766);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(v.form->OnKeyDown(VK_TAB), 0) << "the key is reported as not handled";

    v.form->MoveToCell(32765, 2, 0);
    EXPECT_EQ(v.form->OnKeyDown(VK_TAB), 1);
    v.form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 32766) << "the last column wraps to the next row";
    EXPECT_EQ(column, 0);
}

TEST(RegularFormView, AMouseSelectionNeverInvertsTheCurrentCell)
{
    RegularFormView v;
    const QPoint current = RegularFormView::InCell(1, 1);
    ASSERT_TRUE(IsWhite(v.Pixel(current.x(), current.y())));
    v.Mouse(QEvent::MouseButtonPress, current, Qt::LeftButton);
    v.Mouse(QEvent::MouseMove, current + QPoint(2, 0), Qt::LeftButton);
    v.Mouse(QEvent::MouseMove, RegularFormView::InCell(3, 2), Qt::LeftButton);
    v.Mouse(QEvent::MouseButtonRelease, RegularFormView::InCell(3, 2), Qt::NoButton);
    ASSERT_TRUE(v.form->HasSelection());
    int row = 0, column = 0;
    v.form->GetCurrentCell(&row, &column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    for (bool repainted : {false, true}) {
        SCOPED_TRACE(repainted ? "painted again" : "as dragged");
        if (repainted)
            v.Repaint();
        EXPECT_TRUE(IsWhite(v.Pixel(current.x(), current.y()))) << "the current cell";
        for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {3, 2}}) {
            const QPoint p = RegularFormView::InCell(r, c);
            EXPECT_TRUE(IsBlack(v.Pixel(p.x(), p.y()))) << "selected cell " << r << "," << c;
        }
        for (auto [r, c] : {std::pair{0, 0}, {1, 0}, {4, 2}}) {
            const QPoint p = RegularFormView::InCell(r, c);
            EXPECT_TRUE(IsWhite(v.Pixel(p.x(), p.y()))) << "cell outside " << r << "," << c;
        }
    }

    // Dragged back onto the anchor cell, nothing is highlighted.
    v.Mouse(QEvent::MouseButtonPress, RegularFormView::InCell(0, 0), Qt::LeftButton);
    v.Mouse(QEvent::MouseMove, RegularFormView::InCell(0, 0) + QPoint(2, 0), Qt::LeftButton);
    v.Mouse(QEvent::MouseMove, RegularFormView::InCell(1, 0), Qt::LeftButton);
    v.Mouse(QEvent::MouseMove, RegularFormView::InCell(0, 0), Qt::LeftButton);
    v.Mouse(QEvent::MouseButtonRelease, RegularFormView::InCell(0, 0), Qt::NoButton);
    EXPECT_FALSE(v.form->HasSelection());
    const QPoint below = RegularFormView::InCell(1, 0);
    EXPECT_TRUE(IsWhite(v.Pixel(below.x(), below.y())));
}

TEST(RegularFormView, SelectAllSelectsEveryCellOfTheRecordArea)
{
    RegularFormView v;
    v.view->SendMessage(WM_COMMAND, kSelectAllCommand);
    ASSERT_TRUE(v.form->HasSelection());
    int first = -1, last = -1;
    v.form->GetSelectedRowRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 32766);
    v.form->GetSelectedColumnRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
}

TEST(RegularFormView, OddBorderWidthsPutTheSmallerHalfOutside)
{
    RegularFormView v(2, 2);
    v.form->SetBorderWidths(3, 5, 3, 5);
    RECT outer;
    POINT origin, outerOrigin;
    v.form->GetRecordAreaRect(&outer, &origin, &outerOrigin);
    EXPECT_EQ(origin.x, 16);
    EXPECT_EQ(origin.y, 16);
    EXPECT_EQ(outerOrigin.x, 15);
    EXPECT_EQ(outerOrigin.y, 14);
    EXPECT_EQ(outer.right, 16 + 120 + 2);
    EXPECT_EQ(outer.bottom, 16 + 60 + 3);

    // The borders are drawn where the rectangle says (away from the frame
    // around the current cell, row 0 and column 0).
    v.Repaint();
    EXPECT_TRUE(IsWhite(v.Pixel(14, 70)));
    EXPECT_TRUE(IsBlack(v.Pixel(15, 70)));
    EXPECT_TRUE(IsBlack(v.Pixel(17, 70)));
    EXPECT_TRUE(IsWhite(v.Pixel(100, 13)));
    EXPECT_TRUE(IsBlack(v.Pixel(100, 14)));
    EXPECT_TRUE(IsBlack(v.Pixel(outer.right - 1, 70)));
    EXPECT_TRUE(IsWhite(v.Pixel(outer.right, 70)));
    EXPECT_TRUE(IsBlack(v.Pixel(100, outer.bottom - 1)));
    EXPECT_TRUE(IsWhite(v.Pixel(100, outer.bottom)));
}

TEST(RegularFormView, TheHeightsOfEmptyRowsCannotBeSet)
{
    RegularFormView v;
    RegularFormView::FormDC dc(v);
    v.form->SetSelectionRect(5, 3, 0, 0, 0);
    CUIntArray heights, rows;
    int rowHeight = 0;
    MessageLog log;
    EXPECT_EQ(v.form->GetSelectedRowHeights(&heights, &rows, &rowHeight), 0);
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].text, LoadStringById(292));

    // A selection reaching the head block gives its first row.
    v.form->SetSelectionRect(2, 0, 0, 0, 0);
    EXPECT_EQ(v.form->GetSelectedRowHeights(&heights, &rows, &rowHeight), 1);
    ASSERT_EQ(heights.GetSize(), 1);
    EXPECT_EQ(int(heights[0]), 30);
    EXPECT_EQ(rowHeight, 30);

    // The record row height set to what it is records nothing.
    v.form->types.clear();
    v.form->SetRecordRowHeight(30);
    EXPECT_TRUE(v.form->types.empty());
}

TEST(RegularFormView, ClearingOnlyCalculatedColumnsRecordsAndChangesNothing)
{
    RegularFormView v;
    RegularFormView::FormDC dc(v);
    for (int c = 0; c < 3; ++c) {
        POSITION pos = nullptr;
        v.form->SplitRowBlockAt(&pos, 2)->GetCell(c)->SetText(CString(c == 2 ? "5" : "7"));
    }
    // Column 1 sums columns 0 and 2; the form owns the calculation from here on.
    CCellCalc::EntryList sources;
    sources.push_back(std::make_unique<CCellCalc::Entry>());
    sources.back()->form = v.form;
    sources.back()->block = 1;
    sources.back()->list = 1;
    sources.back()->numbers.Add(0);
    sources.back()->numbers.Add(2);
    CCellCalc::Target target;
    target.form = v.form;
    target.inBlock = 1;
    target.cell = 1;
    ASSERT_TRUE((new CCellCalc)->SetMultiSources(std::move(sources), CALC_SUM, target));
    ASSERT_TRUE(v.form->IsColumnCalcTarget(1));

    v.form->types.clear();
    v.form->SetSelectionRect(4, 0, 1, 1, 0);
    EXPECT_EQ(v.form->ClearSelectedCells(), 0);
    EXPECT_TRUE(v.form->types.empty());
    EXPECT_EQ(v.form->GetRowCellText(2, 1, nullptr), CString("7"));

    v.form->SetSelectionRect(4, 0, 1, 0, 0);
    v.form->ClearSelectedCells();
    EXPECT_EQ(v.form->types, std::vector<int>{0x1870});
    EXPECT_TRUE(v.form->GetRowCellText(2, 0, nullptr).IsEmpty());
    EXPECT_EQ(v.form->GetRowCellText(2, 1, nullptr), CString("5.00"))
        << "the calculated column is not cleared: it follows what is left of its sources";
}

TEST(RegularFormView, TheWheelOverTheRecordBarWalksOneRowPerWholeNotch)
{
    RegularFormView v;
    {
        RegularFormView::FormDC dc(v);
        POSITION pos = nullptr;
        v.form->SplitRowBlockAt(&pos, 40)->GetCell(0)->SetText(CString("far"));
        v.form->ShowRecordScrollBar(1);
    }
    ASSERT_TRUE(v.view->GetRecordScrollBar(0)->IsWindowVisible());
    const struct {
        int delta;
        int top;
    } turns[] = {{-120, 1}, {-240, 3}, {120, 2}, {-60, 2}, {-60, 3}, {60, 3}, {60, 2}};
    for (const auto& t : turns) {
        v.Wheel(t.delta);
        EXPECT_EQ(v.form->GetTopPosition().row, t.top) << "after a turn of " << t.delta;
    }
}

TEST(RegularFormView, TheColumnTipShowsAfterTheMouseRestsOnTheCurrentCellForASecond)
{
    const KeptPointer pointer;
    RegularFormView v;
    v.form->bound = 1;
    v.form->GetColumnBinding(0)->Definition().unitTip = CString::FromUtf8("第一\\n行");
    QWidget* top = v.view->GetWidget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    v.view->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), v.view);
    InstalledTip tip;
    auto now = std::chrono::steady_clock::now();
    v.form->SetTipClock([&now] { return now; });
    const QPoint cell = v.view->GetClientWidget()->mapToGlobal(RegularFormView::InCell(0, 0));
    SetCursorPos(cell.x(), cell.y());

    v.view->UpdateUnitTip();
    EXPECT_EQ(v.form->GetTipState(), kTipArmed);
    now += std::chrono::milliseconds(1000);
    v.view->UpdateUnitTip();
    EXPECT_FALSE(tip.IsTipShown()) << "not before a second has passed";
    now += std::chrono::milliseconds(1);
    v.view->UpdateUnitTip();
    ASSERT_TRUE(tip.IsTipShown());
    EXPECT_EQ(tip.GetTipText(), CString::FromUtf8("第一\r\n行"));
    EXPECT_EQ(v.form->GetTipState(), kTipShown);

    // A key goes to the form: the tip goes and stays away until the mouse moves.
    v.Key(Qt::Key_Shift, QString());
    EXPECT_FALSE(tip.IsTipShown());
    EXPECT_EQ(v.form->GetTipState(), kTipSuppressed);
    v.view->UpdateUnitTip();
    EXPECT_FALSE(tip.IsTipShown());
}

} // namespace

// The form view's font, cut and size commands, made for plain forms, reach
// the cells of the record area's selection.
TEST(RegularFormView, TheViewsFontCutAndSizeCommandsReachTheSelectedCells)
{
    constexpr UINT kBold = 32845;
    constexpr UINT kEqualColumns = 32880;
    RegularFormView v;
    CContentBlock* cell = static_cast<CUnitArray*>(v.form->GetRows()->GetHead())->GetCell(1);
    cell->SetText(CString("ab"));
    {
        RegularFormView::FormDC dc(v);
        v.form->SetSelectionRect(0, 0, 1, 0, 0);
    }
    const auto offered = [&](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        v.view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnableChanged && ui.m_bEnabled;
    };
    v.form->types.clear();

    v.view->SendMessage(WM_COMMAND, kBold);
    EXPECT_EQ(v.form->types, std::vector<int>{0x1880});
    const auto* line = static_cast<const LayoutLine*>(cell->Lines().GetHead());
    EXPECT_GE(static_cast<const RunFormat*>(line->runs->GetHead())->font.lfWeight, 700);

    // The column widths made equal: 100 and 40 become 70 each.
    {
        RegularFormView::FormDC dc(v);
        CUIntArray widths;
        widths.Add(100);
        widths.Add(40);
        EXPECT_EQ(v.form->SetSelectedColumnWidthsInBlock(widths), 0);
    }
    ASSERT_TRUE(offered(kEqualColumns));
    v.view->SendMessage(WM_COMMAND, kEqualColumns);
    EXPECT_EQ(v.form->GetColumnWidth(0), 70);
    EXPECT_EQ(v.form->GetColumnWidth(1), 70);

    // 剪切 with the selection shown clears its cells.
    ASSERT_TRUE(offered(Cmd::kEditCut));
    v.view->SendMessage(WM_COMMAND, Cmd::kEditCut);
    EXPECT_EQ(v.form->types.back(), 0x1870);
    EXPECT_TRUE(v.form->GetRowCellText(0, 1, nullptr).IsEmpty());
}

using AppTest::Offered;

// 平均列宽 drops the remainder of the mean; the commands of the other form
// kinds stay grey on a record form: 于表左 (table forms), the sub-row
// commands (combined forms); 删除当前表单 is grey on a page band.
TEST(RegularFormView, RowColumnAndFormCommandsFollowTheirRules)
{
    constexpr UINT kEqualColumns = 32880;
    constexpr UINT kColumnAtLeft = 32771;
    constexpr UINT kDeleteInnerRow = 32900;
    constexpr UINT kInsertInnerRows = 32902;
    constexpr UINT kDeleteCurrentForm = 32886;
    RegularFormView v;
    {
        RegularFormView::FormDC dc(v);
        v.form->SetSelectionRect(0, 0, 2, 0, 0);
        CUIntArray widths;
        for (const UINT w : {60u, 60u, 61u})
            widths.Add(w);
        v.form->SetSelectedColumnWidthsInBlock(widths);
    }
    ASSERT_EQ(v.form->GetColumnWidth(2), 61);
    ASSERT_TRUE(Offered(v.view, kEqualColumns));
    v.view->SendMessage(WM_COMMAND, kEqualColumns);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(v.form->GetColumnWidth(c), 60) << "column " << c;

    EXPECT_FALSE(Offered(v.view, kColumnAtLeft));
    EXPECT_FALSE(Offered(v.view, kDeleteInnerRow));
    EXPECT_FALSE(Offered(v.view, kInsertInnerRows));
    v.view->SendMessage(WM_COMMAND, kInsertInnerRows); // sent anyway: no dialog, nothing changes
    EXPECT_TRUE(Offered(v.view, kDeleteCurrentForm));
    v.form->header = 1;
    EXPECT_FALSE(Offered(v.view, kDeleteCurrentForm));
    v.view->SendMessage(WM_COMMAND, kDeleteCurrentForm);
    EXPECT_EQ(v.list.GetCount(), 1);
}

// 表行高度 on a record form asks the one record row height (dialog 439, 5
// to 100 pixels) rather than the heights of the selected rows.
TEST(RegularFormView, RowHeightsOnARecordFormAskTheOneRecordRowHeight)
{
    constexpr UINT kRowHeights = 32798;
    constexpr int kRecordRowHeightRecord = 0x18B5;
    RegularFormView v;
    v.form->bound = 1;
    ASSERT_TRUE(Offered(v.view, kRowHeights));
    std::string title;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* height = dialog ? AppTest::DialogControl<QLineEdit>(dialog, 1359) : nullptr;
        auto* ok = dialog ? AppTest::DialogControl<QAbstractButton>(dialog, IDOK) : nullptr;
        if (!height || !ok)
            return;
        answer.stop();
        title = dialog->windowTitle().toStdString();
        height->setText("42");
        ok->click();
    });
    answer.start(10);
    v.view->SendMessage(WM_COMMAND, kRowHeights);
    EXPECT_EQ(title, "规则表行高度");
    EXPECT_EQ(v.form->GetRecordRowHeight(), 42);
    ASSERT_FALSE(v.form->types.empty());
    EXPECT_EQ(v.form->types.back(), kRecordRowHeightRecord);
}
