// The form view's unit commands: offered by their tests, their dialogs
// answered as a person would, the result handed to the current form.
#include "view/ZarnView.h"
#include "forms/RegularForm.h"
#include "platform/ui/CmdTarget.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "platform/ui/UiConstants.h"
#include "tests/app/ShownDocument.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/grid/FormTestSupport.h"
#include "units/ObjectInRectForPic.h"
#include "units/OptionButtonUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using UnitDocument = ShownDocumentOf<CTableForm>;

// Sends the update notification that a menu would send and reads the answer from the probe. Both
// flags are needed: an id whose handler never touches the enable state leaves m_bEnableChanged
// unset and counts as not offered.
bool Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

// Goes straight to the command without asking first whether it is offered, so tests check Offered
// before it where that matters. For a command that opens a dialog the call does not return until
// the dialog closes, so the answer has to be queued beforehand.
void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

// Searches all descendants of the dialog, not just direct children, for a widget of type T
// carrying the id in its ctrlId property. Returns null when the id is absent or belongs to a
// widget of another type, so T has to match the control.
template <class T> T* Child(QWidget* dlg, int id)
{
    for (T* w : dlg->findChildren<T*>())
        if (w->property("ctrlId").toInt() == id)
            return w;
    return nullptr;
}

// Answers the next modal dialog: fill lets the test set its controls, then OK.
void AnswerDialog(std::function<void(QWidget*)> fill)
{
    // The zero timer fires only when an event loop runs, which here is the dialog's own modal
    // loop. AnswerDialog therefore comes before RunCommand, and fill is captured by value because
    // this function has returned by then.
    QTimer::singleShot(0, [fill] {
        QWidget* dlg = QApplication::activeModalWidget();
        // A failed assertion leaves only this callback, not the test around it; it keeps fill from
        // being handed a null dialog.
        ASSERT_NE(dlg, nullptr);
        fill(dlg);
        if (QPushButton* ok = Child<QPushButton>(dlg, 1)) {
            // click() does nothing on a disabled button, so OK is forced on. A test that cares
            // about the state the dialog gave OK must read it inside fill, which runs before this.
            ok->setEnabled(true);
            ok->click();
        }
    });
}

// A BMP file of one colour.
QByteArray FlatBmp(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(colour);
    return CDib::EncodeFile(image, 24);
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open is reported but the path is still returned. The file is flushed and closed
    // when f goes out of scope, so its contents are complete before a command reads them.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(ZarnViewUnitCommands, OptionButtonAndVerticalTextThroughTheirDialogs)
{
    UnitDocument d(nullptr);
    // Both commands are offered on a fresh document with no selection, so they work on the active
    // unit, whereas 33002 below needs selected units.
    ASSERT_TRUE(Offered(d.view, 33131));
    ASSERT_TRUE(Offered(d.view, 33069));
    EXPECT_FALSE(Offered(d.view, 33002)) << "nothing selected";
    EXPECT_FALSE(Offered(d.view, 33004)) << "no unions";

    AnswerDialog([](QWidget* dlg) {
        // The two edits get different texts so that a mix-up shows: the checked value below must
        // be the "1" from 1545, not the "0" from 1546.
        Child<QLineEdit>(dlg, 1545)->setText("1");
        Child<QLineEdit>(dlg, 1546)->setText("0");
    });
    RunCommand(d.view, 33131);
    // Fetched after the command, because the active unit has to be an option button by now; the
    // cast gives null for any other class of unit.
    auto* button = dynamic_cast<COptionButtonUnit*>(d.form->GetActiveUnit());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCheckedValue(), CString("1"));
    EXPECT_EQ(button->GetCheckedCaption().ToUtf8(), "『√』");
    EXPECT_FALSE(Offered(d.view, 33069)) << "竖排显示 is not for option buttons";

    // The active unit is now an option button, which refuses 33069, so the test steps to the
    // neighbouring cell, where the command is offered again.
    d.form->MoveActiveByKey(VK_RIGHT, 0);
    ASSERT_TRUE(Offered(d.view, 33069));
    AnswerDialog([](QWidget* dlg) {
        // click() emits clicked as a mouse press would; setChecked alone would not.
        Child<QRadioButton>(dlg, 1482)->click();
        Child<QLineEdit>(dlg, 1294)->setText("AB");
    });
    RunCommand(d.view, 33069);
    EXPECT_TRUE(d.form->GetActiveUnit()->IsVertical());
    EXPECT_EQ(d.form->GetActiveUnit()->GetText(), CString("AB"));
}

TEST(ZarnViewUnitCommands, AUnionOfSelectedUnitsThroughTheDigitDialog)
{
    UnitDocument d(nullptr);
    CTableForm* form = d.form;
    std::vector<int> cells;
    // Collects the indices of nodes that really hold a unit, in visiting order. They index
    // GetGridNodes(), and the filter is what lets the test dereference unit later without a check.
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            cells.push_back(i);
    });
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = "amount";
    field->Definition().fieldKind = 8;
    // Only the first cell is given a binding here. The third has none set by the test, yet its
    // binding is read after the union is made.
    form->GetGridNodes()[cells[0]].unit->SetBinding(field);
    // Selections add up, so after the loop all three cells are selected together.
    for (int i : {0, 1, 2})
        form->SelectUnit(cells[size_t(i)]);
    ASSERT_TRUE(Offered(d.view, 33002));
    AnswerDialog([](QWidget* dlg) {
        Child<QComboBox>(dlg, 1295)->setCurrentIndex(2);
        Child<QRadioButton>(dlg, 1297)->setChecked(true);
    });
    RunCommand(d.view, 33002);
    ASSERT_EQ(form->GetUnions().GetSize(), 1);
    // Only the low 16 bits of unionWord are compared; the high word may hold anything.
    EXPECT_EQ(form->GetGridNodes()[cells[2]].unit->GetBinding()->Definition().unionWord & 0xFFFF, 0u);
    EXPECT_TRUE(Offered(d.view, 33004));
    RunCommand(d.view, 33004);
    EXPECT_EQ(form->GetUnions().GetSize(), 0);
    // Dissolving must clear the mark on the unit as well as empty the form's list of unions.
    EXPECT_FALSE(form->GetGridNodes()[cells[0]].unit->IsInUnion());
}

TEST(ZarnViewUnitCommands, TheCellMenuOffersTheUnitUnionAndBlockCommands)
{
    // The menus have to be registered before LoadMenu can find the cell menu by its id.
    RegisterShellMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ResId::kCellMenu));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    // Gathers only the items one level down, inside the submenus. For a plain item GetSubMenu
    // gives null and the inner loop ends at once, so its id is not collected.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i)
        for (int k = 0; popup->GetSubMenu(i) && k < popup->GetSubMenu(i)->GetMenuItemCount(); ++k)
            ids.push_back(popup->GetSubMenu(i)->GetMenuItemID(k));
    const std::vector<UINT> expected = {32968, 32967, 32966, 32992, 33131, 33069, 33067,
                                        33068, 32957, 33002, 33003, 33004, 33129, 33133};
    // Vectors compare element by element, so the order of the commands is checked as well as their
    // presence.
    EXPECT_EQ(ids, expected);

    UnitDocument d(nullptr);
    EXPECT_FALSE(Offered(d.view, 33067)) << "no project is open";
    EXPECT_FALSE(Offered(d.view, 33129)) << "not a view or statistics item";
    std::vector<int> cells;
    d.form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            cells.push_back(i);
    });
    d.form->SelectUnit(cells[0]);
    d.form->SelectUnit(cells[1]);
    // Set directly on the form, because the command for it is not offered on this kind of item, as
    // checked above.
    ASSERT_EQ(d.form->SetSubStructure(1, 0), 1);
    d.form->ClearUnitSelection(0);
    // With the selection cleared, only cells[1] is active, while the mark is later checked on
    // cells[0]. The command must thus undo the whole structure, not just the active cell's part.
    d.form->SetActive(cells[1]);
    ASSERT_TRUE(Offered(d.view, 33133));
    RunCommand(d.view, 33133);
    EXPECT_FALSE(d.form->GetGridNodes()[cells[0]].unit->GetSubStructMark(nullptr));
    EXPECT_FALSE(Offered(d.view, 33133));
}

// 记录提示... on a unit of a table item: the dialog offers the tables related
// to the unit's field, and the binding keeps what was chosen; confirmed
// unchanged it records nothing; a select statement is kept as the source.
TEST(ZarnViewUnitCommands, RecordHintsThroughTheirDialog)
{
    UnitDocument d(nullptr);
    // Both relations have 明细.码 on one side, matching the current item and the bound field below.
    // The other sides, 甲.代号 and 乙.号, are what the dialog offers, so choosing 乙 must store 乙
    // together with 号.
    design_model::SetRelations(d.doc, {{"r1", "甲", "代号", "明细", "码", false}, {"r2", "乙", "号", "明细", "码", true}});
    d.doc.SetProjectPath("hint.ddp");
    constexpr DWORD kTableItem = 0x0000;
    d.doc.SwitchCurrentItem(CString::FromUtf8("明细"), kTableItem, 0);
    CTableForm* form = AddFocusedForm<CTableForm>(d.view, 2);
    EXPECT_FALSE(Offered(d.view, 33068)) << "an unbound unit";
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = CString::FromUtf8("码");
    form->GetActiveUnit()->SetBinding(field);
    ASSERT_TRUE(Offered(d.view, 33068));
    // A reference into the binding's own definition, so the results of the following commands show
    // through it without fetching it again.
    const FieldDefinition& def = field->Definition();

    AnswerDialog([](QWidget* dlg) {
        auto* tables = Child<QComboBox>(dlg, 1543);
        ASSERT_EQ(tables->count(), 2);
        EXPECT_EQ(tables->itemText(0).toStdString(), "甲");
        EXPECT_EQ(tables->currentIndex(), 0) << "none chosen yet: the first";
        tables->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        emit tables->activated(1); // as a person's choice
        Child<QCheckBox>(dlg, 1472)->setChecked(true);
        Child<QRadioButton>(dlg, 1475)->setChecked(true);
        Child<QLineEdit>(dlg, 1294)->setText("n > 1");
    });
    RunCommand(d.view, 33068);
    EXPECT_EQ(def.textsJtoO[0].ToUtf8(), "乙");
    EXPECT_EQ(def.textsJtoO[1].ToUtf8(), "号") << "the related field of the chosen table";
    EXPECT_EQ(def.recordHintSource, CString("n > 1"));
    EXPECT_EQ(def.flag6, 1);
    EXPECT_EQ(def.intP, 1);

    // The used length of the undo log serves as the measure: if it is the same after the command,
    // no step was added.
    const int used = d.doc.GetUndoLog().GetUsedLength();
    AnswerDialog([](QWidget* dlg) {
        EXPECT_EQ(Child<QComboBox>(dlg, 1543)->currentIndex(), 1) << "the binding's table";
        EXPECT_TRUE(Child<QCheckBox>(dlg, 1472)->isChecked());
        EXPECT_TRUE(Child<QRadioButton>(dlg, 1475)->isChecked());
    });
    RunCommand(d.view, 33068);
    EXPECT_EQ(d.doc.GetUndoLog().GetUsedLength(), used) << "confirmed unchanged";

    AnswerDialog([](QWidget* dlg) {
        Child<QCheckBox>(dlg, 1473)->click();
        // isVisibleTo asks whether the control would show within the dialog, so it reports the
        // control's own hidden state. In SQL mode the table list gives way to the statement edit.
        EXPECT_FALSE(Child<QComboBox>(dlg, 1543)->isVisibleTo(dlg));
        EXPECT_TRUE(Child<QLineEdit>(dlg, 1278)->isVisibleTo(dlg));
        Child<QLineEdit>(dlg, 1278)->setText("SELECT * FROM t");
    });
    RunCommand(d.view, 33068);
    // The statement takes the slot that held the table name, and the related field is emptied
    // because it belonged to the table.
    EXPECT_EQ(def.textsJtoO[0], CString("SELECT * FROM t"));
    EXPECT_TRUE(def.textsJtoO[1].IsEmpty());
    AnswerDialog([](QWidget* dlg) {
        EXPECT_TRUE(Child<QCheckBox>(dlg, 1473)->isChecked()) << "a statement opens in the SQL mode";
        EXPECT_EQ(Child<QLineEdit>(dlg, 1278)->text().toStdString(), "SELECT * FROM t");
    });
    // Confirmed without a change, so it must add no undo step. If it did, the single undo below
    // would take back only that step and the SELECT text would remain instead of 乙.
    RunCommand(d.view, 33068);

    // One undo step per change: the first undo brings the table back.
    RunCommand(d.view, 57643);
    // Read again through the active unit rather than through def, so the check holds whichever
    // binding object the unit has after the undo.
    EXPECT_EQ(form->GetActiveUnit()->GetBinding()->Definition().textsJtoO[0].ToUtf8(), "乙");
}

// The same command on a record-bound form sets the current column's hint,
// and undo and redo bring it back without touching the form.
TEST(ZarnViewUnitCommands, RecordHintOfARecordBoundFormsColumn)
{
    UnitDocument d(nullptr);
    design_model::SetRelations(d.doc, {{"r1", "甲", "代号", "明细", "码", false}});
    d.doc.SetProjectPath("hint.ddp");
    constexpr DWORD kTableItem = 0x0000;
    d.doc.SwitchCurrentItem(CString::FromUtf8("明细"), kTableItem, 0);
    auto* records = AddFocusedForm<CRegularForm>(d.view, 2);
    CUnitField* column = records->GetColumnBinding(0);
    // The column has to be a field column before a field name means anything for it; with 码 set,
    // it matches the relation above.
    column->SetContentType(CUnitField::kFieldDefinition);
    column->Definition().fieldName = CString::FromUtf8("码");
    ASSERT_TRUE(Offered(d.view, 33068));

    AnswerDialog([](QWidget* dlg) {
        EXPECT_EQ(Child<QComboBox>(dlg, 1543)->itemText(0).toStdString(), "甲");
        // No table is picked here, only the condition is typed. The preselected first table must
        // still be stored on OK, giving 甲 and 代号 below.
        Child<QLineEdit>(dlg, 1294)->setText("n > 1");
    });
    RunCommand(d.view, 33068);
    const FieldDefinition& def = column->Definition();
    EXPECT_EQ(def.textsJtoO[0].ToUtf8(), "甲");
    EXPECT_EQ(def.textsJtoO[1].ToUtf8(), "代号");
    EXPECT_EQ(def.recordHintSource, CString("n > 1"));

    RunCommand(d.view, 57643);
    // One undo clears both the table and the condition, so the dialog's changes form a single
    // step.
    EXPECT_TRUE(def.textsJtoO[0].IsEmpty());
    EXPECT_TRUE(def.recordHintSource.IsEmpty());
    RunCommand(d.view, 57644);
    // Still read through the def taken before the undo, which is valid only because the column
    // keeps its binding object, as the last check confirms.
    EXPECT_EQ(def.textsJtoO[0].ToUtf8(), "甲");
    EXPECT_EQ(def.recordHintSource, CString("n > 1"));
    EXPECT_EQ(def.fieldName.ToUtf8(), "码");
    CFormList* list = d.view->GetFormList();
    // The records form was added last, so it sits at the end of the list; comparing pointers shows
    // that undo and redo left the same object in place.
    EXPECT_EQ(list->GetFormAt(list->GetCount() - 1), records) << "the form is not rebuilt";
    EXPECT_EQ(records->GetColumnBinding(0), column) << "the column keeps its binding";
}

// 图像 on a grid form tiles the picture over the active unit's background,
// which 扩展模式 then stretches; a file that is no picture changes nothing.
TEST(ZarnViewUnitCommands, APictureFileBecomesAGridUnitsTiledBackground)
{
    UnitDocument d(nullptr);
    QTemporaryDir dir;
    const QString picture = WriteFile(dir, "tile.bmp", FlatBmp(4, 4, qRgb(0, 120, 0)));
    const QString notPicture = WriteFile(dir, "note.bmp", "not a picture");
    QString chosen = notPicture;
    // The handler stands in for the file dialog and captures chosen by reference, so assigning
    // chosen later changes what the next command receives.
    const FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest&, CString& out) {
        out = CString::FromQString(chosen);
        return IDOK;
    });
    CUnit* unit = d.form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Offered(d.view, Cmd::kInsertPicture));
    // The unreadable file goes first, while the unit has no background yet, so a mode of 0
    // afterwards shows that nothing was applied.
    RunCommand(d.view, Cmd::kInsertPicture);
    EXPECT_EQ(unit->GetBackgroundPictureMode(), 0) << "no picture in the file";
    EXPECT_EQ(unit->GetText(), CString()) << "nothing went into the text";

    chosen = picture;
    RunCommand(d.view, Cmd::kInsertPicture);
    // The handler refers to locals of this test, so the previous one is put back as soon as the
    // last picture has been chosen.
    SetFileDialogHandler(previous);
    EXPECT_EQ(unit->GetBackgroundPictureMode(), 2) << "tiled";
    EXPECT_EQ(unit->GetText(), CString());
    EXPECT_FALSE(Offered(d.view, 32869)) << "组合模式 is on already";
    ASSERT_TRUE(Offered(d.view, 32868));
    RunCommand(d.view, 32868);
    EXPECT_EQ(unit->GetBackgroundPictureMode(), 1) << "stretched";
}

// 图像大小... shows the picture at the caret at the size typed into 419,
// whose OK waits for a change; a size the unit cannot hold is refused.
TEST(ZarnViewUnitCommands, TheInlinePictureAtTheCaretTakesTheSizeTyped)
{
    UnitDocument d(nullptr);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "dot.bmp", FlatBmp(8, 6, qRgb(0, 0, 200)));
    CUnit* unit = d.form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    // Inserted directly into the unit, not by command, because on a grid form the picture command
    // sets the background instead of an inline picture.
    ASSERT_EQ(unit->InsertPictureFile(nullptr, CString::FromQString(path)), 1);
    // The size command works on the object at the caret, so the caret is put at the start, where
    // the picture is then found.
    unit->SetCaretOffset(0);
    CObjectInRectForPic* picture = unit->GetInlineObjectAtCaret();
    ASSERT_NE(picture, nullptr);

    // Filled inside the dialog callback and compared after the command returns; it outlives the
    // callback, so capturing it by reference is sound.
    struct Seen {
        QString natural, current, proposed;
        bool okAtFirst = true;
    } seen;
    AnswerDialog([&seen](QWidget* dlg) {
        // Height comes first in each pair: the bitmap is 8 wide and 6 high, so the text reads
        // "6x8". Likewise 12 typed into 1539 becomes the height and 16 in 1540 the width.
        seen.natural = Child<QLineEdit>(dlg, 1541)->text() + "x" + Child<QLineEdit>(dlg, 1542)->text();
        seen.current = Child<QLineEdit>(dlg, 1537)->text() + "x" + Child<QLineEdit>(dlg, 1538)->text();
        seen.proposed = Child<QLineEdit>(dlg, 1539)->text() + "x" + Child<QLineEdit>(dlg, 1540)->text();
        // Read before AnswerDialog forces OK on, otherwise the disabled state would be lost.
        seen.okAtFirst = Child<QPushButton>(dlg, 1)->isEnabled();
        Child<QLineEdit>(dlg, 1539)->setText("12");
        Child<QLineEdit>(dlg, 1540)->setText("16");
    });
    RunCommand(d.view, 33103);
    EXPECT_EQ(seen.natural, "6x8");
    EXPECT_EQ(seen.current, "6x8");
    EXPECT_EQ(seen.proposed, "6x8");
    EXPECT_FALSE(seen.okAtFirst) << "OK waits for a change";
    EXPECT_EQ(picture->GetHeight(), 12);
    EXPECT_EQ(picture->GetWidth(), 16);

    // Taller than the unit: refused with its message, the size kept.
    ClearRecordedMessages();
    AnswerDialog([](QWidget* dlg) { Child<QLineEdit>(dlg, 1539)->setText("5000"); });
    RunCommand(d.view, 33103);
    EXPECT_EQ(picture->GetHeight(), 12);
    // The list was emptied just before the command, so an entry in it comes from this refusal.
    EXPECT_FALSE(RecordedMessages().empty());
}

// 设置数据类型... and 设置字段名称... belong to a table's own design; units are
// numbered on tables, events, single- and multi-query statistics; 设置从属结构
// only on plain views and single-query statistics.
TEST(ZarnViewUnitCommands, FieldSettingsFollowTheItemKind)
{
    UnitDocument d(nullptr);
    d.doc.SetProjectPath("kinds.ddp");
    // One row per item kind with the commands expected for it. Only 0x0000 allows the field
    // commands, and 0x2110 allows none of the three groups although its neighbour 0x2100 allows
    // two.
    const struct {
        DWORD kind;
        bool fields, numbers, subStructure;
    } cases[] = {
        {0x0000, true, true, false},  {0x1100, false, true, true},   {0x1200, false, true, false},
        {0x2100, false, true, true},  {0x2110, false, false, false}, {0x2200, false, true, false},
        {0x2300, false, true, false}, {0x3000, false, true, false},
    };
    for (const auto& c : cases) {
        // Names the failing row in the output. The value prints in decimal, so 4352 stands for
        // 0x1100.
        SCOPED_TRACE(c.kind);
        d.doc.SwitchCurrentItem(CString::FromUtf8("项"), c.kind, 0);
        // Each round gets a fresh form, so its selection starts empty and the "nothing selected"
        // check holds again; the cell indices are gathered anew for the same reason.
        CTableForm* form = AddFocusedForm<CTableForm>(d.view, 2);
        std::vector<int> cells;
        form->ForEachNode([&](int i, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                cells.push_back(i);
        });
        EXPECT_FALSE(Offered(d.view, 32968)) << "nothing selected";
        form->SelectUnit(cells[0]);
        form->SelectUnit(cells[1]);
        EXPECT_EQ(Offered(d.view, 32968), c.fields);
        EXPECT_EQ(Offered(d.view, 32967), c.fields);
        EXPECT_EQ(Offered(d.view, 32966), c.numbers);
        EXPECT_EQ(Offered(d.view, 33129), c.subStructure);
    }
}

TEST(ZarnViewUnitCommands, TypeNamesAndNumbersThroughTheirDialogs)
{
    UnitDocument d(nullptr);
    d.doc.SetProjectPath("fields.ddp");
    d.doc.SwitchCurrentItem(CString::FromUtf8("表"), 0x0000, 0);
    CTableForm* form = AddFocusedForm<CTableForm>(d.view, 2);
    std::vector<int> cells;
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            cells.push_back(i);
    });
    for (int i : {0, 1})
        form->SelectUnit(cells[size_t(i)]);
    // Looks the binding up on each call instead of keeping a pointer, since the test sets none
    // itself and the first command has to provide it.
    auto field = [&](int i) { return form->GetGridNodes()[cells[size_t(i)]].unit->GetBinding(); };

    AnswerDialog([](QWidget* dlg) {
        auto* types = Child<QComboBox>(dlg, 1160);
        ASSERT_EQ(types->count(), 16);
        EXPECT_EQ(types->currentIndex(), 0) << "文本 first";
        EXPECT_EQ(types->itemText(15).toStdString(), "数值");
        // The list index is the value stored: entry 3 ends up as fieldKind 3 in both selected
        // units.
        types->setCurrentIndex(3);
    });
    RunCommand(d.view, 32968);
    for (int i : {0, 1}) {
        ASSERT_NE(field(i), nullptr);
        EXPECT_EQ(field(i)->Definition().fieldKind, 3) << "长整型";
    }

    AnswerDialog([](QWidget* dlg) { Child<QLineEdit>(dlg, 1168)->setText("7"); });
    RunCommand(d.view, 32966);
    // The number typed goes to the first selected unit and the next one counts on from it: 7, then
    // 8.
    EXPECT_EQ(field(0)->Definition().fieldNumber, 7);
    EXPECT_EQ(field(1)->Definition().fieldNumber, 8);

    // Cancel changes nothing.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        Child<QLineEdit>(dlg, 1168)->setText("40");
        // AnswerDialog always presses OK, so this answer queues its own timer and presses button
        // 2. Had the dialog been accepted, the first unit would read 40 instead of 7.
        Child<QPushButton>(dlg, 2)->click();
    });
    RunCommand(d.view, 32966);
    EXPECT_EQ(field(0)->Definition().fieldNumber, 7);
}
