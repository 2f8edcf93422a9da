// A page header in the started designer, as a person makes it: a new table
// item, 插入 > 插入表单... with 3 columns by 2 rows below the item's form,
// 插入 > 页眉页脚 > 添加页眉 and a text typed into the header, 撤消 and 重复;
// the project saved and opened again keeps the header and the inserted
// form, the header prints at the top of the page, and a page-count item in
// it shows the job's page count on every page and in the preview of page 3.
#include "app/ZarnView.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/HeaderFooterForm.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "explorer/ItemDialogHooks.h"
#include "platform/ui/PreviewView.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QDialog>
#include <QTemporaryDir>

namespace {

constexpr int kBandCellWidth = 60;
constexpr int kBandCellHeight = 30;

class PageBandScreen : public AppTest::ProgramTest {
protected:
    static void Answer(QDialog* d, const QString& project)
    {
        // The item's own form is one row of two cells; the inserted one 2 rows of 3.
        const bool inserted = d->windowTitle() == Screen::Text("插入表单");
        const Screen::FormShape shape = inserted ? Screen::FormShape{2, 3, kBandCellHeight, kBandCellWidth}
                                                 : Screen::FormShape{1, 2, kBandCellHeight, kBandCellWidth};
        if (Screen::AnswerNewTable(d, "货品", shape))
            return;
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, project);
        else
            Screen::Press(d, "确定");
    }
    static QPoint FirstCellCentre(const CTableForm* form)
    {
        CRect rect;
        form->GetFormRect(rect);
        return QPoint(rect.left + kBandCellWidth / 2, rect.top + kBandCellHeight / 2);
    }
    static std::string FirstUnitText(CTableForm* form)
    {
        std::string text;
        form->ForEachNode([&](int, CGridNode& n) {
            if (text.empty() && n.holdsUnit && n.unit)
                text = U(n.unit->GetText());
        });
        return text;
    }
};

} // namespace

TEST_F(PageBandScreen, AHeaderAddedAndSavedComesBackAsABandAndPrintsAtThePageTop)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("goods.ddp");
    MessageRecorder recorder;
    ModalAnswers answers([&project](QDialog* d) { Answer(d, project); });

    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    CZarnView* view = nullptr;
    ASSERT_TRUE(Screen::NewTableInNewProject(frame, &view));
    CFormList* list = view->GetFormList();
    ASSERT_EQ(list->GetCount(), 1);

    ASSERT_TRUE(Screen::Choose(frame, {"插入", "插入表单..."}));
    Screen::Settle();
    ASSERT_EQ(list->GetCount(), 2);
    CRect item, inserted;
    list->GetFormAt(0)->GetFormRect(item);
    list->GetFormAt(1)->GetFormRect(inserted);
    EXPECT_GT(inserted.top, item.bottom) << "below the current form";
    EXPECT_EQ(inserted.Width(), 3 * kBandCellWidth);
    EXPECT_EQ(inserted.Height(), 2 * kBandCellHeight);

    ASSERT_TRUE(Screen::Choose(frame, {"插入", "页眉页脚", "添加页眉"}));
    Screen::Settle();
    ASSERT_EQ(list->GetCount(), 3);
    CTableForm* header = list->GetFormAt(0);
    EXPECT_EQ(header->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(header->IsPageHeader());
    EXPECT_FALSE(Screen::Choose(frame, {"插入", "页眉页脚", "添加页眉"})) << "one header only";
    Screen::CloseMenus();

    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_FALSE(list->HasPageHeader()) << "撤消 takes the header away";
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "重复"}));
    Screen::Settle();
    ASSERT_TRUE(list->HasPageHeader()) << "重复 brings it back";
    header = list->GetFormAt(0);
    EXPECT_EQ(header->GetKind(), FORM_KIND_PAGE_BAND);

    Screen::Click(view, FirstCellCentre(header));
    Screen::Type(Screen::Surface(view), "TOPLINE");
    Screen::Settle();
    EXPECT_EQ(FirstUnitText(header), "TOPLINE");

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(project));

    // The designer again on the saved project.
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    frame = StartOn(CProgramVariant::Designer(), CString::FromQString(project));
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    view = Screen::OpenDesignItem(frame, "货品");
    ASSERT_NE(view, nullptr);
    list = view->GetFormList();
    ASSERT_EQ(list->GetCount(), 3);
    header = list->GetFormAt(0);
    EXPECT_EQ(header->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(header->IsPageHeader());
    EXPECT_EQ(FirstUnitText(header), "TOPLINE");
    list->GetFormAt(2)->GetFormRect(inserted);
    EXPECT_EQ(inserted.Width(), 3 * kBandCellWidth) << "the inserted form is kept";
    EXPECT_EQ(inserted.Height(), 2 * kBandCellHeight);
    EXPECT_FALSE(Screen::Choose(frame, {"插入", "页眉页脚", "添加页眉"}));
    Screen::CloseMenus();

    // Printed: the header stands at the top of the page body, above the forms.
    ProgramPdfPrinter printer(m_app.get());
    ASSERT_GE(view->PrintWithCommand(57608), 1);
    const PdfPages pages = printer.Read();
    const PdfWord* word = pages.Find("TOPLINE");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->page, 1);
    // 25.4 mm of margin is 72 points, and a point more.
    EXPECT_GE(word->y, 72);
    EXPECT_LT(word->y, 73 + 24);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));

    // A page-count item in the header (the binding the property grid keeps)
    // and a form long enough for several pages: every printed page and the
    // preview of page 3 show the job's page count.
    auto* binding = new CUnitField(1, 0);
    binding->Definition().length = CHeaderFooterForm::kItemPageCount;
    binding->Definition().flag1 = 1;
    header->ForEachNode([&](int, CGridNode& n) {
        if (binding && n.holdsUnit && n.unit) {
            n.unit->SetBinding(binding);
            binding = nullptr;
        }
    });
    NewFormSettings tall;
    tall.rows = 200;
    tall.columns = 1;
    tall.placement = 0;
    list->ActivateLastForm(nullptr, 1);
    ASSERT_NE(view->InsertNewTableForm(tall), nullptr);
    const int count = view->PrintWithCommand(57608);
    ASSERT_GE(count, 3);
    const PdfPages all = printer.Read();
    ASSERT_EQ(all.count, count);
    for (int page = 1; page <= count; ++page) {
        const std::vector<std::string> words = all.WordsOn(page);
        ASSERT_FALSE(words.empty()) << "page " << page;
        EXPECT_EQ(words.front(), std::to_string(count)) << "page " << page;
    }
    ASSERT_TRUE(view->DoPrintPreview());
    CPreviewView* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    QImage third(300, 424, QImage::Format_RGB32);
    ASSERT_TRUE(preview->RenderPage(3, &third));
    EXPECT_EQ(FirstUnitText(header), std::to_string(count)) << "the preview of page 3 counts all pages";
    preview->OnPreviewClose();
    Screen::Settle();
}
