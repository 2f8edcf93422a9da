// Finding a record of the list by a text typed for the current column: the
// condition built by the column's type, and the find on a real window.
#include "project/ViewRequest.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/View.h"
#include "recview/DlgBoolFormatInRecview.h"
#include "recview/DlgDataFormatInRecview.h"
#include "recview/DlgSetTitleInRecview.h"
#include "recview/RecordFindCondition.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

// Checks the builder alone, without a window or database. The column type decides how the typed
// text is read, and text that is not a plain value of that type is refused, so it never reaches
// the condition as SQL.
TEST(RecordFindCondition, TheTextBecomesALiteralOfTheColumnsType)
{
    struct Case {
        const char* text;
        const char* field;
        short type;
        const char* format;
        const char* condition; // null: refused
    };
    // With the format 男/女 the word before the slash means TRUE and the one after it FALSE; the
    // word true is understood as well. Numbers lose their thousands comma, so 1,234 becomes 1234.
    // In text, * or ? turns the comparison into LIKE, and a quote is doubled, so O'Neil becomes
    // 'O''Neil'. A closing bracket in a field name is doubled in the same way.
    const Case cases[] = {
        {"女", "性别", dbBoolean, "男/女", "[性别] = FALSE"},
        {"男", "性别", dbBoolean, "男/女", "[性别] = TRUE"},
        {"true", "性别", dbBoolean, "男/女", "[性别] = TRUE"},
        {"男 OR 1=1", "性别", dbBoolean, "男/女", nullptr},
        {"1,234", "数", dbLong, "", "[数] = 1234"},
        {"-2.5", "价", dbDouble, "", "[价] = -2.5"},
        {"1 OR 1=1", "数", dbLong, "", nullptr},
        {"12a", "数", dbInteger, "", nullptr},
        {"张*", "名", dbText, "", "[名] LIKE '张*'"},
        {"张?", "名", dbMemo, "", "[名] LIKE '张?'"},
        {"张三", "名", dbText, "", "[名] = '张三'"},
        {"O'Neil", "名", dbText, "", "[名] = 'O''Neil'"},
        {"x' OR 'a'='a", "名", dbText, "", "[名] = 'x'' OR ''a''=''a'"},
        {"7", "a]b", dbLong, "", "[a]]b] = 7"},
        {"2005-13-45 x", "日", dbDate, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString condition;
        const BOOL built = BuildRecordFindCondition(G(c.text), G(c.field), c.type, G(c.format), condition);
        // The builder returns a BOOL, so it is compared with FALSE to get a real bool. On a
        // mismatch the built condition is printed.
        EXPECT_EQ(built != FALSE, c.condition != nullptr) << U(condition);
        // The text is compared for accepted cases only; what a refused call leaves in the
        // condition is not checked.
        if (c.condition && built) {
            EXPECT_EQ(U(condition), c.condition);
        }
    }
    // For a date just the beginning is checked, the field and the opening # of the literal, which
    // leaves the order of year, month and day open.
    CString date;
    ASSERT_TRUE(BuildRecordFindCondition(G("2005-12-31"), G("日"), dbDate, CString(), date));
    EXPECT_EQ(U(date).rfind("[日] = #", 0), 0u) << U(date);
}

namespace {

// The list with its first column as the sequence column, as a saved layout
// shows it.
class NumberedRecordsetView : public CRecordsetView {
public:
    // Sets the inherited flag directly, so that a test needs no stored layout to get the sequence
    // column.
    void NumberRows() { m_bRowNumbers = 1; }
};

// Gives each test a fresh database with four people and a shown view holding them in rows 0 to 3.
// The tests place the current cell, call FindRecord or a command, and read back the current cell,
// the column format or the recorded message boxes.
class RecordFindTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        // The values are spread so that a wrong start row shows. Rows 0 and 1 are True and rows 2
        // and 3 False, and 张 begins the names in rows 0 and 3, so a find that wrongly included row
        // 0 would stop there for 男 or 张*.
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "人", {{"名", dbText}, {"男", dbBoolean}, {"数", dbLong}});
            Exec(db, "INSERT INTO 人 VALUES ('张三', True, 7)");
            Exec(db, "INSERT INTO 人 VALUES ('O''Neil', True, 1234)");
            Exec(db, "INSERT INTO 人 VALUES ('李四', False, 5)");
            Exec(db, "INSERT INTO 人 VALUES ('张五', False, 9)");
        });
        // The top window comes first because it is the view's parent. A failed ASSERT in SetUp
        // makes gtest skip the test body, so the tests use view without checking it.
        ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 400, 300), nullptr, 0));
        view = new NumberedRecordsetView;
        CCreateContext context;
        // The document goes in through the create context, before OpenRequest asks for records.
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 1, &context));
        top.ShowWindow(SW_SHOW);
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
        request.m_strSql = G("SELECT 名, 男, 数 FROM 人");
        ASSERT_TRUE(view->OpenRequest(request));
        QApplication::processEvents();
    }
    void TearDown() override { top.DestroyWindow(); }

    // Declared before the window and so destroyed after it: boxes shown while the window goes away
    // still have their recorder.
    MessageRecorder messages;
    CWnd top;
    NumberedRecordsetView* view = nullptr;
};

} // namespace

// The find runs from the row after the current one, as the query box's find
// does; each case starts on row 0.
TEST_F(RecordFindTest, ATypedValueFindsItsRecordByTheColumnsType)
{
    struct Case {
        int column;
        const char* format; // null: the column's own
        const char* text;
        int row; // -1: not found
    };
    // From row 0, 女 becomes FALSE and first matches row 2, while 男 skips the True of row 0 and
    // matches row 1. 张* passes over 张三 in row 0 and finds 张五 in row 3. The last two cases, one
    // without a match and one refused, leave the current cell where it was.
    const Case cases[] = {
        {1, "男/女", "女", 2},
        {1, "男/女", "男", 1},
        {2, nullptr, "1,234", 1},
        {0, nullptr, "张*", 3},
        {0, nullptr, "O'Neil", 1},
        {0, nullptr, "王*", -1},
        {2, nullptr, "1 OR 1=1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A successful find moves the current row, so the start is set again for every case.
        view->SetCurrentCell(0, c.column);
        // The format stays on the column once set; a null keeps whatever the column has.
        if (c.format)
            view->SetColumnFormat(c.column, G(c.format));
        // Clearing here makes the box looked at below belong to this case.
        messages.boxes.clear();
        const int found = view->FindRecord(G(c.text), AFX_DAO_NEXT, TRUE);
        EXPECT_EQ(found, c.row >= 0 ? 1 : 0);
        EXPECT_EQ(view->GetCurrentRow(), c.row >= 0 ? c.row : 0);
        EXPECT_EQ(view->GetCurrentColumn(), c.column);
        // A box is not demanded for the cases without a hit. If one came, its beginning is
        // checked.
        if (c.row < 0 && !messages.boxes.empty()) {
            EXPECT_EQ(U(messages.boxes[0].text).rfind("本记录集中", 0), 0u) << U(messages.boxes[0].text);
        }
    }
    // A condition of the find dialog is used as it is.
    view->SetCurrentCell(0, 0);
    // FALSE as the last argument marks the text as a finished condition, so it is not turned into
    // a literal of column 0, a text column. 1234 in row 1 is the one number above 1000.
    EXPECT_EQ(view->FindRecord(G("[数] > 1000"), AFX_DAO_FIRST, FALSE), 1);
    EXPECT_EQ(view->GetCurrentRow(), 1);
}

TEST_F(RecordFindTest, NothingFoundSaysWhatWasLookedFor)
{
    view->SetCurrentCell(0, 0);
    EXPECT_EQ(view->FindRecord(G("王五"), AFX_DAO_NEXT, TRUE), 0);
    // An ASSERT, since the next line indexes the first box.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text).rfind("本记录集中，在当前记录", 0), 0u) << U(messages.boxes[0].text);
}

TEST_F(RecordFindTest, TheSequenceColumnFindsByRowNumber)
{
    view->NumberRows();
    // Starting on row 1 makes a wrong jump to row 0 visible when the text is refused.
    view->SetCurrentCell(1, 0);
    EXPECT_EQ(view->FindRecord(G("12a"), AFX_DAO_NEXT, TRUE), 0);
    EXPECT_EQ(view->GetCurrentRow(), 1) << "\"12a\" does nothing";
    EXPECT_TRUE(messages.boxes.empty());
    const int last = view->GetRowCount() - 1;
    // Typed numbers count from 1, so 3 goes to row 2. Numbers outside the list are pulled to its
    // ends: 0 goes to row 0, and 99999999999, too large for 32 bits, goes to the last row.
    for (auto [text, row] : {std::pair{"0", 0}, {"1", 0}, {"3", 2}, {"99999999999", last}}) {
        EXPECT_EQ(view->FindRecord(G(text), AFX_DAO_NEXT, TRUE), 1) << text;
        EXPECT_EQ(view->GetCurrentRow(), row) << text;
    }
}

// 数据格式... on a yes/no column offers the true/false words (380); the
// chosen words are what a find by the column understands.
TEST_F(RecordFindTest, TheBooleanFormatChosenIsTheFindsWords)
{
    view->SetCurrentCell(0, 1);
    std::vector<std::string> offered;
    std::string typeName;
    {
        // The callback runs while OnCmdMsg is inside the modal dialog, and its click on OK is what
        // lets the command return. What it sees is copied to variables outside, because the
        // dialog's controls should not be used after it has closed.
        ModalAnswers answers([&](QDialog* dialog) {
            auto* box = ChildById<QComboBox>(dialog, CDlgBoolFormatInRecview::IDC_FORMATS);
            ASSERT_NE(box, nullptr);
            typeName = ChildById<QLabel>(dialog, CDlgBoolFormatInRecview::IDC_TYPE_NAME)->text().toStdString();
            for (int i = 0; i < box->count(); ++i)
                offered.push_back(box->itemText(i).toStdString());
            EXPECT_EQ(box->currentText().toStdString(), "是/否") << "the column's format is selected";
            // findText gives -1 if the entry is missing, which would select nothing; the check of
            // the column's format below would then fail.
            box->setCurrentIndex(box->findText(QString::fromUtf8("男/女")));
            ChildById<QPushButton>(dialog, IDOK)->click();
        });
        // The same command opens the number and text format dialog in the next test. The type of
        // the current column decides which one comes, so the cell must be set before.
        view->OnCmdMsg(33029, CN_COMMAND, nullptr, nullptr);
        // Without this count a dialog that never opened would show only as empty results.
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(typeName, "布尔");
    EXPECT_EQ(offered.size(), 8u);
    EXPECT_EQ(U(view->GetColumnFormat(1)), "男/女");
    // The find uses the format just chosen: from row 0, 女 means FALSE and the first such record is
    // in row 2.
    EXPECT_EQ(view->FindRecord(G("女"), AFX_DAO_NEXT, TRUE), 1);
    EXPECT_EQ(view->GetCurrentRow(), 2);
}

// A number column offers its formats (331), the column's own selected; a
// text column's format is typed.
TEST_F(RecordFindTest, TheDataFormatDialogOffersTheFormatsOfTheColumnsType)
{
    struct Case {
        int column;
        const char* typeName;
        const char* chosen; // typed for a text column, else picked
    };
    for (const Case& c : {Case{2, "长整型", "千位分隔符"}, Case{0, "文本", "@@"}}) {
        SCOPED_TRACE(c.typeName);
        view->SetCurrentCell(0, c.column);
        ModalAnswers answers([&](QDialog* dialog) {
            EXPECT_EQ(ChildById<QLabel>(dialog, CDlgDataFormatInRecview::IDC_TYPE_NAME)->text().toStdString(),
                      c.typeName);
            auto* list = ChildById<QComboBox>(dialog, CDlgDataFormatInRecview::IDC_FORMATS);
            auto* typed = ChildById<QComboBox>(dialog, CDlgDataFormatInRecview::IDC_TYPED_FORMAT);
            // The dialog holds both combo boxes and shows one of them: the editable one for the
            // text column 0, the list for the number column 2.
            const bool typedFormat = c.column == 0;
            EXPECT_EQ(typed->isVisible(), typedFormat);
            EXPECT_EQ(list->isVisible(), !typedFormat);
            if (typedFormat)
                typed->setEditText(QString::fromUtf8(c.chosen));
            else
                list->setCurrentIndex(list->findText(QString::fromUtf8(c.chosen)));
            ChildById<QPushButton>(dialog, IDOK)->click();
        });
        view->OnCmdMsg(33029, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(answers.seen, 1);
        // Both ways end in the same place: the text typed or picked becomes the column's format
        // unchanged.
        EXPECT_EQ(U(view->GetColumnFormat(c.column)), c.chosen);
    }
}

// 标题... shows each title beside its new title; OK without an edit keeps
// every title.
TEST_F(RecordFindTest, TheTitleDialogKeepsTitlesNotEdited)
{
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "更改标题");
        ChildById<QPushButton>(dialog, IDOK)->click();
    });
    view->OnCmdMsg(33078, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(answers.seen, 1);
    // The titles still equal the field names of the query, so confirming unedited entries did not
    // blank them.
    EXPECT_EQ(U(view->GetColumnTitle(0)), "名");
    EXPECT_EQ(U(view->GetColumnTitle(2)), "数");
}
