// The dialogs that collect settings for a form's units: the dictionary's
// checks on OK, the scope of a number format, and the line spacing that
// waits for typing.
#include "dialogs/DlgNumberFormat.h"
#include "dialogs/DlgRowDistForText.h"
#include "dialogs/DlgSimput.h"
#include "project/ZarnDoc.h"
#include "platform/core/MessageBox.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Creates three settings dialogs from their layouts without a modal loop, works their Qt widgets
// and reads the dialog's members back. UpdateData(TRUE) carries the controls into the members and
// reports a value that fails its check, so it comes before the number format and spacing members
// are read. The dictionary dialog is driven through OnOK instead, and its refusals land in a
// shared message list that has to be cleared first. The helper here gives false for a missing
// control as well as for a disabled one.
bool ControlEnabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->IsWindowEnabled(); }

} // namespace

TEST(FieldSettingDialogs, TheDictionaryTakesThreeNamesOrNone)
{
    struct Case {
        const char* table;
        const char* index;
        const char* text;
        // The rules are tried in two ways: 编号 without a table or without a text field breaks
        // "three or none", while 编号 given twice has all three names and is still refused.
        const char* refusal; // null: accepted
    } cases[] = {
        {"", "", "", nullptr},
        {"客户", "编号", "名称", nullptr},
        {"", "编号", "", "字典信息源、索引字段和正文字段必须满足的条件：\n或都不为空；或都为空。"},
        {"客户", "编号", "", "字典信息源、索引字段和正文字段必须满足的条件：\n或都不为空；或都为空。"},
        {"客户", "编号", "编号", "索引字段和正文字段不能同名！\n请重新输入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CDlgSimput dlg(nullptr);
        ASSERT_TRUE(dlg.Create(CDlgSimput::IDD));
        QWidget* w = dlg.GetWidget();
        EXPECT_EQ(ChildById<QComboBox>(w, CDlgSimput::IDC_TABLE)->count(), 0) << "no other table";
        ChildById<QComboBox>(w, CDlgSimput::IDC_TABLE)->setEditText(QString::fromUtf8(c.table));
        ChildById<QComboBox>(w, CDlgSimput::IDC_INDEX_FIELD)->setEditText(QString::fromUtf8(c.index));
        ChildById<QComboBox>(w, CDlgSimput::IDC_TEXT_FIELD)->setEditText(QString::fromUtf8(c.text));
        // Shown first, because isVisible below is also false for a dialog that was never shown and
        // would say nothing about staying open.
        w->show();
        // Cleared directly before OnOK, so the single message counted is the refusal.
        ClearRecordedMessages();
        dlg.OnOK();
        if (c.refusal) {
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].text, CString::FromUtf8(c.refusal));
            EXPECT_TRUE(w->isVisible()) << "stays open with what was typed";
            EXPECT_EQ(ChildById<QComboBox>(w, CDlgSimput::IDC_INDEX_FIELD)->currentText(), QString::fromUtf8(c.index));
        } else {
            EXPECT_TRUE(RecordedMessages().empty());
            EXPECT_EQ(dlg.m_strTextField, CString::FromUtf8(c.text));
        }
        dlg.DestroyWindow();
    }
}

TEST(FieldSettingDialogs, TheDictionaryIsUsedOnlyWhenATableIsOffered)
{
    CZarnDoc doc;
    // The document outlives both passes and the table is not taken out again, so the pass without
    // it has to come first.
    for (const bool withTable : {false, true}) {
        SCOPED_TRACE(withTable);
        if (withTable)
            doc.GetTables().Add(CString::FromUtf8("客户"), nullptr, 0, 0x1000, "", "", 0);
        CDlgSimput dlg(&doc);
        ASSERT_TRUE(dlg.Create(CDlgSimput::IDD));
        EXPECT_EQ(ChildById<QComboBox>(dlg.GetWidget(), CDlgSimput::IDC_TABLE)->count(), withTable ? 1 : 0);
        // Create alone sets this value; nothing was clicked.
        EXPECT_EQ(dlg.m_nUsed, withTable ? 1 : 0);
        dlg.DestroyWindow();
    }
}

TEST(FieldSettingDialogs, ANumberFormatWithoutASelectionGoesToTheCurrentUnit)
{
    for (const BOOL selection : {FALSE, TRUE}) {
        CDlgNumberFormat dlg(selection);
        ASSERT_TRUE(dlg.Create(CDlgNumberFormat::IDD));
        EXPECT_EQ(ControlEnabled(dlg, CDlgNumberFormat::IDC_SCOPE_SELECTION), bool(selection));
        EXPECT_EQ(dlg.IsDlgButtonChecked(selection ? CDlgNumberFormat::IDC_SCOPE_SELECTION
                                                   : CDlgNumberFormat::IDC_SCOPE_CURRENT),
                  BST_CHECKED);
        // The decimal buttons have consecutive ids, so the first id plus 2 stands for two
        // decimals.
        ChildById<QAbstractButton>(dlg.GetWidget(), CDlgNumberFormat::IDC_DECIMALS_FIRST + 2)->click();
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nDecimals, 2);
        EXPECT_EQ(dlg.m_nScope, selection ? CDlgNumberFormat::kSelection : CDlgNumberFormat::kCurrentUnit);
        dlg.DestroyWindow();
    }
}

TEST(FieldSettingDialogs, LineSpacingKeepsOkOffUntilSomethingIsTyped)
{
    struct Case {
        int given;
        const char* shown;
    } cases[] = {{-1, ""}, {12, "12"}};
    for (const Case& c : cases) {
        CDlgRowDistForText dlg(c.given);
        ASSERT_TRUE(dlg.Create(CDlgRowDistForText::IDD));
        auto* field = ChildById<QLineEdit>(dlg.GetWidget(), CDlgRowDistForText::IDC_SPACING);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QString(c.shown));
        // A spacing handed in, such as 12, is shown but does not count as typed, so OK stays off
        // for it too.
        EXPECT_FALSE(ControlEnabled(dlg, IDOK)) << c.given;
        field->setText("101");
        // Typing enables OK whatever the number: 101 turns it on, and only UpdateData then refuses
        // it. The upper limit 100 itself is accepted.
        EXPECT_TRUE(ControlEnabled(dlg, IDOK));
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << "0 to 100";
        field->setText("100");
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nSpacing, 100);
        dlg.DestroyWindow();
    }
}
