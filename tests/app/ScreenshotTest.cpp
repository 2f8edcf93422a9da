// Screenshots of each program's main window on a real X server (Xvfb):
// scripts/screenshots runs this; under the offscreen platform it is skipped,
// since nothing is drawn to a screen there.
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "forms/TableListForm.h"
#include "forms/DropCalendar.h"
#include "project/ViewRequest.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "explorer/PropertyPane.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/ChoiceListWnd.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "units/SpinButton.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <utility>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr UINT kNewItemCommand = 32960;
constexpr UINT kFileOpenCommand = 57601;
// The handler in the designer test uses this control id to tell the dialog that asks for a name
// from the one that does not.
constexpr int kNewNameEdit = 1089;

void Pump(int ms)
{
    // Events keep being handled while the time passes, so paints, timers and nested dialogs make
    // progress, which a plain sleep would prevent. The last slice may run a little past the
    // requested time.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Where a bar lies in the window, whatever holds it.
QRect AreaIn(const QWidget* window, const QWidget* bar)
{
    // mapTo needs the window to be an ancestor of the bar. The result is used directly as pixel
    // positions in the grabbed image, so widget units and image pixels must coincide.
    return QRect(bar->mapTo(window, QPoint(0, 0)), bar->size());
}

// A blank shot is one colour, or nearly: count the share of the commonest colour.
double CommonestColourShare(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    // The area has to lie within the image and must not be empty, or the division below has a zero
    // divisor.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    // For a bar of 100 by 20 pixels, 1990 pixels of one colour give 0.995, which fails a "less
    // than 0.995" check; 1989 give 0.9945 and pass.
    return double(most) / double(area.width() * area.height());
}

class Screenshot : public ::testing::TestWithParam<const CProgramVariant*> {};

TEST_P(Screenshot, MainWindowIsDrawnWithMenuToolAndStatusBars)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (scripts/screenshots)";
    AppTest::FreshSettings();
    CZarnApp app(*GetParam());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    QWidget* w = frame->GetWidget();
    // grabWindow reads what the screen shows at the window's place, so a window lying on top would
    // end up in the shot.
    w->raise();
    w->activateWindow();
    Pump(800);

    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    // The program's name is part of the file name, so the two parameter values do not overwrite
    // each other's picture.
    const QString file = dir + "/" + QString::fromUtf8(GetParam()->Start().program) + "-main.png";
    EXPECT_TRUE(shot.save(file));

    EXPECT_LT(CommonestColourShare(shot, shot.rect()), 0.97) << file.toStdString();
    // The menu bar, tool bar and status bar each show something besides their background.
    const QRect bars[] = {
        QRect(0, 0, shot.width(), 20),
        AreaIn(w, GetParam()->IsDesigner() ? frame->MainToolBar().GetWidget() : frame->BrowseToolBar().GetWidget()),
        AreaIn(w, frame->StatusBar().GetWidget()),
    };
    for (const QRect& r : bars) {
        // Clipping keeps the pixel reads inside the image. A bar lying wholly outside the shot
        // becomes an empty area, and the assertion stops the test before a share is computed for
        // it.
        const QRect area = r.intersected(shot.rect());
        ASSERT_FALSE(area.isEmpty());
        EXPECT_LT(CommonestColourShare(shot, area), 0.995) << file.toStdString();
    }
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
}

// Shoots one window, checks that it is not nearly blank and hands the image back, so that a caller
// can examine parts of it further, as the browse test does with the ruler.
QImage Grab(QWidget* w, const char* name)
{
    Pump(600);
    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    const QString file = dir + "/" + name;
    EXPECT_TRUE(shot.save(file));
    EXPECT_LT(CommonestColourShare(shot, shot.rect()), 0.97) << file.toStdString();
    return shot;
}

// The whole screen: windows of their own (dialogs, drop-down lists) included.
void GrabScreen(const char* name)
{
    Pump(400);
    // Window id 0 stands for the whole screen. No colour check follows here, unlike in Grab.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + "/" + name));
}

// Through the window system's entry, as a person's mouse: grabs are honoured.
void Click(QWidget* w, QPoint at)
{
    // The point is given in the widget's own coordinates and mapped to its top-level window,
    // because a child widget need not have a native window handle. The top-level window must
    // already have been created.
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), at));
    Pump(100);
}

// Callers that have just clicked aim one pixel beside the click, so that the pointer really
// changes position.
void Hover(QWidget* w, QPoint at)
{
    QTest::mouseMove(w->window()->windowHandle(), w->mapTo(w->window(), at));
    Pump(100);
}

// The runtime browsing a table of the bundled example with its rulers, and
// the same form on its new-record row.
TEST(ScreenshotBrowse, RuntimeBrowsesATableWithItsRulersAndOnTheNewRecordRow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (scripts/screenshots)";
    AppTest::FreshSettings();
    // Declared before the app and therefore destroyed after it: the project's folder is removed
    // only once the program using it is gone.
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromUtf8(dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    CZarnApp app(CProgramVariant::Runtime());
    app.SetShellArgument(folder + "/" + ExampleProjectName());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_NE(view, nullptr);
    // One request serves the whole test: the project path is set once, and later steps change only
    // the source's name and kind.
    CViewRequest request;
    request.m_strSource = CString::FromUtf8("商品");
    request.m_strProjectPath = view->GetDocument()->GetProjectPath();
    ASSERT_EQ(view->OpenBrowseForm(request, 1), 1);
    QWidget* w = frame->GetWidget();
    w->raise();
    w->activateWindow();
    const QImage browsing = Grab(w, "iOrvane-browse.png");
    ASSERT_TRUE(frame->Rulers().IsShown());
    const QRect ruler = AreaIn(w, frame->GetHorzRuler()->GetWidget()).intersected(browsing.rect());
    ASSERT_FALSE(ruler.isEmpty());
    EXPECT_LT(CommonestColourShare(browsing, ruler), 0.995) << "the ruler shows its scale";
    frame->SendMessage(WM_COMMAND, Cmd::kAddRecord, 0);
    Grab(w, "iOrvane-new-record.png");

    // A date cell with its button, then its calendar open.
    request.m_strSource = CString::FromUtf8("订单");
    ASSERT_EQ(view->OpenBrowseForm(request, 1), 1);
    // The designed layout puts each record's titles above its fields.
    struct Fields : AppTest::ProgramTest {
        using ProgramTest::FieldColumn;
    };
    // FieldColumn is reached through the local struct, whose using-declaration makes it callable
    // from this plain test. A negative result means the field was not found.
    const int dateColumn = Fields::FieldColumn(view->GetBrowseForm(), "日期");
    ASSERT_GE(dateColumn, 0);
    CRect cell = view->GetBrowseForm()->GetCellRect(0, dateColumn);
    // Converts the rectangle in place from the form's coordinates to the client area's, which the
    // clicks below expect.
    view->LogicalToClient(&cell);
    Click(view->GetClientWidget(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Hover(view->GetClientWidget(), QPoint(cell.CenterPoint().x + 1, cell.CenterPoint().y));
    Grab(w, "iOrvane-date-cell.png");
    CSpinButton& calendarButton = view->GetCalendarSpin();
    // The calendar is opened and shot only if its button is showing; otherwise the test carries on
    // without that picture.
    if (calendarButton.IsWindowVisible()) {
        Click(calendarButton.GetClientWidget(), QPoint(calendarButton.GetSize() / 2, 4));
        GrabScreen("iOrvane-calendar.png");
        // Closed again so that the calendar does not cover the window in the shots that follow.
        view->GetDropCalendar().CloseUp();
    }

    // The example's views in their designed layouts: one with a sub-view, one
    // with the lines inside every order.
    request.m_nSourceKind = CViewRequest::SOURCE_VIEW;
    for (const auto& [name, file] : {std::pair{"订单及明细", "iOrvane-view-subview.png"},
                                     std::pair{"订单及其明细行", "iOrvane-view-details.png"}}) {
        request.m_strSource = CString::FromUtf8(name);
        ASSERT_EQ(view->OpenBrowseForm(request, 1), 1) << name;
        Grab(w, file);
    }
    // The example's statistics in their designed layouts: the chart page with
    // each group's bar, the multi-query row, the header over the groups and
    // their lines.
    auto* database = static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase());
    // The rows go in after the order views have been shot, so only the statistics include them.
    // With dbFailOnError a failing insert raises an error instead of passing silently.
    for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                            "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                            "INSERT INTO [订单明细] VALUES (3, 1001, 1, 4, 12.5)"})
        database->GetDaoDatabase().Execute(CString::FromUtf8(sql), dbFailOnError);
    request.m_nSourceKind = CViewRequest::SOURCE_STATISTICS;
    for (const auto& [name, file] : {std::pair{"商品销量", "iOrvane-stat-chart.png"},
                                     std::pair{"单品统计", "iOrvane-stat-multi.png"},
                                     std::pair{"分类销量", "iOrvane-stat-classified.png"}}) {
        request.m_strSource = CString::FromUtf8(name);
        ASSERT_EQ(view->OpenStatisticsForm(request, 1), 1) << name;
        Grab(w, file);
    }
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
}

// The designer as a person meets it: 新建 on 数据表 with its two dialogs, the
// new form with a unit's properties, a drop-down of the grid, and Qt's own
// file dialog.
TEST(ScreenshotDesign, DesignerTableFormPropertiesAndDialogs)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (scripts/screenshots)";
    AppTest::FreshSettings();
    CZarnApp app(CProgramVariant::Designer());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    QWidget* w = frame->GetWidget();
    w->raise();
    w->activateWindow();
    Pump(300);

    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    // The category is selected first because the new-item command sent below goes to the tree
    // itself and carries no category of its own.
    tree.SelectItem(tree.FindCategory(CString::FromUtf8("数据表")));
    QTimer person;
    int dialogs = 0;
    // The command below does not return while its dialogs are open, so this timer answers them
    // from inside their own event loops.
    QObject::connect(&person, &QTimer::timeout, [&dialogs] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog->property("seen").toBool())
            return;
        // Marks the dialog as handled, so that a later tick finding it still open does not shoot,
        // count and answer it a second time.
        dialog->setProperty("seen", true);
        // The shot comes before the name is filled in, so it shows the dialog as it opened.
        // Counting up first makes the numbering start at 1.
        GrabScreen(QString("dOrvane-dialog-%1.png").arg(++dialogs).toUtf8().constData());
        if (auto* name = AppTest::DialogControl<QLineEdit>(dialog, kNewNameEdit))
            name->setText(QString::fromUtf8("客户"));
        // A dialog without an OK button is rejected instead, since leaving it open would keep the
        // command from ever returning.
        if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK))
            ok->click();
        else
            static_cast<QDialog*>(dialog)->reject();
    });
    person.start(50);
    tree.OnCmdMsg(kNewItemCommand, CN_COMMAND, nullptr, nullptr);
    person.stop();
    EXPECT_EQ(dialogs, 2) << "the name and the first form's size";

    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CWnd* view = child->GetActiveView();
    ASSERT_NE(view, nullptr);
    // Packs x = 46 and y = 26 into one value, x in the low word. Press and release use the same
    // point, making a click and not a drag.
    const LPARAM cell = MAKELPARAM(16 + 30, 16 + 10);
    view->SetFocus();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, cell);
    view->SendMessage(WM_LBUTTONUP, 0, cell);
    Grab(w, "dOrvane-form.png");

    auto* grid = dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
    ASSERT_NE(grid, nullptr);
    // The row's offset is counted from the first visible row: with row 5, top row 2 and a row
    // height of 20, y is 3 * 20 + 2 = 62. The x lies just right of the labels, in the value
    // column.
    const QPoint typeRow(grid->GetLabelWidth() + 10, (kRowFieldType - grid->GetTopRow()) * grid->GetRowHeight() + 2);
    Click(grid->GetClientWidget(), typeRow);
    Hover(grid->GetClientWidget(), typeRow + QPoint(1, 0));
    CSpinButton& drop = grid->GetDropButton();
    ASSERT_TRUE(drop.IsWindowVisible()) << "the pointer over the type shows its drop-down button";
    Click(drop.GetClientWidget(), QPoint(drop.GetSize() / 2, grid->GetRowHeight() / 2));
    CChoiceListWnd& list = grid->GetChoiceList();
    ASSERT_TRUE(list.IsWindowVisible());
    // Aims at the middle of the third item: for a height of 16 this is 32 + 8 + 1 = 41, within
    // that item's 32 to 47.
    const int third = list.GetItemHeight() * 2 + list.GetItemHeight() / 2 + 1;
    Hover(list.GetClientWidget(), QPoint(10, third));
    GrabScreen("dOrvane-dropdown.png");
    // Read before the click, while the list is still open, to compare with the grid's value
    // afterwards.
    const CString wanted = list.GetItemLabel(2);
    Click(list.GetClientWidget(), QPoint(10, third));
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_EQ(grid->GetValue(kRowFieldType), wanted) << "a click on the third item takes it";
    Grab(w, "dOrvane-picked.png");

    // Scheduled before the command, because the file dialog blocks until it is closed. The timer
    // fires inside the dialog's loop, takes the shot and cancels, so no project is opened.
    QTimer::singleShot(800, [] {
        GrabScreen("dOrvane-open-dialog.png");
        if (QWidget* dialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(dialog)->reject();
    });
    frame->SendMessage(WM_COMMAND, kFileOpenCommand, 0);
    // The new project is dropped unsaved.
    const MessageBoxHandler previous = SetMessageBoxHandler([](const MessageBoxRequest& r) {
        // The mask strips icon and default-button flags, so a yes/no/cancel box is recognised
        // whatever its icon. Other requests get their default result.
        return r.kind == MessageBoxRequest::Box && (r.type & MB_TYPEMASK) == MB_YESNOCANCEL
                   ? int(IDNO)
                   : MessageBoxDefaultResult(r.type);
    });
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    // The handler is shared beyond this test, so the previous one is put back once the close has
    // been answered.
    SetMessageBoxHandler(previous);
    QApplication::processEvents();
}

// The program's name becomes the test's suffix, so it must be unique among the values and consist
// of characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Programs, Screenshot,
                         ::testing::Values(&CProgramVariant::Runtime(), &CProgramVariant::Designer()),
                         [](const auto& info) { return std::string(info.param->Start().program); });

} // namespace
