// A table's browse form printed on a PDF printer: the record range, the
// titles and the row spacing chosen in the print dialog, pages that go on
// with the next record, the preview's print button, and the form back on
// its record afterwards. The list's titles stand above the records; a
// designed layout prints each record with the titles of its design.
#include "examples/ExampleProject.h"
#include "app/MainFrame.h"
#include "recview/RecordsetView.h"
#include "calc/VariantText.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "forms/TableListForm.h"
#include "grid/FormList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSetup.h"
#include "grid/PrintSettings.h"
#include "res/ResourceIds.h"
#include "units/UnitField.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ExampleGoods.h"
#include "tests/app/ListOnlyTable.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"

#include <QAbstractButton>
#include <QImage>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Enough records to fill at least two pages in either layout, which the paging tests demand. The
// count stays in two digits because recordsOn, further down, knows a record by a name of three
// characters, N04 to N60.
constexpr int kRecords = 60;
// Printed once with each title row of the list and once with each record of a design, so counting
// this word counts the titles.
constexpr const char* kTitleWord = "名称";

// Takes the record's number from 1, while GoTo counts from 0: after GoTo(5) the form stands on
// Name(6), which is N06.
std::string Name(int record) { return ExampleGoodsName(record); }

// What the print dialog is answered with.
// The title choice stays with the sub-view option, which a table's form has not.
struct Choice {
    // Added to 1204 to give the ID of the radio button to click, so 3 clicks 1207. The count
    // matters for that value alone.
    int range = 0;      // 0 all, 1 current, 2 current on, 3 current and count
    int count = 1;
    // Typed at every print, also when left at its default. The form keeps its spacing between
    // prints, so a Choice without a spacing puts it back to 0.
    const char* spacingCm = "0.00";
};

// 商品 as the list of its fields, or in its designed layout when m_designed.
class RecordPrint : public AppTest::ProgramTest {
protected:
    // Builds the project on disk, starts the program on it and opens 商品 in the browse view. The
    // order matters: the layout is dropped before the form opens, as the form's kind follows from
    // whether a layout is there.
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        const CString project = MakeExampleWithGoods(CString::FromUtf8(m_dir.path().toStdString()), kRecords);
        ASSERT_FALSE(project.IsEmpty());
        // Assigning the new program directly would construct it while the old one still lived; the
        // reset ends the old one first.
        m_app.reset();
        m_app = std::make_unique<CZarnApp>();
        m_app->SetShellArgument(project);
        ASSERT_TRUE(m_app->InitInstance());
        frame = m_app->MainFrame();
        frame->MoveWindow(CRect(0, 0, 900, 600));
        QApplication::processEvents();
        view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
        ASSERT_NE(view, nullptr);
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());

        // Without its layout the table opens as a CTableListForm. The last assertion of SetUp
        // checks this in both directions: a list when m_designed is false, something else when it
        // is true.
        if (!m_designed) {
            ASSERT_TRUE(DropTableLayout(*view->GetDocument(), CString::FromUtf8("商品")));
        }
        CViewRequest request;
        request.m_strSource = CString::FromUtf8("商品");
        request.m_strProjectPath = view->GetDocument()->GetProjectPath();
        request.m_strExtra = view->GetDocument()->GetSetPath();
        ASSERT_EQ(view->OpenBrowseForm(request, 1), 1);
        form = view->GetBrowseForm();
        ASSERT_TRUE(form && form->GetRecordset());
        ASSERT_EQ(dynamic_cast<CTableListForm*>(form) == nullptr, m_designed);
    }
    void TearDown() override
    {
        // The printer was built on the program in m_app, so it goes before the base class tears
        // down.
        printer.reset();
        AppTest::ProgramTest::TearDown();
    }
    // Moves the form to a record (0-based) with the record commands.
    void GoTo(int record)
    {
        // Starts from the first record each time, so the result does not depend on where an
        // earlier print or step left the form. GoTo(5) sends one first-record command and five
        // next-record commands.
        frame->SendMessage(WM_COMMAND, Cmd::kFirstRecord, 0);
        for (int i = 0; i < record; ++i)
            frame->SendMessage(WM_COMMAND, Cmd::kNextRecord, 0);
        ASSERT_EQ(form->GetCurrentRecord(), record);
    }
    // Fills in the print dialog and closes it with OK. The controls are found by their IDs, so a
    // renumbered dialog resource has to be followed here and in the tests that answer the dialog
    // themselves.
    static void Answer(QDialog* dialog, const Choice& c)
    {
        ChildById<QAbstractButton>(dialog, 1204 + c.range)->click();
        if (c.range == 3)
            ChildById<QLineEdit>(dialog, 1353)->setText(QString::number(c.count));
        ChildById<QLineEdit>(dialog, 1294)->setText(c.spacingCm);
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    }
    // Prints through the print command and its dialog; the pages read back.
    PdfPages Print(const Choice& c)
    {
        // The answers must be in place before the command is sent, because the dialog is modal and
        // the command returns only once it is closed. Exactly one dialog may appear.
        ModalAnswers answers([&](QDialog* dialog) { Answer(dialog, c); });
        EXPECT_GE(view->PrintWithCommand(57607), 1);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // Compares whole words, so a name that runs into other text on the page is not counted.
    static int Count(const PdfPages& pages, const std::string& word)
    {
        return int(std::count_if(pages.words.begin(), pages.words.end(),
                                 [&](const PdfWord& w) { return w.text == word; }));
    }
    // Which of the named records (4 .. 60) the pages hold, each how often.
    static std::string Printed(const PdfPages& pages)
    {
        // Goes by record number and not by place on the page, so the string proves which records
        // printed and how often, but not their order. A record found twice reads "N06x2 ", so a
        // match with "N06 N07 " also proves that each printed once. The first three records have
        // other names and never appear here.
        std::string out;
        for (int i = 4; i <= kRecords; ++i)
            if (const int n = Count(pages, Name(i)))
                out += Name(i) + (n > 1 ? "x" + std::to_string(n) : "") + " ";
        return out;
    }

    QTemporaryDir m_dir;
    bool m_designed = false;
    // The frame, view and form belong to the running program; the fixture only points at them and
    // deletes none.
    CMainFrame* frame = nullptr;
    CZarnView* view = nullptr;
    CRegularForm* form = nullptr;
    std::unique_ptr<ProgramPdfPrinter> printer;
};

// What both layouts print alike, with their titles: the list's stand on top
// of every page, a design prints its own with every record.
class RecordPrintInEitherLayout : public RecordPrint, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Has to come before RecordPrint::SetUp, which reads m_designed to decide whether the
        // layout is dropped.
        m_designed = GetParam();
        RecordPrint::SetUp();
    }
    // For the four records N06 to N09 on one page, the list gives 1 title and the design gives 4.
    int TitlesOf(const PdfPages& pages, int records) const { return m_designed ? records : pages.count; }
};

// The generator names the two runs List and Designed, so a failing test tells which layout it was.
INSTANTIATE_TEST_SUITE_P(Layouts, RecordPrintInEitherLayout, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Designed" : "List"; });

} // namespace

TEST_P(RecordPrintInEitherLayout, TheRangeOfTheDialogChoosesTheRecordsFromTheCurrentOne)
{
    struct Case {
        Choice choice;
        std::string records;
        int count;
    };
    std::string rest;
    // The text expected for "current and on": from the sixth record to the last, 60 - 5 = 55
    // records.
    for (int i = 6; i <= kRecords; ++i)
        rest += Name(i) + " ";
    const Case cases[] = {
        {{3, 4}, "N06 N07 N08 N09 ", 4},
        {{1}, "N06 ", 1},
        {{2}, rest, kRecords - 5},
    };
    for (const Case& c : cases) {
        // Every case starts again from the same record, so none leans on the one before it having
        // left the form in place.
        GoTo(5);
        const PdfPages pages = Print(c.choice);
        SCOPED_TRACE(c.choice.range);
        EXPECT_EQ(Printed(pages), c.records);
        EXPECT_EQ(Count(pages, kTitleWord), TitlesOf(pages, c.count));
        EXPECT_EQ(form->GetCurrentRecord(), 5) << "the form stays on its record";
        // The first field of the sixth record holds 6. This shows that the recordset itself is
        // back on the record, and not just the row number the form reports.
        EXPECT_EQ(form->GetRecordset()->GetFieldValue(0).lVal, 6);
        EXPECT_EQ(form->GetPrintJob().active, 0) << "the end of the job reached the form";
    }
}

TEST_F(RecordPrint, TitlesPrintOnTopAboveEveryRecordOrNotAtAll)
{
    struct Case {
        int onTop, everyRow, titles;
    };
    // Three records are printed each time: titles on top give one title, titles with every row
    // give three, and neither gives none.
    for (const Case& c : {Case{1, 0, 1}, Case{0, 1, 3}, Case{0, 0, 0}}) {
        GoTo(5);
        PrintSettings& s = view->m_printSettings;
        s.nRange = 3;
        s.nCount = 3;
        s.bTitlesOnTop = c.onTop;
        s.bTitlesEveryRow = c.everyRow;
        // This command takes its choices from m_printSettings and asks no dialog, so the settings
        // written above are what prints.
        EXPECT_EQ(view->PrintWithCommand(Cmd::kPrintFromPreview), 1);
        const PdfPages pages = printer->Read();
        EXPECT_EQ(Printed(pages), "N06 N07 N08 ");
        EXPECT_EQ(Count(pages, kTitleWord), c.titles) << c.onTop << c.everyRow;
        // Records follow each other from where the title row stands on the screen.
        const PdfWord* first = pages.Find("N06");
        const PdfWord* second = pages.Find("N07");
        ASSERT_TRUE(first && second);
        if (const PdfWord* title = pages.Find(kTitleWord)) {
            EXPECT_LT(title->y, first->y);
        }
        // With titles on every row a title stands between N06 and N07 as well, so the step from
        // one record to the next must be larger.
        EXPECT_GT(second->y - first->y, c.everyRow ? 30 : 15);
    }
}

TEST_P(RecordPrintInEitherLayout, AllRecordsGoOnOverPagesEachOnceInOrder)
{
    // Starts away from the first record to show that the range "all" does not depend on the
    // current one.
    GoTo(10);
    const PdfPages pages = Print({0});
    ASSERT_GE(pages.count, 2);
    std::string all;
    for (int i = 4; i <= kRecords; ++i)
        all += Name(i) + " ";
    EXPECT_EQ(Printed(pages), all);
    // Page 2 starts with the record after the last of page 1, below its titles.
    int lastOnFirst = 0, firstOnSecond = kRecords + 1;
    // Finds the highest record on page 1 and the lowest on page 2. If page 1 ended with N30, page
    // 2 would have to begin with N31. The start value of 61 for page 2 makes a page without named
    // records fail, unless page 1 already reached N60.
    for (const PdfWord& w : pages.words)
        for (int i = 4; i <= kRecords; ++i)
            if (w.text == Name(i)) {
                if (w.page == 1)
                    lastOnFirst = std::max(lastOnFirst, i);
                if (w.page == 2)
                    firstOnSecond = std::min(firstOnSecond, i);
            }
    EXPECT_EQ(firstOnSecond, lastOnFirst + 1);
    EXPECT_EQ(Count(pages, kTitleWord), TitlesOf(pages, kRecords));
}

TEST_P(RecordPrintInEitherLayout, TheSpacingGoesBetweenRecordsAndStaysWithTheForm)
{
    GoTo(3);
    // The distance between the tops of two neighbouring records, or -1 if either is missing, which
    // the check for a positive plain gap turns into a failure.
    auto gap = [&](const PdfPages& pages) {
        const PdfWord* a = pages.Find(Name(4));
        const PdfWord* b = pages.Find(Name(5));
        return a && b ? b->y - a->y : -1.0;
    };
    const double plain = gap(Print({3, 2, "0.00"}));
    const double spaced = gap(Print({3, 2, "1.00"}));
    ASSERT_GT(plain, 0);
    // One centimetre is 72 / 2.54 = 28.35 points. Taking the difference of the two gaps cancels
    // the height of the record itself, so one figure holds for both layouts.
    EXPECT_NEAR(spaced - plain, 28.35, 1.5) << "one centimetre between the records";
    EXPECT_NEAR(form->GetRowSpacingPt(), 28.35, 0.01);

    // The dialog shows the form's spacing; a change under 0.01 cm keeps it.
    QString shown;
    // 1.005 cm would be 28.49 points, well outside the 0.01 allowed below, so the final check can
    // tell a kept spacing from one taken over from the box.
    ModalAnswers answers([&](QDialog* dialog) {
        shown = ChildById<QLineEdit>(dialog, 1294)->text();
        ChildById<QLineEdit>(dialog, 1294)->setText("1.005");
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    view->PrintWithCommand(57607);
    EXPECT_EQ(shown, QString("1.00"));
    EXPECT_NEAR(form->GetRowSpacingPt(), 28.35, 0.01);
}

TEST_P(RecordPrintInEitherLayout, ThePreviewsPrintButtonPrintsItsRangeAndTitlesWithoutTheDialog)
{
    GoTo(5);
    {
        // Answers the dialog that comes before the preview. The block ends these answers before
        // the ones that expect no dialog are set up.
        ModalAnswers answers([&](QDialog* dialog) { Answer(dialog, {3, 2}); });
        ASSERT_TRUE(view->DoPrintPreview());
        EXPECT_EQ(answers.seen, 1);
    }
    CPreviewView* preview = view->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 1u);
    // Any dialog that did open would be rejected and counted, so the test fails on the count
    // instead of waiting for a user.
    ModalAnswers none([](QDialog* dialog) { dialog->reject(); });
    preview->OnCommand(AFX_ID_PREVIEW_PRINT, 0);
    QApplication::processEvents();
    EXPECT_EQ(none.seen, 0) << "no print dialog";
    const PdfPages pages = printer->Read();
    EXPECT_EQ(Printed(pages), "N06 N07 ");
    EXPECT_EQ(Count(pages, kTitleWord), TitlesOf(pages, 2));
    EXPECT_EQ(form->GetCurrentRecord(), 5);
}

TEST_F(RecordPrint, ASelectionLaysOutOnlyItsRows)
{
    GoTo(5);
    int first = 0, end = 0;
    EXPECT_EQ(form->GetSelectedRecordRange(&first, &end), 0) << "no selection";
    CPrintInfo info;
    info.m_lpUserData = &view->m_printSettings;
    // The range is set to all records, so it is the selection alone that narrows the layout to one
    // row.
    view->m_printSettings.nRange = 0;
    CFormList* list = view->GetFormList();
    // A drag started on the current cell selects its row.
    const CPoint inside = form->GetRecordAreaOrigin() + CPoint(5, 5);
    form->ExtendSelectionToPoint(inside.x, inside.y);
    ASSERT_EQ(form->GetSelectedRecordRange(&first, &end), 1);
    // The end is exclusive: the row at index 5 alone gives a range from 5 to 6.
    EXPECT_EQ(end - first, 1);
    CDC* dc = view->GetDC();
    const CRect page(0, 0, 500, 700);
    EXPECT_EQ(list->BuildPageLayout(dc, page, &info, 1, 0, -1), 1);
    const PrintPageEntry* entry = nullptr;
    // The layout may hold entries for several forms; only the one of the browse form is looked at.
    for (const PrintPageEntry& e : list->GetPageEntries())
        if (e.form == form)
            entry = &e;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->state.firstRow, 5);
    EXPECT_EQ(entry->state.rowCount, 1);
    list->EndPrinting(&info);
    view->ReleaseDC(dc);
}

TEST_F(RecordPrint, TheRecordListPrintsTheRowsOfItsDialogsRangeInOrder)
{
    frame->GetQueryCombo()->SetEditText(CString::FromUtf8("select 名称 from 商品"));
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_TRUE(list && list->GetRecordset());
    // Row 1 plus 20 steps is row 21, which is why the current record is expected to read N21 after
    // printing.
    list->GetRecordset()->MoveFirst();
    list->GetRecordset()->Move(20);
    {
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QAbstractButton>(dialog, 1366)->click();
            // The bounds are typed the wrong way round on purpose: 9 and 2 still print rows 2 to
            // 9, in rising order. Printed reports N04 to N09 of these; row 2 is checked by its own
            // name, 笔记本.
            ChildById<QLineEdit>(dialog, 1367)->setText("9");
            ChildById<QLineEdit>(dialog, 1368)->setText("2");
            ChildById<QAbstractButton>(dialog, 1363)->click(); // titles on top
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        frame->SendMessage(WM_COMMAND, 57607, 0);
        EXPECT_EQ(answers.seen, 1);
    }
    const PdfPages pages = printer->Read();
    EXPECT_EQ(pages.count, 1);
    EXPECT_EQ(Printed(pages), "N04 N05 N06 N07 N08 N09 ");
    EXPECT_TRUE(pages.Find("笔记本"));
    EXPECT_FALSE(pages.Find("钢笔")) << "row 1 is outside the range";
    EXPECT_EQ(Count(pages, kTitleWord), 1);
    const PdfWord* a = pages.Find("N04");
    const PdfWord* b = pages.Find("N09");
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->y, b->y);
    EXPECT_EQ(VariantToText(list->GetRecordset()->GetFieldValue(0)), CString("N21"))
        << "the list stays on its record";

    // The preview asks first; its print button asks nothing and keeps the range.
    {
        ModalAnswers range([](QDialog* dialog) {
            // Only the bounds are typed here; the button for a range of rows is not clicked again,
            // yet rows 5 to 7 are all that may print.
            ChildById<QLineEdit>(dialog, 1367)->setText("5");
            ChildById<QLineEdit>(dialog, 1368)->setText("7");
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        frame->SendMessage(WM_COMMAND, 57609, 0);
        EXPECT_EQ(range.seen, 1);
    }
    CPreviewView* preview = list->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 1u);
    ModalAnswers none([](QDialog* dialog) { dialog->reject(); });
    preview->OnCommand(AFX_ID_PREVIEW_PRINT, 0);
    QApplication::processEvents();
    EXPECT_EQ(none.seen, 0);
    // Printing from the preview also closes it.
    EXPECT_EQ(list->GetPreview(), nullptr);
    EXPECT_EQ(Printed(printer->Read()), "N05 N06 N07 ");
}


// 套打: each column's 套打输出 choice (否, 是, 屏蔽占位) says whether it prints;
// what prints moves by the corrections; no table line prints.
TEST_P(RecordPrintInEitherLayout, FillInPrintingPrintsTheChosenColumnsMovedByTheCorrectionsWithoutLines)
{
    GoTo(5);
    // A reference, so the changes below act on the view's own settings and reach the next print.
    // That is also why the overlay and its corrections are set back at the end.
    PrintSettings& s = view->m_printSettings;
    s.nRange = 3;
    s.nCount = 2;
    s.bTitlesOnTop = 0;
    s.bTitlesEveryRow = 0;
    auto print = [&] {
        EXPECT_EQ(view->PrintWithCommand(Cmd::kPrintFromPreview), 1);
        return printer->Read();
    };
    int nameColumn = -1;
    // Not every column is bound to a field, so the binding is tested before its name is read.
    for (int c = 0; c < form->GetColumnCount(); ++c)
        if (const CUnitField* b = form->GetColumnBinding(c); b && b->GetFieldName() == CString::FromUtf8("名称"))
            nameColumn = c;
    ASSERT_GE(nameColumn, 0);
    CUnitField* names = form->GetColumnBinding(nameColumn);
    // Printed before the overlay is switched on, to have the uncorrected positions. n06 and n07
    // are used to the end of the test, so these pages have to stay alive as long.
    const PdfPages plain = print();
    const PdfWord* n06 = plain.Find("N06");
    const PdfWord* n07 = plain.Find("N07");
    ASSERT_TRUE(n06 && n07);

    s.bOverlay = 1;
    s.nMarginFixX = 100; // 10 mm
    s.nMarginFixY = 50;
    // The choices are indexes into the list 否, 是, 屏蔽占位. The words of the column print for both 1
    // and 2.
    for (const int choice : {1, 2}) {
        names->Definition().listIndex = choice;
        const PdfPages moved = print();
        const PdfWord* m06 = moved.Find("N06");
        ASSERT_TRUE(m06) << choice;
        // Corrections count in tenths of a millimetre and move the print left and up: 100 is 10 mm
        // or 28.35 points, 50 is 5 mm or 14.17 points.
        EXPECT_NEAR(n06->x - m06->x, 28.35, 1) << choice;
        EXPECT_NEAR(n06->y - m06->y, 14.17, 1) << choice;
    }

    // Every column 否: nothing at all where the rows stood, lines neither.
    std::vector<int> choices;
    for (int c = 0; c < form->GetColumnCount(); ++c)
        if (CUnitField* b = form->GetColumnBinding(c)) {
            choices.push_back(b->Definition().listIndex);
            b->Definition().listIndex = 0;
        }
    const PdfPages none = print();
    EXPECT_FALSE(none.Find("N06"));
    const std::string png = m_dir.filePath("overlay").toStdString();
    // At 72 dots per inch one pixel is one point, so the word positions read from the PDF serve
    // directly as pixel rows. With -singlefile the image is named overlay.png, without a page
    // number.
    RunCommand("pdftoppm -r 72 -f 1 -l 1 -singlefile -png '" + printer->pdf.path + "' '" + png + "'");
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    // The 20 rows of slack are more than the upward correction of 14.17, so words printed at the
    // corrected place would be caught as well. The bounds are held inside the image.
    for (int y = std::max(0, int(n06->y) - 20); y < std::min(page.height(), int(n07->bottom) + 20); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += (page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(ink, 0);
    size_t k = 0;
    // Walks the columns with the same test for a binding as the saving loop, so choices[k] meets
    // the column it was saved from.
    for (int c = 0; c < form->GetColumnCount(); ++c)
        if (CUnitField* b = form->GetColumnBinding(c))
            b->Definition().listIndex = choices[k++];
    s.bOverlay = 0;
    s.nMarginFixX = s.nMarginFixY = 0;
}

TEST_F(RecordPrint, ARecordTallerThanAPageStopsTheLayoutWithItsMessage)
{
    // Taller than the 700 of the page below, so the record fits on no page.
    form->SetRecordRowHeight(1200);
    std::vector<CString> shown;
    // Collects the message instead of showing a box, which would wait for a user. The handler
    // writes to the local list, so the previous one is put back before the assertion that may
    // leave the test early.
    auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    CPrintInfo info;
    info.m_lpUserData = &view->m_printSettings;
    CDC* dc = view->GetDC();
    EXPECT_EQ(view->GetFormList()->BuildPageLayout(dc, CRect(0, 0, 500, 700), &info, 0, 0, -1), -1);
    view->ReleaseDC(dc);
    SetMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LoadStringById(279));
}

// The record list prints its own layout: its titles, no room for a hidden
// column, a column wider than the page going on in the next slices, and with
// titles above every row half the rows of a page without titles.
TEST_F(RecordPrint, TheRecordListPrintsItsLayoutInColumnSlices)
{
    frame->GetQueryCombo()->SetEditText(CString::FromUtf8("select 名称, 单价, 库存 from 商品"));
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    CRecordsetView* list = frame->GetRecordList();
    ASSERT_TRUE(list && list->GetRecordset());
    // The columns are 名称 0, 单价 1 and 库存 2; HideColumns acts on the column of the current cell,
    // here 库存.
    list->SetCurrentCell(0, 2);
    list->HideColumns();
    CStringArray names, titles;
    // The two lists go in pairs: the field at one index gets the title at the same index.
    names.Add(CString::FromUtf8("名称"));
    titles.Add(CString::FromUtf8("品名"));
    list->SetFieldTitles(names, titles);
    // Prints through the dialog with one of its title buttons: 1362 for no titles, 1364 for a
    // title row above every row.
    auto print = [&](int titleRadio) {
        ModalAnswers answers([&](QDialog* dialog) {
            ChildById<QAbstractButton>(dialog, 1365)->click();
            ChildById<QAbstractButton>(dialog, titleRadio)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        frame->SendMessage(WM_COMMAND, 57607, 0);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    };
    // The records (钢笔, 笔记本, 墨水, N04 ..) a page shows.
    auto recordsOn = [](const PdfPages& pages, int page) {
        int n = 0;
        for (const std::string& word : pages.WordsOn(page)) {
            n += (word.size() == 3 && word[0] == 'N') || word == "钢笔" || word == "笔记本" || word == "墨水" ? 1 : 0;
        }
        return n;
    };
    auto titlesOn = [](const PdfPages& pages, int page) {
        int n = 0;
        for (const std::string& word : pages.WordsOn(page))
            n += word == "品名" ? 1 : 0;
        return n;
    };
    // Taken first, with the normal column widths, as the measure for how many rows a page holds.
    const PdfPages plain = print(1362);
    ASSERT_GE(plain.count, 2);
    const int rowsPlain = recordsOn(plain, 1);
    EXPECT_EQ(titlesOn(plain, 1), 0);

    list->SetColumnWidth(1, 1500); // 单价: wider than a page
    const PdfPages pages = print(1364);
    EXPECT_EQ(Count(pages, "库存"), 0) << "the hidden column";
    EXPECT_EQ(Count(pages, kTitleWord), 0) << "the list's own title";
    const int rowsTitled = recordsOn(pages, 1);
    // Whole division: a page for 45 plain rows would take 22 rows with their titles and leave the
    // odd line empty.
    EXPECT_EQ(rowsTitled, rowsPlain / 2) << "a title row above every row";
    EXPECT_EQ(titlesOn(pages, 1), rowsTitled);
    // The rows of page 1 print again on the next pages for the rest of 单价.
    int slices = 1;
    // Only the first slice holds the name column, so pages without names are further slices of the
    // same rows. With three slices the names stand on pages 1, 4, 7 and so on, and the number of
    // pages divides by three.
    while (slices < pages.count && recordsOn(pages, slices + 1) == 0)
        ++slices;
    EXPECT_GE(slices, 2);
    EXPECT_EQ(pages.count % slices, 0);
    for (int page = 1; page <= pages.count; ++page)
        if ((page - 1) % slices != 0) {
            EXPECT_EQ(recordsOn(pages, page) + titlesOn(pages, page), 0) << page;
        }
}
