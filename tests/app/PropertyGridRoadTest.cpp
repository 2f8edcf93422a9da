// The designer's road from a new project to its database and on into the
// runtime, through the real windows offscreen: a table item, a form, three
// fields typed into the property grid, the project saved, 创建数据库, the
// SQLite file checked; then iOrvane opens the project, the navigator lists
// the table and its browse form adds a record that gets its number.
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "explorer/NavTree.h"
#include "forms/ChoiceListWnd.h"
#include "forms/RegularForm.h"
#include "forms/TableListForm.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnEdit.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/MDIChildWnd.h"
#include "propgrid/InputForm.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PropertyGridUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/calc/MessageRecorder.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <tuple>

namespace {

// Plays a designer session by sending window messages and key events straight to the program's
// windows. StartDesigner has to come first, as it sets the frame, view and grid pointers the other
// helpers use; NewTableItem then builds the form whose cells ClickCell aims at. An edit typed into
// the grid reaches the form's binding when the focus or the active unit moves on, so the tests
// click or press Shift with an arrow before they look at the result. One test goes on to save,
// create the database and change to the runtime, which ends the designer and those pointers with
// it.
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
    // A zero timer fires only once an event loop runs, here the loop of the dialog that the next
    // command opens. So this must be called before that command, and `fill` is captured by value
    // because this function has returned by then. It fires once: if no modal dialog is up at that
    // moment, the answer is spent.
    QTimer::singleShot(0, [fill] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        fill(dialog);
        if (auto* ok = AppTest::DialogControl<QAbstractButton>(dialog, IDOK))
            ok->click();
    });
}

class PropertyGridRoad : public AppTest::ProgramTest, public PropertyGridUser {
protected:
    // Frame and view belong to the program, not to the fixture, and are good only until
    // StartRuntime destroys the designer.
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;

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
        // The pane hands out its window by a general type; the tests need the grid's own methods,
        // hence the checked cast.
        grid = dynamic_cast<CInputForm*>(dock->GetPropertyPane()->PaneWindow());
        ASSERT_NE(grid, nullptr);
    }
    // The designer closes; the runtime starts on the project.
    CMainFrame* StartRuntime(const CString& project)
    {
        if (m_app->m_pMainWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        // The old program object goes before the new one is built. Assigning directly would
        // construct the runtime while the designer still existed, as make_unique runs before the
        // old pointer is released.
        m_app.reset();
        m_app = std::make_unique<CZarnApp>(CProgramVariant::Runtime());
        // Set before InitInstance so that the project is known during startup. If startup fails
        // the result is null, which the caller asserts on.
        m_app->SetShellArgument(project);
        return m_app->InitInstance() ? m_app->MainFrame() : nullptr;
    }
    // 新建 on 数据表: the name typed into the name dialog, the first form of
    // `rows` rows of three cells asked for in the insert-form dialog.
    CTableForm* NewTableItem(const char* name, int rows)
    {
        CZarnTree& tree = frame->GetProjectWindow()->GetDesignTree();
        tree.SelectItem(tree.FindCategory(G("数据表")));
        // One command opens two dialogs in turn and returns only after both, so a repeating timer
        // answers them from inside their loops. Each tick looks at the dialog on top and tells by
        // its title which fields to fill; a tick that finds none, or one with another title, does
        // nothing.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [name, rows] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            auto type = [dialog](int id, const char* text) {
                if (auto* edit = AppTest::DialogControl<QLineEdit>(dialog, id))
                    edit->setText(QString::fromUtf8(text));
            };
            if (dialog->windowTitle() == QString::fromUtf8("新建数据表")) {
                type(1089, name);
            } else if (dialog->windowTitle() == QString::fromUtf8("初始化")) {
                // The row count varies, while three columns and the sizes 30 and 60 are fixed. The
                // sizes must stay equal to kCellHeight and kCellWidth, or ClickCell would miss its
                // cells.
                type(1000, std::to_string(rows).c_str());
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
        CFormList* list = view->GetFormList();
        // Null tells the caller that the item did not become current under the given name, or that
        // it does not hold exactly one form.
        if (U(view->GetDocument()->GetCurrentItemName()) != name || list->GetCount() != 1)
            return nullptr;
        view->SetFocus();
        QApplication::processEvents();
        return list->GetFormAt(0);
    }
    // A zero high word and a zero lParam make this look like a menu choice. SendMessage returns
    // only when the command has been handled, modal dialogs included.
    void Command(CWnd* target, UINT id) { target->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    void ClickCell(int column, int row = 0)
    {
        // Aims at the middle of the cell: column 1, row 2 gives x = 16 + 60 + 30 = 106 and y = 16
        // + 60 + 15 = 91. This holds only for the form NewTableItem makes.
        const LPARAM at = MAKELPARAM(kFormLeft + column * kCellWidth + kCellWidth / 2,
                                     kFormTop + row * kCellHeight + kCellHeight / 2);
        // A press on the view takes the focus first: the grid commits as it leaves.
        view->SetFocus();
        QApplication::processEvents();
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_LBUTTONUP, 0, at);
        QApplication::processEvents();
    }
    // An arrow key with Shift held, typed into the grid.
    void ShiftArrow(int qtKey)
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::ShiftModifier);
        // Sent straight to the grid's widget, so it arrives at once and does not depend on which
        // window has the focus.
        QApplication::sendEvent(grid->GetClientWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::ShiftModifier);
        QApplication::sendEvent(grid->GetClientWidget(), &release);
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

    ASSERT_EQ(frame->GetProjectWindow()->GetCurrentDocument(), doc) << "the project window follows the new project";
    CTableForm* form = NewTableItem("客户", 1);
    ASSERT_NE(form, nullptr);

    // Field 1: a text key of ten bytes.
    ClickCell(0);
    ASSERT_EQ(grid->GetObjectKind(), kObjectTableUnit) << "the grid follows the active unit";
    ASSERT_EQ(grid->GetShownForm(), form);
    // An untouched unit shows a default name made of "F" and its node number, so node 5 would read
    // F5.
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "F" + std::to_string(form->GetActiveNode()));
    TypeIntoRow(kRowFieldName, "编号");
    TypeIntoRow(kRowLength, "10");
    PickInRow(kRowKey, "是");
    // Nobody touched this row: picking the key alone turned it to 是.
    EXPECT_EQ(U(grid->GetValue(kRowRequired)), "是");
    // Its input list, typed into the 输入列表 page, goes into the same binding.
    CZarnEdit& inputList = frame->GetProjectWindow()->GetEditBox();
    inputList.SetText(G("甲\r\n乙"));
    // Text set by code is not typing, so the test marks the box as changed itself before asking it
    // to save.
    inputList.SetModify(TRUE);
    EXPECT_TRUE(inputList.SaveThroughOwner());
    ASSERT_NE(form->GetActiveUnit()->GetBinding(), nullptr);
    // One entry for each line of the text: 甲 and 乙 make two.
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
    // Leaving the third cell commits its edits, and coming back to the first makes the grid read
    // that unit's binding again.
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
    // Armed before the command, since Command does not return until the dialog has closed.
    AnswerNextDialog([project](QWidget* d) {
        if (auto* path = AppTest::DialogControl<QLineEdit>(d, 1191))
            path->setText(project.ToQString());
    });
    recorder.boxes.clear();
    Command(frame, kCreateDatabase);
    QApplication::processEvents();
    // The database is expected beside the project under the same base name: shop.ddp gives
    // shop.mdb.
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
    // The attributes are a set of bits, so only the autonumber bit is tested.
    EXPECT_TRUE(info.m_lAttributes & dbAutoIncrField);
    table.GetFieldInfo(G("日期"), info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbDate);
    // At least one index, as the key must have made one; the first is expected to be the primary
    // key on 编号.
    ASSERT_GE(table.GetIndexCount(), 1);
    CDaoIndexInfo key;
    table.GetIndexInfo(0, key, AFX_DAO_ALL_INFO);
    EXPECT_TRUE(key.m_bPrimary);
    EXPECT_EQ(U(key.m_pFieldInfos[0].m_strName), "编号");
    // Closed before the runtime opens the same file.
    db.Close();

    // iOrvane: the navigator lists the table; a double click browses it.
    CMainFrame* runtime = StartRuntime(project);
    ASSERT_NE(runtime, nullptr);
    ASSERT_TRUE(runtime->IsBrowseMode());
    auto* browse = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(browse->GetDocument()->IsDatabaseOpen());
    CNavTree& nav = runtime->GetProjectWindow()->GetNavTree();
    HTREEITEM item = AppTest::FindTreeItem(nav, nav.GetRootItem(), "客户");
    ASSERT_NE(item, nullptr) << "the navigator lists the designed table";
    nav.SelectItem(item);
    // The handler is called directly for the item just selected, which spares working out where
    // the item lies on the screen.
    static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(item);
    CRegularForm* records = browse->GetBrowseForm();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->GetColumnCount(), 3);
    ASSERT_TRUE(records->IsOnAppendRow()) << "the new table shows its new-record row";

    // A record typed on the new-record row and committed gets its number.
    recorder.boxes.clear();
    browse->SetFocus();
    // 编号 may only be picked from its input list: a key opens the list.
    SendKey(browse, Qt::Key_A, "A");
    CChoiceListWnd& choices = browse->GetChoiceList();
    ASSERT_TRUE(choices.IsWindowVisible()) << "a list that may not be typed over opens on a key";
    // Which entry is highlighted when the list opens is left open: after Down and Return either 甲
    // or 乙 is accepted, and the one picked is kept to compare with the row after the commit.
    choices.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    choices.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    CString picked;
    records->GetCellTextAtRow(0, FieldColumn(records, "编号"), &picked);
    ASSERT_TRUE(U(picked) == "甲" || U(picked) == "乙") << U(picked);
    // Nothing is typed into 序号 on the way to the date, so the number found there later can only
    // come from the program.
    SendKey(browse, Qt::Key_Tab, "\t");
    SendKey(browse, Qt::Key_Tab, "\t");
    TypeText(browse, "2026-12-13");
    runtime->SendMessage(WM_COMMAND, Cmd::kRespond, 0);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    CString number;
    records->GetCellTextAtRow(0, FieldColumn(records, "序号"), &number);
    EXPECT_EQ(U(number), "1") << "the autonumber appears in the added row";
    CString typed;
    records->GetCellTextAtRow(0, FieldColumn(records, "编号"), &typed);
    EXPECT_EQ(typed, picked);

    CDaoDatabase stored;
    // Opened shared and read-only, because the runtime still has the database open.
    stored.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=");
    CDaoRecordset rs(&stored);
    rs.Open(dbOpenSnapshot, G("SELECT [序号], [编号] FROM [客户]"));
    ASSERT_FALSE(rs.IsEOF()) << "the record is in the file";
    COleVariant value = rs.GetFieldValue(0);
    // Converted to a 32-bit integer first, since lVal is meaningful only for that variant type.
    value.ChangeType(VT_I4);
    EXPECT_EQ(value.lVal, 1);
    rs.Close();
    stored.Close();
}

// Shift with an arrow, pressed in the grid, must commit the pending edit, move the form's active
// unit and show the new unit on the same property row. Two form rows are needed: Down then has a
// cell to reach, while Up from the first row has none.
TEST_F(PropertyGridRoad, ShiftArrowsInTheGridMoveTheActiveUnitWithItsEditsApplied)
{
    MessageRecorder recorder;
    StartDesigner();
    CTableForm* form = NewTableItem("客户", 2);
    ASSERT_NE(form, nullptr);
    ClickCell(0);
    const int first = form->GetActiveNode();
    TypeIntoRow(kRowFieldName, "编号");

    // No click comes between the typing and this key, so the key itself has to apply the name.
    ShiftArrow(Qt::Key_Right);
    const int second = form->GetActiveNode();
    EXPECT_NE(second, first) << "the form's active unit moved";
    EXPECT_EQ(grid->GetShownUnit(), second) << "the grid shows the unit moved to";
    EXPECT_EQ(grid->GetCurrentRow(), kRowFieldName) << "on the same row";
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "F" + std::to_string(second));

    ShiftArrow(Qt::Key_Left);
    EXPECT_EQ(form->GetActiveNode(), first);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "编号") << "the typed name went into the binding";
    ShiftArrow(Qt::Key_Up);
    EXPECT_EQ(form->GetActiveNode(), first) << "nothing above the first row";
    EXPECT_EQ(U(grid->GetEditorText()), "编号") << "the editor's caret did not take the key either";
    // A change to a binding that exists already is an undo step of its own.
    TypeIntoRow(kRowFieldName, "代码");
    ShiftArrow(Qt::Key_Down);
    EXPECT_NE(form->GetActiveNode(), first);
    EXPECT_EQ(grid->GetShownUnit(), form->GetActiveNode());
    // While the grid has the focus the project window answers 撤消: the form takes the focus first.
    view->SetFocus();
    QApplication::processEvents();
    // The undo must bring back 编号 and not the default name, which shows that the second name was a
    // step apart from the first.
    Command(view, kUndo);
    ClickCell(0);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "编号");
    EXPECT_TRUE(recorder.boxes.empty());
}

// Once cells stacked in a column are joined into a sub-structure, a click on any of them must show
// the unit of the block's first row.
TEST_F(PropertyGridRoad, CellsBelowASubStructuresFirstRowShowTheirColumn)
{
    MessageRecorder recorder;
    StartDesigner();
    CTableForm* form = NewTableItem("明细", 3);
    ASSERT_NE(form, nullptr);
    // The nodes are noted before the block is made, because afterwards a click on a lower row no
    // longer shows that row's own unit.
    int nodes[3] = {};
    for (int row = 0; row < 3; ++row) {
        ClickCell(0, row);
        nodes[row] = form->GetActiveNode();
    }
    ClickCell(1, 2);
    const int outside = form->GetActiveNode();
    form->ClearUnitSelection(0);
    for (int node : nodes)
        form->SelectUnit(node);
    ASSERT_TRUE(form->SetSubStructure(1, 0));

    // From the bottom up, so that the lowest row is tried while the active unit is still the cell
    // outside; the first row's unit cannot then be left over from an earlier click.
    for (int row : {2, 1, 0}) {
        ClickCell(0, row);
        EXPECT_EQ(grid->GetShownUnit(), nodes[0]) << "row " << row << " shows the block's first row";
    }
    ClickCell(1, 2);
    EXPECT_EQ(grid->GetShownUnit(), outside) << "a cell outside the block shows itself";
}

// In a record-bound form the binding belongs to a column, not to a cell. The test adds such a form
// behind the table form, edits column 1 through the grid and the input-list page, then walks the
// undo steps back and forward.
TEST_F(PropertyGridRoad, ARecordBoundFormShowsAndTakesTheCurrentColumnsBinding)
{
    MessageRecorder recorder;
    StartDesigner();
    ASSERT_NE(NewTableItem("客户", 1), nullptr);
    CFormList* list = view->GetFormList();
    CDC* dc = view->GetDC();
    auto* records = new CRegularForm(view, dc, 1.0f);
    // The list takes the form in and answers with the place for it, which becomes the form's
    // origin. From here on the form is reached through the list, at index 1 behind the table form
    // at index 0.
    const POINT at = list->InsertForm(dc, records, FORM_INSERT_AFTER, 90, nullptr, -1, nullptr, 0);
    records->SetOrigin(at.x, at.y);
    int rows = 3;
    int columns = 3;
    records->BuildLattice(&rows, &columns, kCellWidth, kCellHeight);
    list->PrepareAllForms(dc);
    list->ActivateForm(dc, records, 1);
    // The form lets go of the device context before it is released, so that it does not keep a
    // dead handle.
    records->SetDC(nullptr);
    view->ReleaseDC(dc);
    // ClickCell's fixed offsets fit only the first form. Here x comes from the form's own column
    // position, and y is 15 below its origin, in the middle of the first row.
    auto clickColumn = [&](int column) {
        const LPARAM point = MAKELPARAM(records->GetColumnLeft(column) + kCellWidth / 2, at.y + kCellHeight / 2);
        view->SetFocus();
        QApplication::processEvents();
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        view->SendMessage(WM_LBUTTONUP, 0, point);
        QApplication::processEvents();
    };

    clickColumn(1);
    ASSERT_EQ(grid->GetShownForm(), records) << "the grid follows the record-bound form";
    EXPECT_EQ(grid->GetShownUnit(), 1) << "known by its column";
    PickInRow(kRowUnitKind, "字段");
    TypeIntoRow(kRowFieldName, "名称");
    // Moving to another column commits the name, which is then read from column 1's binding itself
    // and not from the grid.
    clickColumn(2);
    EXPECT_EQ(grid->GetShownUnit(), 2);
    EXPECT_EQ(U(records->GetColumnBinding(1)->Definition().fieldName), "名称") << "the column's own binding";
    clickColumn(1);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "名称");
    // The column's input list, and the table's tip beside its binding.
    CZarnEdit& inputList = frame->GetProjectWindow()->GetEditBox();
    inputList.SetText(G("甲\r\n乙"));
    inputList.SetModify(TRUE);
    EXPECT_TRUE(inputList.SaveThroughOwner());
    EXPECT_EQ(records->GetColumnBinding(1)->InputList().GetCount(), 2);
    TypeIntoRow(kRowTableTip, "客户表");
    clickColumn(2);
    // The tip is kept with the form list's texts and not in the column's binding, yet it is typed
    // in the same grid.
    EXPECT_EQ(U(list->DocumentText(FormText::ItemTip)), "客户表");

    // Each edit is one undo step of the column; the form and its rows stay.
    auto state = [&] {
        const CUnitField* b = records->GetColumnBinding(1);
        return std::make_tuple(U(b->Definition().fieldName), int(b->InputList().GetCount()),
                               U(list->DocumentText(FormText::ItemTip)));
    };
    using State = std::tuple<std::string, int, std::string>;
    // The steps come back in reverse order: first the tip, then the input list from 2 entries to
    // 0, then the unit kind together with the field name.
    Command(view, kUndo);
    EXPECT_EQ(state(), (State{"名称", 2, ""}));
    Command(view, kUndo);
    EXPECT_EQ(state(), (State{"名称", 0, ""}));
    Command(view, kUndo);
    EXPECT_EQ(state(), (State{"", 0, ""}));
    EXPECT_FALSE(records->GetColumnBinding(1)->IsDefinition()) << "the blank binding of a new column again";
    // Three undos use up the column's edits and must stop short of the form itself, which keeps
    // its place and its three columns.
    ASSERT_EQ(view->GetFormList()->GetFormAt(1), records);
    EXPECT_EQ(records->GetColumnCount(), 3);
    // Redo runs in the order of the edits: the name, then the two entries, then the tip.
    Command(view, kRedo);
    EXPECT_EQ(state(), (State{"名称", 0, ""}));
    Command(view, kRedo);
    EXPECT_EQ(state(), (State{"名称", 2, ""}));
    Command(view, kRedo);
    EXPECT_EQ(state(), (State{"名称", 2, "客户表"}));
    clickColumn(1);
    EXPECT_EQ(U(grid->GetValue(kRowFieldName)), "名称") << "the grid shows the column as it came back";
    EXPECT_TRUE(recorder.boxes.empty());
}
