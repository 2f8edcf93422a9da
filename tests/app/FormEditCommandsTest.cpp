// The form view's edit commands on a shown document: the page header and
// footer bands, a new form of a kind, finding text, the font, line spacing
// and window background dialogs, and the report of an exception.
#include "analysis/DlgFindText.h"
#include "app/DlgException.h"
#include "dialogs/DlgFont.h"
#include "dialogs/DlgRowDistForText.h"
#include "dialogs/DlgWindowBackground.h"
#include "explorer/ItemDialogHooks.h"
#include "grid/HeaderFooterForm.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShownDocument.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/grid/FormTestSupport.h"
#include "units/RunFormat.h"
#include "units/Unit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using ShownDocument = ShownDocumentOf<CTableForm>;

// These ids go to the view as plain WM_COMMAND messages, with no menu in between, so they have to
// match the ids the program handles.
constexpr UINT kAddHeader = 32911, kAddFooter = 32912, kDeleteHeader = 32914, kDeleteFooter = 32915;
constexpr UINT kUndo = 57643, kRedo = 57644, kFind = 57636, kFindNext = 32919, kFindPrevious = 32920;
constexpr UINT kFont = 57696, kLineSpacing = 32796, kWindowBackground = 32938;

class FormEditCommands : public AppTest::ProgramTest {
protected:
    // Asks the view's own update handler for the command's state, as a menu does before it opens.
    // The TRUE has a command that nobody handles come back disabled, so a lost handler reads as
    // FALSE here.
    static BOOL Enabled(CWnd* view, UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, TRUE);
        return ui.m_bEnabled;
    }
    // SendMessage returns after the handler has finished, modal dialogs included, so a test can
    // check the result on the next line. It does not look at Enabled first.
    static void Run(CWnd* view, UINT id) { view->SendMessage(WM_COMMAND, id); }
};

// A class of exception the report does not know.
class CStrangeException : public CException {
    DECLARE_DYNAMIC(CStrangeException)
};
// Gives the class runtime information of its own; without the two macros its objects would answer
// with CException's class.
IMPLEMENT_DYNAMIC(CStrangeException, CException)

} // namespace

// Follows the form count through the whole undo history: 1, 2 and 3 as the bands are added, back
// to 1 as they are deleted, then 3, 1 and 2 through undo and redo. The enabled states show that
// adding and deleting a header exclude each other.
TEST_F(FormEditCommands, AHeaderIsAddedOnceAndItsCommandComesBackAfterItsDeletion)
{
    ShownDocument d(nullptr);
    // Without this call the document counts as a project document without a design item, and the
    // add commands stay disabled, as BandsNeedADesignToBeAdded shows.
    d.doc.BecomeStandAlone();
    CFormList& list = d.list;
    ASSERT_TRUE(Enabled(d.view, kAddHeader));
    EXPECT_FALSE(Enabled(d.view, kDeleteHeader));
    Run(d.view, kAddHeader);
    ASSERT_EQ(list.GetCount(), 2);
    // The header is put before the existing form, so it is at index 0 and the old form moves to 1.
    const CTableForm* header = list.GetFormAt(0);
    EXPECT_EQ(header->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(header->IsPageHeader());
    EXPECT_FALSE(Enabled(d.view, kAddHeader)) << "one header only";
    EXPECT_TRUE(Enabled(d.view, kDeleteHeader));
    EXPECT_TRUE(Enabled(d.view, kAddFooter));

    Run(d.view, kAddFooter);
    ASSERT_EQ(list.GetCount(), 3);
    // The footer goes last: header 0, the first form 1, footer 2.
    EXPECT_TRUE(list.GetFormAt(2)->IsPageFooter());
    EXPECT_TRUE(list.HasPageHeader() && list.HasPageFooter());

    Run(d.view, kDeleteHeader);
    EXPECT_FALSE(list.HasPageHeader());
    EXPECT_TRUE(Enabled(d.view, kAddHeader));
    Run(d.view, kDeleteFooter);
    EXPECT_EQ(list.GetCount(), 1);

    // Undo brings the footer and the header back as bands; redo takes them again.
    Run(d.view, kUndo);
    // Undo runs backwards through the deletions: the footer, deleted last, is back already, and
    // this step returns the header at index 0, which makes 3 forms.
    Run(d.view, kUndo);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetFormAt(0)->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(list.HasPageHeader() && list.HasPageFooter());
    Run(d.view, kUndo); // the footer's insertion
    Run(d.view, kUndo); // the header's insertion
    EXPECT_EQ(list.GetCount(), 1);
    // Redo starts with the oldest undone step, the header's insertion, so the count goes from 1 to
    // 2 and there is no footer yet.
    Run(d.view, kRedo);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.HasPageHeader()) << "the insertion made again is a band";
}

TEST_F(FormEditCommands, BandsNeedADesignToBeAdded)
{
    // The same start as the test above, but without BecomeStandAlone.
    ShownDocument d(nullptr);
    EXPECT_FALSE(Enabled(d.view, kAddHeader)) << "no design item and a project document";
    EXPECT_FALSE(Enabled(d.view, kAddFooter));
}

TEST_F(FormEditCommands, NewFormsOfAKindAndNoneForTheCombinedKind)
{
    ShownDocument d(nullptr);
    NewFormSettings settings;
    settings.rows = 2;
    settings.columns = 3;
    settings.placement = 0;
    // A kind that cannot be made answers null, and the list must be left untouched, so the count
    // is checked as well.
    EXPECT_EQ(d.view->InsertNewForm(48, settings, 1, 0, 1), nullptr);
    EXPECT_EQ(d.list.GetCount(), 1);
    CTableForm* table = d.view->InsertNewForm(FORM_KIND_TABLE, settings, 1, 0, 1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(d.list.GetCount(), 2);
    EXPECT_EQ(d.list.GetFormAt(1), table) << "below the current form";
    // The new form also becomes the active one, which later commands act on.
    EXPECT_EQ(d.doc.m_pActiveForm, table);
    CRect below, above;
    table->GetFormRect(below);
    d.form->GetFormRect(above);
    EXPECT_GT(below.top, above.bottom);
    // The settings above name no cell size, so these lines hold the view to 60 by 30 a cell: 3
    // columns give 180, 2 rows give 60.
    EXPECT_EQ(below.Width(), 3 * 60);
    EXPECT_EQ(below.Height(), 2 * 30);
}

TEST_F(FormEditCommands, FindWithoutAMatchNamesTheTextAndFindNextKeepsIt)
{
    ShownDocument d(nullptr);
    SetNthUnitText(d.form, 4, "xyz");
    EXPECT_FALSE(Enabled(d.view, kFindNext)) << "nothing searched yet";
    MessageRecorder recorder;
    const char* typed = "abc";
    // The lambda holds a reference to the pointer, so setting typed later changes what the same
    // answer enters in the next find dialog.
    ModalAnswers answers([&typed](QDialog* dialog) {
        ChildById<QComboBox>(dialog, CDlgFindText::IDC_TEXT)->lineEdit()->setText(QString::fromUtf8(typed));
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    Run(d.view, kFind);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "没找到字符串“abc”！");

    typed = "xyz";
    Run(d.view, kFind);
    // The recorder still holds just the box from the first search; a second miss would have made
    // it 2.
    EXPECT_EQ(recorder.boxes.size(), 1u) << "found";
    EXPECT_EQ(d.form->GetActiveUnit(), NthUnit(d.form, 4));
    EXPECT_TRUE(Enabled(d.view, kFindNext) && Enabled(d.view, kFindPrevious));
    Run(d.view, kFindPrevious);
    EXPECT_EQ(recorder.boxes.size(), 1u) << "the stored text is searched again, upwards";
}

TEST_F(FormEditCommands, AnExceptionIsNamedByItsClassAndAnUnknownOneShows154)
{
    ShownDocument d(nullptr);
    // Each exception is paired with the id of the string its report must show.
    struct Case {
        CException* exception;
        UINT message;
    } cases[] = {
        {new CStrangeException, 154},
        {new CArchiveException(CArchiveException::badIndex), 301},
        {new CFileException(CFileException::genericException), 335},
        {new CUserException, 340},
    };
    for (const Case& c : cases) {
        CString shown;
        ModalAnswers answers([&shown](QDialog* dialog) {
            // The text is read before the click, since the click closes the dialog.
            shown = CString::FromQString(ChildById<QLabel>(dialog, 1140)->text());
            ChildById<QAbstractButton>(dialog, IDCANCEL)->click();
        });
        EXPECT_EQ(d.view->ReportException(c.exception), 0);
        EXPECT_EQ(shown, LoadStringById(c.message)) << c.message;
        // The exceptions of the table are on the heap and ReportException does not take them over,
        // so each is deleted here after its report.
        c.exception->Delete();
    }
    // 保存 answers 1: the document saves itself when it has changes.
    ModalAnswers save([](QDialog* dialog) { ChildById<QAbstractButton>(dialog, IDOK)->click(); });
    CUserException e;
    // Closing with IDOK gives 1 where IDCANCEL gave 0 above. This exception is on the stack and
    // must not be given to Delete.
    EXPECT_EQ(d.view->ReportException(&e), 1);
}

TEST_F(FormEditCommands, FontLineSpacingAndBackgroundDialogsChangeWhatTheyShow)
{
    // The active unit is empty: its one run takes the size chosen.
    ShownDocument d(nullptr);
    CUnit* unit = d.form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(Enabled(d.view, kFont));

    // One answer serves three dialogs and tells them apart by the control each contains: a lookup
    // that finds nothing gives null and falls through to the next. IDOK is then pressed in
    // whichever it was.
    ModalAnswers answers([](QDialog* dialog) {
        if (auto* size = ChildById<QComboBox>(dialog, CDlgFont::IDC_SIZE))
            size->setEditText("20");
        else if (auto* spacing = ChildById<QLineEdit>(dialog, CDlgRowDistForText::IDC_SPACING))
            spacing->setText("12");
        else if (auto* path = ChildById<QLineEdit>(dialog, CDlgWindowBackground::IDC_PATH)) {
            ChildById<QAbstractButton>(dialog, CDlgWindowBackground::IDC_USE_PICTURE)->click();
            path->setText("/tmp/back.bmp");
        }
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    Run(d.view, kFont);
    const RunFormat* run = unit->GetCaretRun();
    ASSERT_NE(run, nullptr);
    EXPECT_FLOAT_EQ(run->pointSize, 20.0f);

    Run(d.view, kLineSpacing);
    EXPECT_EQ(unit->GetLineSpacing(), 12);

    Run(d.view, kWindowBackground);
    // Only the stored path is checked; the test writes no picture there.
    EXPECT_EQ(std::string(d.doc.GetWindowBackground()), "/tmp/back.bmp");
}

TEST_F(FormEditCommands, APastedFormGoesBelowAndABlockThatDoesNotReadChangesNothing)
{
    ShownDocument d(nullptr);
    d.doc.BecomeStandAlone(); // forms outside a project may be edited
    SetNthUnitText(d.form, 0, "copied");
    Run(d.view, 32930); // 复制表单
    // Paste is enabled now that the copy has put a form on the clipboard.
    ASSERT_TRUE(Enabled(d.view, 32931));
    ModalAnswers answers([](QDialog* dialog) { ChildById<QAbstractButton>(dialog, IDOK)->click(); });
    Run(d.view, 32931);
    ASSERT_EQ(d.list.GetCount(), 2);
    EXPECT_EQ(d.list.GetFormAt(1), d.doc.m_pActiveForm) << "below the current form, and current";
    EXPECT_EQ(std::string(NthUnit(d.list.GetFormAt(1), 0)->GetText()), "copied");

    // Damaged bytes under the table format: string 117, and the list as it was.
    const char damaged[] = "not a form at all";
    ASSERT_TRUE(OpenClipboard());
    // Drops the form copied earlier, so the paste below can find only the damaged bytes.
    EmptyClipboard();
    // The format is registered under the name from string 302, which gives the same format id
    // wherever that name is registered. sizeof counts the closing zero too: 17 characters make 18
    // bytes.
    SetClipboardData(RegisterClipboardFormat(LoadStringById(302)), damaged, sizeof damaged);
    CloseClipboard();
    MessageRecorder recorder;
    Run(d.view, 32931);
    EXPECT_EQ(d.list.GetCount(), 2);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(117));
}
