// A new user's customers, through what the screen shows: in dOrvane 文件 >
// 新建, a table 客户 drawn as a card of four lines (姓名, 年龄 整型, 余额 货币
// shown as ￥02位小数,元, 生日 日期), 保存 and 创建数据库; then iOrvane on the
// project, 客户 opened from the navigator. A record is typed (its birthday
// as M/d/yyyy) and 提交 keeps it; the file then holds more than the cells
// show (another program wrote decimals and a time); reopened, the balance
// shows rounded, 年龄 edited and 提交: the edit is stored at once and every
// other field stays byte for byte. The records' blocks each show their own
// record after 后一个 and an edit.
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/RegularForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/ToolBar.h"
#include "tests/StoredFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BrowseScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Where the designer puts the first form of a new item, and its cells.
constexpr int kFormLeft = 16;
constexpr int kFormTop = 16;
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 30;
// The card's lines, one field each.
enum CardLine { kName, kAge, kBalance, kBirthday, kCardLines };
// A caret left drawn where the cursor was is no other record's value: a
// difference no wider than this is not counted.
constexpr int kCaretWidth = 4;

const char kRecordSql[] = "SELECT 姓名, 年龄, 余额, 生日 FROM 客户 ORDER BY rowid LIMIT 1 OFFSET ";

} // namespace

class CustomerRecordsRoad : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        project = m_dir.filePath("shop.ddp");
    }

    // dOrvane makes the project and its database, then closes.
    void DesignCustomers()
    {
        ModalAnswers answers([this](QDialog* d) {
            Screen::AnswerNewProjectRoad(d, project, "客户", {kCardLines, 1, kCellHeight, kCellWidth});
        });
        CMainFrame* frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        CZarnView* design = nullptr;
        ASSERT_TRUE(Screen::NewTableInNewProject(frame, &design));
        CInputForm* grid = Screen::PropertyGrid(frame);
        ASSERT_NE(grid, nullptr);
        const auto line = [&](int n) {
            Screen::Click(design, QPoint(kFormLeft + kCellWidth / 2, kFormTop + n * kCellHeight + kCellHeight / 2));
        };
        line(kName);
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "姓名"));
        line(kAge);
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "年龄"));
        ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "整型"));
        line(kBalance);
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "余额"));
        ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "货币"));
        ASSERT_TRUE(Screen::PickInGridRow(grid, "数据格式", "￥02位小数,元"));
        line(kBirthday);
        ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "生日"));
        ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "日期"));
        line(kName);
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
        Screen::Settle();
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
        Screen::Settle();
        ASSERT_TRUE(QFile::exists(QString::fromStdString(DatabaseFile()))) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }

    // iOrvane on the project, 客户 opened from the navigator.
    void StartRuntime()
    {
        runtime = StartOn(CProgramVariant::Runtime(), CString::FromQString(project));
        ASSERT_NE(runtime, nullptr);
        Screen::Settle();
        OpenCustomers();
    }
    void OpenCustomers()
    {
        view = Screen::OpenFromNavigator(runtime, "客户");
        ASSERT_NE(view, nullptr);
        form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->GetColumnCount(), int(kCardLines));
    }
    void Reopen()
    {
        ASSERT_TRUE(Screen::Choose(runtime, {"浏览", "关闭浏览"}));
        Screen::Settle();
        OpenCustomers();
    }

    CRect CellOnScreen(int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        return cell;
    }
    void ClickCell(int row, int column)
    {
        const CPoint centre = CellOnScreen(row, column).CenterPoint();
        Screen::Click(view, QPoint(centre.x, centre.y));
    }
    std::string Shown(int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }
    // The cell's text replaced by `typed`, key by key.
    void TypeOver(int row, int column, const char* typed)
    {
        ClickCell(row, column);
        Screen::Key(view, Qt::Key_End);
        for (size_t n = Shown(row, column).size(); n > 0; --n)
            Screen::Key(view, Qt::Key_Backspace);
        Screen::Type(Screen::Surface(view), typed);
        Screen::Settle();
    }
    void Press(const char* text) { ASSERT_TRUE(Screen::PressBrowseButton(runtime, text)); }

    std::string DatabaseFile() const { return QFileInfo(project).absolutePath().toStdString() + "/shop.mdb"; }
    // The fields of the n-th record as the file holds them.
    std::vector<std::string> Stored(int n) const
    {
        return StoredFields(DatabaseFile(), (kRecordSql + std::to_string(n)).c_str());
    }
    // Statements run on the file as another program would.
    void WriteAsAnotherProgram(std::initializer_list<const char*> statements)
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(CString::FromQString(project)), FALSE, FALSE, ";pwd=");
        for (const char* sql : statements)
            db.Execute(CString::FromUtf8(sql), dbFailOnError);
        db.Close();
    }

    static QRect ScreenRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
    // Whether the picture differs inside `area` by more than a caret's width.
    static bool DiffersBeyondACaret(const QImage& shown, const QImage& redrawn, const QRect& area)
    {
        int left = area.right() + 1, right = area.left() - 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shown.valid(x, y) && redrawn.valid(x, y) && shown.pixel(x, y) != redrawn.pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left >= kCaretWidth;
    }

    QTemporaryDir m_dir;
    QString project;
    MessageRecorder recorder;
    CMainFrame* runtime = nullptr;
    CZarnView* view = nullptr;
    CRegularForm* form = nullptr;
};

TEST_F(CustomerRecordsRoad, CommitStoresTheEditedFieldAndKeepsEveryOtherAsStored)
{
    ASSERT_NO_FATAL_FAILURE(DesignCustomers());
    ASSERT_NO_FATAL_FAILURE(StartRuntime());
    ASSERT_TRUE(m_app->m_bMoveNext) << "记录添加或更改后自动移至下一行 is on";

    // A record typed into the new-record block and kept with 提交.
    ASSERT_TRUE(form->IsOnAppendRow());
    int row = -1, column = -1;
    form->GetCurrentCell(&row, &column);
    ClickCell(row, kName);
    // The birthday as people write it, not as the cell shows dates.
    const char* typed[kCardLines] = {"甲", "30", "1.23", "12/15/2026"};
    for (int line = kName; line < kCardLines; ++line) {
        if (line > kName)
            Screen::Key(view, Qt::Key_Tab);
        Screen::Type(Screen::Surface(view), typed[line]);
    }
    Press("提交");
    EXPECT_EQ(Stored(0), (std::vector<std::string>{"text '甲'", "integer 30", "real 1.23 (3ff3ae147ae147ae)",
                                                   "integer 46371"}));

    // Another program leaves more than the card shows: decimals past the
    // format's two, a time of day.
    WriteAsAnotherProgram({"UPDATE 客户 SET 余额 = 1.239, 生日 = #2026-12-15 18:00:00#"});
    const std::vector<std::string> before = Stored(0);
    ASSERT_EQ(before.size(), 4u) << before[0];
    ASSERT_EQ(before[2], "real 1.2390000000000001 (3ff3d2f1a9fbe76d)");
    ASSERT_EQ(before[3], "real 46371.75 (40e6a47800000000)");

    // Reopened, 年龄 edited on the card's second line, 提交.
    ASSERT_NO_FATAL_FAILURE(Reopen());
    if (form->IsOnAppendRow()) {
        ASSERT_TRUE(Screen::Choose(runtime, {"浏览", "第一个记录"}));
    }
    Screen::Settle();
    form->GetCurrentCell(&row, &column);
    EXPECT_EQ(Shown(row, kBalance), "￥1.24") << "1.239 rounded, not cut";
    TypeOver(row, kAge, "31");
    ASSERT_TRUE(form->IsDocumentModified());
    Press("提交");
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(Stored(0), (std::vector<std::string>{before[0], "integer 31", before[2], before[3]}))
        << "stored at once, and only the edited field";
    EXPECT_FALSE(form->IsDocumentModified());
    EXPECT_TRUE(form->IsOnAppendRow()) << "then the next record's row, not the card's next line";

    ASSERT_NO_FATAL_FAILURE(Reopen());
    EXPECT_EQ(Stored(0), (std::vector<std::string>{before[0], "integer 31", before[2], before[3]}));
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
}

// Three records on the screen; the second one clicked, 后一个, a digit typed:
// every block but the current one shows exactly what a fresh drawing of its
// record shows, nothing of the record next to it.
TEST_F(CustomerRecordsRoad, EachRecordBlockShowsItsOwnRecordAfterMovingOn)
{
    ASSERT_NO_FATAL_FAILURE(DesignCustomers());
    WriteAsAnotherProgram({"INSERT INTO 客户 (姓名, 年龄, 余额, 生日) VALUES ('甲', 30, 1.5, #2026-12-15#)",
                           "INSERT INTO 客户 (姓名, 年龄, 余额, 生日) VALUES ('乙', 40, -88.12, #2026-12-16#)",
                           "INSERT INTO 客户 (姓名, 年龄, 余额, 生日) VALUES ('丙', 50, 7, #2026-12-17#)"});
    ASSERT_NO_FATAL_FAILURE(StartRuntime());
    if (form->GetCurrentRecord() != 0) {
        ASSERT_TRUE(Screen::Choose(runtime, {"浏览", "第一个记录"}));
    }
    Screen::Settle();
    ASSERT_GE(form->GetVisibleRows(), 3) << "three records in sight";
    ClickCell(1, kAge);
    Press("后一个");
    int current = -1, column = -1;
    form->GetCurrentCell(&current, &column);
    ASSERT_EQ(current, 2);
    Screen::Key(view, Qt::Key_End);
    Screen::Type(Screen::Surface(view), "1");
    Screen::Settle();

    const QImage shown = Screen::Surface(view)->grab().toImage();
    view->Invalidate(TRUE);
    view->UpdateWindow();
    Screen::Settle();
    const QImage redrawn = Screen::Surface(view)->grab().toImage();
    const char* names[] = {"甲", "乙", "丙"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Shown(row, kName), names[row]);
        if (row == current)
            continue;
        for (int line = kName; line < kCardLines; ++line)
            EXPECT_FALSE(DiffersBeyondACaret(shown, redrawn, ScreenRect(CellOnScreen(row, line))))
                << names[row] << "'s block, line " << line << " shows what its record does not";
    }
}
