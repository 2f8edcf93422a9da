// The designer's road from a new project to its database, through the real
// windows offscreen: a table item, a form, three fields typed into the
// property grid, the project saved, 创建数据库, and the SQLite file checked.
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnEdit.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

constexpr UINT kNewItem = 32960;
constexpr UINT kCreateDatabase = 32948;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;
constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
constexpr int kFormLeft = 16;
constexpr int kFormTop = 16;

// The next modal dialog is filled by `fill`, then OK is pressed.
void AnswerNextDialog(std::function<void(QWidget*)> fill)
{
    QTimer::singleShot(0, [fill] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        fill(dialog);
        if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK))
            ok->click();
    });
}

class PropertyGridRoad : public AppTest::ProgramTest {
protected:
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;
    CInputForm* grid = nullptr;

    void StartDesigner()
    {
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZarnView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        CZarnDockWnd* dock = frame->GetProjectWindow();
        ASSERT_NE(dock, nullptr);
        grid = dynamic_cast<CInputForm*>(dock->GetPropertyPane()->PaneWindow());
        ASSERT_NE(grid, nullptr);
    }
    void Command(CWnd* target, UINT id) { target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    void ClickCell(int column)
    {
        const LPARAM at = MAKELPARAM(kFormLeft + column * kCellWidth + kCellWidth / 2, kFormTop + kCellHeight / 2);
        // A press on the view takes the focus first: the grid commits as it leaves.
        view->SetFocus();
        QApplication::processEvents();
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        QApplication::processEvents();
    }
    LPARAM GridRow(int row)
    {
        const int y = (row - grid->GetTopRow()) * grid->GetRowHeight() + 2;
        return MAKELPARAM(grid->GetLabelWidth() + 10, y);
    }
    void ClickGridRow(int row)
    {
        if (row < grid->GetTopRow() || row >= grid->GetTopRow() + 8)
            grid->ScrollToRow(row);
        grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, GridRow(row));
        grid->SendMessage(WM_LBUTTONUP, 0, GridRow(row));
        grid->SendMessage(WM_MOUSEMOVE, 0, GridRow(row));
    }
    void TypeIntoRow(int row, const char* utf8)
    {
        ClickGridRow(row);
        grid->SendMessage(WM_KEYDOWN, VK_END, 0);
        for (int i = 0; i < 10; ++i)
            grid->SendMessage(WM_KEYDOWN, VK_BACK, 0);
        const CString text = G(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            grid->SendMessage(WM_CHAR, static_cast<unsigned char>(text[i]), 0);
    }
    void PickInRow(int row, const char* utf8)
    {
        ClickGridRow(row);
        const CStringList* choices = grid->Cells()[row * 2 + 1].pChoices;
        ASSERT_NE(choices, nullptr);
        int i = 0;
        for (POSITION p = choices->GetHeadPosition(); p; ++i)
            if (choices->GetNext(p) == G(utf8)) {
                grid->PickChoice(i);
                return;
            }
        ADD_FAILURE() << "no choice " << utf8;
    }
};

} // namespace

TEST_F(PropertyGridRoad, ADesignedTableBecomesTheDatabase)
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    StartDesigner();
    CZarnDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);

    // 新建 on 数据表: the name typed into the name dialog, the first form of
    // one row of three cells asked for in the insert-form dialog.
    CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
    ASSERT_EQ(frame->GetProjectWindow()->GetCurrentDocument(), doc) << "the project window follows the new project";
    tree.SelectItem(tree.FindCategory(G("数据表")));
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        auto type = [dialog](int id, const char* text) {
            if (auto* edit = AppTest::DialogControl<QLineEdit>(dialog, id))
                edit->setText(QString::fromUtf8(text));
        };
        if (dialog->windowTitle() == QString::fromUtf8("新建数据表")) {
            type(1089, "客户");
        } else if (dialog->windowTitle() == QString::fromUtf8("初始化")) {
            type(1000, "1");
            type(1001, "3");
            type(1002, "30");
            type(1003, "60");
        } else {
            return;
        }
        if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK))
            ok->click();
    });
    user.start(10);
    tree.OnCmdMsg(kNewItem, CN_COMMAND, nullptr, nullptr);
    user.stop();
    ASSERT_EQ(U(doc->GetCurrentItemName()), "客户");
    ASSERT_EQ(view->GetFormList()->GetCount(), 1);
    CTableForm* form = view->GetFormList()->GetFormAt(0);
    view->SetFocus();
    QApplication::processEvents();

    // Field 1: a text key of ten bytes.
    ClickCell(0);
    ASSERT_EQ(grid->GetObjectKind(), kObjectTableUnit) << "the grid follows the active unit";
    ASSERT_EQ(grid->GetShownForm(), form);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "F" + std::to_string(form->GetActiveNode()));
    TypeIntoRow(kRowFieldName, "编号");
    TypeIntoRow(kRowLength, "10");
    PickInRow(kRowKey, "是");
    EXPECT_EQ(U(grid->GetValue(kRowRequired)), "是");
    // Its input list, typed into the 输入列表 page, goes into the same binding.
    CZarnEdit& inputList = frame->GetProjectWindow()->GetEditBox();
    inputList.SetText(G("甲\r\n乙"));
    inputList.SetModify(TRUE);
    EXPECT_TRUE(inputList.SaveThroughOwner());
    ASSERT_NE(form->GetActiveUnit()->GetBinding(), nullptr);
    EXPECT_EQ(form->GetActiveUnit()->GetBinding()->InputList().GetCount(), 2);

    // Field 2: a long numbered automatically.
    ClickCell(1);
    TypeIntoRow(kRowFieldName, "序号");
    PickInRow(kRowFieldType, "长整型");
    PickInRow(kRowAutoNumber, "是");

    // Field 3: a date.
    ClickCell(2);
    TypeIntoRow(kRowFieldName, "日期");
    PickInRow(kRowFieldType, "日期");
    ClickCell(0);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "编号") << "the first unit's binding holds what was typed";
    EXPECT_EQ(U(grid->GetValue(kRowKey)), "是");

    // The last field's edits are one undo step.
    Command(view, kUndo);
    ClickCell(2);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "F" + std::to_string(form->GetActiveNode()));
    Command(view, kRedo);
    ClickCell(2);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "日期");
    EXPECT_EQ(U(grid->GetValue(kRowFieldType)), "日期");

    // Saved, then 创建数据库 with the project's path.
    const CString project = CString::FromQString(dir.filePath("shop.ddp"));
    ASSERT_TRUE(doc->PrepareProjectSave(FALSE));
    ASSERT_TRUE(doc->OnSaveDocument(project));
    AnswerNextDialog([project](QWidget* d) {
        if (auto* path = AppTest::DialogControl<QLineEdit>(d, 1191))
            path->setText(project.ToQString());
    });
    recorder.boxes.clear();
    Command(frame, kCreateDatabase);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(dir.filePath("shop.mdb")));

    CDaoDatabase db;
    db.Open(CString::FromQString(dir.filePath("shop.mdb")));
    CDaoTableDef table(&db);
    table.Open(G("客户"));
    ASSERT_EQ(table.GetFieldCount(), 3);
    CDaoFieldInfo info;
    table.GetFieldInfo(G("编号"), info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbText);
    EXPECT_EQ(info.m_lSize, 10);
    table.GetFieldInfo(G("序号"), info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbLong);
    EXPECT_TRUE(info.m_lAttributes & dbAutoIncrField);
    table.GetFieldInfo(G("日期"), info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbDate);
    ASSERT_GE(table.GetIndexCount(), 1);
    CDaoIndexInfo key;
    table.GetIndexInfo(0, key, AFX_DAO_ALL_INFO);
    EXPECT_TRUE(key.m_bPrimary);
    EXPECT_EQ(U(key.m_pFieldInfos[0].m_strName), "编号");
    db.Close();
}
