// The panes that edit the active unit's binding beside it: the field
// definition pane (220) and the unit binding panel (174), on real windows
// opened by their button's command.
#include "dialogs/FieldDefPanel.h"
#include "dialogs/UnitFieldPanel.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "units/SpinButton.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Returns null both for an unknown id and for a widget of another class, so a wrong control type
// shows up as a null pointer.
template <class T>
T* PaneCtrl(CDialog& pane, int id)
{
    CWnd* w = pane.GetDlgItem(id);
    return w ? qobject_cast<T*>(w->GetWidget()) : nullptr;
}

std::string Utf8(const QString& s) { return s.toStdString(); }

// Sends the characters as event text with an unknown key code, because characters such as 红 have
// no key of their own.
void TypeKeys(QWidget* into, const char* utf8)
{
    for (const QChar c : QString::fromUtf8(utf8))
        QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Uses key events instead of setText, which would leave the field marked as unmodified; typing
// marks it as edited, as a person would.
void Retype(QLineEdit* field, const char* utf8)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeKeys(field, utf8);
}

// The button the pane opens beside, a small window at a screen rectangle.
struct Anchor {
    CWnd wnd;
    explicit Anchor(const CRect& at)
    {
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(wnd.CreateEx(0, nullptr, "anchor", WS_POPUP, at, nullptr, 0));
        wnd.ShowWindow(SW_SHOW);
    }
};

// Holds what a pane needs and opens it. The pane receives the addresses of binding and doc, so
// both are declared before it and are destroyed after it. Through the address of binding the pane
// can also put a new object where there was null. Whatever binding points to at the end is deleted
// here, so a start object passed in must not be deleted by the test.
template <class Pane>
struct OpenPane {
    CZarnDoc doc;
    CUnitField* binding = nullptr;
    Pane pane;
    Anchor anchor;
    explicit OpenPane(CUnitField* start, const CRect& at = CRect(400, 100, 416, 116))
        : binding(start), pane(&binding, &doc, nullptr), anchor(at)
    {
        // The recorded messages outlive a single test; without this a message from an earlier one
        // could satisfy a check.
        ClearRecordedMessages();
        EXPECT_TRUE(pane.CreatePane(nullptr));
        pane.SetAnchor(&anchor.wnd);
        // The same command opens a hidden pane and closes an open one, which is why Toggle sends
        // it again.
        pane.SendMessage(WM_COMMAND, kDropDownCommand, 0);
        QApplication::processEvents();
    }
    ~OpenPane() { delete binding; }
    // Closing this way also applies the values, as the input list test relies on.
    void Toggle()
    {
        pane.SendMessage(WM_COMMAND, kDropDownCommand, 0);
        QApplication::processEvents();
    }
};

// Returns a new definition that the caller owns; OpenPane takes it over. The 7 is the field
// number, which the ordinal test expects to find unchanged after a refusal.
CUnitField* TextDefinition(int length, std::initializer_list<const char*> list)
{
    CUnitField* def = NewFieldDefinition(7, 0);
    def->Definition().fieldName = "名称";
    def->Definition().length = length;
    def->Definition().flag1 = 1;
    for (const char* entry : list)
        def->InputList().AddTail(CString::FromUtf8(entry));
    return def;
}

// Copies the list into standard strings so that EXPECT_EQ can compare and print it. GetNext moves
// pos on and leaves it null after the last entry.
std::vector<std::string> Entries(const CUnitField& binding)
{
    std::vector<std::string> out;
    for (POSITION pos = binding.InputList().GetHeadPosition(); pos;)
        out.push_back(binding.InputList().GetNext(pos).ToUtf8().c_str());
    return out;
}

} // namespace

TEST(FieldDefPanel, AFixedSizeTypeShowsItsLengthAndLocksTheTextControls)
{
    OpenPane<CFieldDefPanel> open(TextDefinition(30, {"甲", "乙"}));
    ASSERT_TRUE(open.pane.IsPanelVisible());
    auto* type = PaneCtrl<QComboBox>(open.pane, 1160);
    auto* length = PaneCtrl<QLineEdit>(open.pane, 1161);
    ASSERT_TRUE(type && length);
    EXPECT_EQ(Utf8(length->text()), "30");
    EXPECT_TRUE(length->isEnabled());

    // Setting the index from code does not emit activated, the signal Qt sends for a choice by the
    // user, so it is emitted by hand.
    type->setCurrentIndex(8);
    emit type->activated(8);
    EXPECT_EQ(Utf8(type->currentText()), "货币");
    EXPECT_EQ(Utf8(length->text()), "8");
    for (int id : {1161, 1111, 1146})
        EXPECT_FALSE(open.pane.GetDlgItem(id)->IsWindowEnabled()) << id;

    type->setCurrentIndex(0);
    emit type->activated(0);
    // Going back to text brings the default of 50, not the 30 the definition started with.
    EXPECT_EQ(Utf8(length->text()), "50");
    for (int id : {1161, 1111, 1146})
        EXPECT_TRUE(open.pane.GetDlgItem(id)->IsWindowEnabled()) << id;

    type->setCurrentIndex(7);
    emit type->activated(7);
    // ApplyAndHide returns 1 when the values were stored and the pane closed, and 0 when a value
    // was refused and the pane stays open.
    EXPECT_EQ(open.pane.ApplyAndHide(), 1);
    EXPECT_FALSE(open.pane.IsPanelVisible());
    EXPECT_EQ(open.binding->Definition().fieldKind, 7);
    EXPECT_EQ(open.binding->Definition().length, 8);
    // The input list was not touched: it stays as it was.
    EXPECT_EQ(Entries(*open.binding), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_TRUE(open.doc.IsModified());
}

TEST(FieldDefPanel, AnOrdinalAboveTheRangeIsRefusedAndTheValuesStay)
{
    OpenPane<CFieldDefPanel> open(TextDefinition(30, {}));
    // One above the limit of 10000, which the message has to name; the limit itself is accepted
    // below.
    Retype(PaneCtrl<QLineEdit>(open.pane, 1090), "10001");
    EXPECT_EQ(open.pane.ApplyAndHide(), 0);
    EXPECT_TRUE(open.pane.IsPanelVisible());
    EXPECT_EQ(open.binding->Definition().fieldNumber, 7);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_NE(std::string(RecordedMessages().back().text.ToUtf8().c_str()).find("10000"), std::string::npos);

    Retype(PaneCtrl<QLineEdit>(open.pane, 1090), "10000");
    EXPECT_EQ(open.pane.ApplyAndHide(), 1);
    EXPECT_EQ(open.binding->Definition().fieldNumber, 10000);
}

TEST(FieldDefPanel, AUnitWithoutBindingGetsADefinitionButAnUntouchedPaneLeavesTheDocument)
{
    OpenPane<CFieldDefPanel> open(nullptr);
    EXPECT_EQ(Utf8(PaneCtrl<QLineEdit>(open.pane, 1161)->text()), "50");
    // Closes the pane with nothing typed. The unit gets its definition, yet the document must not
    // count as modified.
    open.Toggle();
    ASSERT_NE(open.binding, nullptr);
    EXPECT_TRUE(open.binding->IsDefinition());
    EXPECT_FALSE(open.doc.IsModified());

    open.Toggle();
    QPlainTextEdit* list = PaneCtrl<QPlainTextEdit>(open.pane, 1111);
    list->setFocus();
    TypeKeys(list, "红");
    // Two returns leave a blank line between the entries, and that line must not become an entry.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Return);
    TypeKeys(list, "绿");
    open.Toggle();
    EXPECT_EQ(Entries(*open.binding), (std::vector<std::string>{"红", "绿"}));
    EXPECT_EQ(open.binding->Header().singleLine, 1);
    EXPECT_TRUE(open.doc.IsModified());
}

// A type chosen in the pane brings its own default format; the type a unit
// already has keeps the format the designer gave it.
TEST(FieldDefPanel, ANewTypeTakesItsDefaultFormat)
{
    // The last row picks the type the definition already has, so its own format stays. Type 3 has
    // an empty default, which must replace the old format and not be taken for "no change".
    const struct Case {
        int type;
        const char* format;
    } cases[] = {{5, "02位小数"}, {4, "2位小数"}, {7, "yyyy年MM月dd日"}, {8, "元"}, {6, "是/否"}, {3, ""}, {0, "千年"}};
    for (const Case& c : cases) {
        CUnitField* start = TextDefinition(30, {});
        // This text is none of the default formats, so a format left over by mistake would be
        // noticed.
        start->Definition().format = CString::FromUtf8("千年");
        OpenPane<CFieldDefPanel> open(start);
        auto* type = PaneCtrl<QComboBox>(open.pane, 1160);
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(c.type);
        emit type->activated(c.type);
        EXPECT_EQ(open.pane.ApplyAndHide(), 1);
        EXPECT_EQ(open.binding->Definition().fieldKind, c.type);
        EXPECT_EQ(open.binding->Definition().format.ToUtf8(), c.format) << "type " << c.type;
    }
}

TEST(UnitFieldPanel, TheNameIsStoredWholeOrRefusedNamingTheField)
{
    OpenPane<CUnitFieldPanel> open(new CUnitField(1, 0));
    auto* name = PaneCtrl<QLineEdit>(open.pane, 1089);
    ASSERT_TRUE(name && name->isEnabled());

    // Nineteen letters are stored in full, while the twenty-one typed below are refused instead of
    // being cut to fit.
    Retype(name, "abcdefghijklmnopqrs");
    EXPECT_EQ(open.pane.ApplyAndHide(), 1);
    EXPECT_STREQ(open.binding->Header().name, "abcdefghijklmnopqrs");

    // The successful apply hid the pane, so it is opened again before typing. The edit control
    // survives the hiding and the pointer stays usable.
    open.Toggle();
    Retype(name, "abcdefghijklmnopqrstu");
    EXPECT_EQ(open.pane.ApplyAndHide(), 0);
    EXPECT_TRUE(open.pane.IsPanelVisible());
    EXPECT_STREQ(open.binding->Header().name, "abcdefghijklmnopqrs");
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_NE(RecordedMessages().back().text.ToUtf8().find("名称"), std::string::npos) << RecordedMessages().back().text.ToUtf8();
    // Nothing was cut from what was typed.
    EXPECT_EQ(Utf8(name->text()), "abcdefghijklmnopqrstu");
}

TEST(UnitFieldPanel, TwoLinesOneEmptyStoreOneEntryAndSingleLine)
{
    auto* start = new CUnitField(1, 0);
    start->Header().editable = 1;
    // Starts at 0 so that the 1 expected later must come from applying the pane.
    start->Header().singleLine = 0;
    OpenPane<CUnitFieldPanel> open(start);
    open.pane.SetExpanded(TRUE);
    QPlainTextEdit* list = PaneCtrl<QPlainTextEdit>(open.pane, 1111);
    ASSERT_TRUE(list && list->isEnabled());
    list->setFocus();
    TypeKeys(list, "是");
    // The return opens a second, empty line. It is dropped, which leaves one entry.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(open.pane.ApplyAndHide(), 1);
    EXPECT_EQ(Entries(*open.binding), (std::vector<std::string>{"是"}));
    EXPECT_EQ(open.binding->Header().singleLine, 1);

    // A number keeps no input list.
    open.Toggle();
    // Clicks near the left edge, where the round mark is. A click in the middle of a wide radio
    // button can land beside its label, where Qt ignores it.
    QTest::mouseClick(PaneCtrl<QRadioButton>(open.pane, 1087), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    EXPECT_FALSE(open.pane.GetDlgItem(1092)->IsWindowEnabled());
    EXPECT_EQ(open.pane.ApplyAndHide(), 1);
    EXPECT_EQ(open.binding->GetContentType(), 1);
    // The entry stored above has to be gone: applying a number clears the list as well as locking
    // its control.
    EXPECT_TRUE(open.binding->InputList().IsEmpty());
}

TEST(UnitFieldPanel, ALockedEditableFlagShowsCheckedAndDisabled)
{
    auto* start = new CUnitField(1, 0);
    // The stored flag is 0, but with editableFixed set the box shows checked regardless and cannot
    // be changed.
    start->Header().editable = 0;
    start->Header().editableFixed = 1;
    OpenPane<CUnitFieldPanel> open(start);
    auto* editable = PaneCtrl<QCheckBox>(open.pane, 1091);
    EXPECT_TRUE(editable->isChecked());
    EXPECT_FALSE(editable->isEnabled());
}

TEST(BindingPanes, NearTheScreenBottomBothOpenAboveTheirButton)
{
    // Read at run time so that the button sits at the bottom of whatever screen the test runs on.
    const int bottom = GetSystemMetrics(SM_CYSCREEN);
    const CRect low(400, bottom - 20, 416, bottom - 4);
    OpenPane<CFieldDefPanel> field(nullptr, low);
    OpenPane<CUnitFieldPanel> unit(nullptr, low);
    for (CDialog* pane : {static_cast<CDialog*>(&field.pane), static_cast<CDialog*>(&unit.pane)}) {
        CRect r;
        pane->GetWindowRect(&r);
        // With 4 pixels left below the button, the pane's bottom edge meets the button's top and
        // the right edges line up.
        EXPECT_EQ(r.bottom, low.top);
        EXPECT_EQ(r.right, low.right);
    }
    OpenPane<CFieldDefPanel> high(nullptr);
    CRect r;
    high.pane.GetWindowRect(&r);
    // The default anchor ends at 116 with room below it, so the pane starts there.
    EXPECT_EQ(r.top, 116);
}

TEST(BindingPanes, PlacementBesideTheButton)
{
    // For a pane of 200 by 100, the first button gives left 316 - 200 = 116 and top 116. The
    // second would end at 566 + 100 = 666, below 600, so the pane moves above it, 450 to 550. The
    // third would start at 116 - 200 = -84 and is shifted to 0 with its width kept. The last has
    // no width and fits exactly, at 200 - 200 = 0.
    const CRect desktop(0, 0, 800, 600);
    struct Case {
        CRect anchor;
        CRect expected;
    } cases[] = {
        {CRect(300, 100, 316, 116), CRect(116, 116, 316, 216)},
        {CRect(300, 550, 316, 566), CRect(116, 450, 316, 550)},
        {CRect(100, 100, 116, 116), CRect(0, 116, 200, 216)},
        {CRect(200, 100, 200, 116), CRect(0, 116, 200, 216)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneRectBeside(c.anchor, CSize(200, 100), desktop), c.expected);
}
